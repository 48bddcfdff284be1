// Every way out of protected code runs the finally blocks on its way and frees the exceptions that it leaves behind.
// RUN: %run-everywhere %s
{$mode objvlt}
program exception_flow;

type
  EBase = class
    Name: Char;
    constructor Create(AName: Char);
    destructor Destroy; override;
  end;
  EDerived = class(EBase) end;
  EOther = class(EBase) end;
  TWayOut = (FallThrough, ByContinue, ByBreak, ByExit, ByRaise);

constructor EBase.Create(AName: Char);
begin
  Name := AName;
end;

destructor EBase.Destroy;
begin
  Write(' ~', Name);
end;

function ThroughFinally(Way: TWayOut): LongInt;
var i: LongInt;
begin
  Result := 0;
  for i := 1 to 2 do
  try
    try
      case Way of
        ByContinue: Continue;
        ByBreak: Break;
        ByExit: Exit(7);
        ByRaise: raise EBase.Create('a');
      end;
      Write(' body');
    finally
      Write(' inner');
      while True do Break;
    end;
    Inc(Result);
  finally
    Write(' outer');
  end;
  Inc(Result, 10);
end;

function OutOfHandlers(Way: TWayOut): LongInt;
var i: LongInt;
begin
  Result := 0;
  for i := 1 to 2 do
  try
    raise EDerived.Create('a');
  except
    on EOther do Write(' wrong');
    on e: EBase do
    try
      try
        raise EOther.Create(Succ(e.Name));
      except
        case Way of
          ByContinue: Continue;
          ByBreak: Break;
          ByExit: Exit;
          ByRaise: raise EDerived.Create('c');
        end;
      end;
      Inc(Result);
    finally
      Write(' ', e.Name);
    end;
  end;
  Inc(Result, 10);
end;

{ A frame that stayed linked after the jump would catch the second exception. }
function OutOfTryPart(Way: TWayOut): LongInt;
begin
  Result := 0;
  repeat
    try
      case Way of
        ByContinue: Continue;
        ByBreak: Break;
        ByExit: Exit(7);
        ByRaise: raise EBase.Create('a');
      end;
    except
      on EDerived do Write(' wrong');
      else Write(' else');
    end;
  until True;
  raise EBase.Create('z');
end;

function Passing(Way: TWayOut): LongInt;
begin
  Result := 0;
  try
    raise EBase.Create('a');
  except
    on e: EDerived do Write(' wrong');
    on e: TObject do
      case Way of
        FallThrough: raise;
        ByContinue: raise e;
        ByBreak: try raise EOther.Create('b'); except on EDerived do; end;
        ByExit: try raise EOther.Create('b'); except raise; end;
        ByRaise: try raise EOther.Create('b'); finally raise EOther.Create('c'); end;
      end;
  end;
end;

{ Inside a further try statement of a handler, a re-raise stays inside that statement. }
procedure RaiseAgainInside;
begin
  try
    raise EBase.Create('r');
  except
    on e: EBase do
    begin
      try raise; except on f: EBase do Write(f.Name, f = e); end;
      try
        try
          raise EOther.Create('s');
        finally
          try raise; except on g: EBase do Write(' ', g.Name); end;
        end;
      except
        on h: EBase do Write(' ', h.Name);
      end;
      try raise; finally Write(' out'); end;
    end;
  end;
end;

{ A finally block of a handler re-raises the handler's exception, which supersedes the one that the block runs for. }
procedure RaiseAgainInFinally;
begin
  try
    raise EBase.Create('p');
  except
    try raise EOther.Create('q'); finally raise; end;
  end;
end;

type TTrial = function(Way: TWayOut): LongInt;

procedure TryEveryWay(Trial: TTrial);
var Way: TWayOut; Outcome: LongInt;
begin
  for Way := Low(Way) to High(Way) do
  begin
    Write(Way, ':');
    try
      Outcome := Trial(Way);
      Write(' = ', Outcome);
    except
      on e: EBase do Write(' caught ', e.Name);
    end;
    WriteLn('.');
  end;
end;

{ The exception object arrives in r0, and so far from the frame pointer a store needs a scratch register. }
procedure InLargeFrame;
var Filler: array[0..5999] of Byte;
begin
  FillChar(Filler, SizeOf(Filler), 1);
  try
    raise EBase.Create('f');
  except
    on e: EBase do Write(e.Name, Filler[5999]);
  end;
  WriteLn;
end;

var Before: LongInt;
begin
  Before := HeapBytesInUse;
  TryEveryWay(@ThroughFinally);
  // CHECK:      FallThrough: body inner outer body inner outer = 12.
  // CHECK-NEXT: ByContinue: inner outer inner outer = 10.
  // CHECK-NEXT: ByBreak: inner outer = 10.
  // CHECK-NEXT: ByExit: inner outer = 7.
  // CHECK-NEXT: ByRaise: inner outer caught a ~a.
  TryEveryWay(@OutOfHandlers);
  // CHECK-NEXT: FallThrough: ~b a ~a ~b a ~a = 12.
  // CHECK-NEXT: ByContinue: ~b a ~a ~b a ~a = 10.
  // CHECK-NEXT: ByBreak: ~b a ~a = 10.
  // CHECK-NEXT: ByExit: ~b a ~a = 0.
  // CHECK-NEXT: ByRaise: ~b a ~a caught c ~c.
  TryEveryWay(@OutOfTryPart);
  // CHECK-NEXT: FallThrough: caught z ~z.
  // CHECK-NEXT: ByContinue: caught z ~z.
  // CHECK-NEXT: ByBreak: caught z ~z.
  // CHECK-NEXT: ByExit: = 7.
  // CHECK-NEXT: ByRaise: else ~a caught z ~z.
  TryEveryWay(@Passing);
  // CHECK-NEXT: FallThrough: caught a ~a.
  // CHECK-NEXT: ByContinue: caught a ~a.
  // CHECK-NEXT: ByBreak: ~a caught b ~b.
  // CHECK-NEXT: ByExit: ~a caught b ~b.
  // CHECK-NEXT: ByRaise: ~b ~a caught c ~c.
  InLargeFrame;                                   // CHECK-NEXT: f1 ~f
  try
    RaiseAgainInside;
  except
    on e: EBase do Write(' caught ', e.Name);
  end;
  WriteLn;                                        // CHECK-NEXT: rTRUE r s ~s out caught r ~r
  try
    RaiseAgainInFinally;
  except
    on e: EBase do Write(' caught ', e.Name);
  end;
  WriteLn;                                        // CHECK-NEXT: ~q caught p ~p
  WriteLn('leaked ', HeapBytesInUse - Before);    // CHECK-NEXT: leaked 0
end.
