// The TP mode: old-style objects, labels, short headers, procedure variables without "@", few reserved words.
// RUN: %run-everywhere %s
{$mode tp}
program tp_mode;

type
  TAction = procedure(n: Integer);
  PStack = ^TStack;
  TStack = object
    items: array[1..4] of Integer;
    depth: Byte;
    constructor Init(limit: Integer);
    destructor Done; virtual;
    procedure Push(n: Integer); virtual;
    procedure ForEach(action: TAction);
  end;
  PDoubling = ^TDoubling;
  TDoubling = object(TStack) procedure Push(n: Integer); virtual; end;

constructor TStack.Init; begin if limit > 4 then Fail; depth := 0 end;
destructor TStack.Done; begin WriteLn('done') end;
procedure TStack.Push; begin Inc(depth); items[depth] := n end;
procedure TDoubling.Push; begin TStack.Push(2 * n) end;

procedure TStack.ForEach(action: TAction);
label 10, finished;
var i: Integer;
begin
  i := 0;
10:
  if i = depth then goto finished;
  Inc(i); action(items[i]);
  goto 10;
finished:
end;

function IsOdd(n: Word): Boolean; forward;
function IsEven(n: Word): Boolean; begin IsEven := (n = 0) or IsOdd(n - 1) end;
function IsOdd; begin IsOdd := (n <> 0) and IsEven(n - 1) end;
procedure Print(n: Integer); far; begin Write(n, ' ') end;

const Printer: TAction = Print;
var fenced: record few: set of 0..20; fence: array[0..63] of Byte end; b: Byte; sum: Integer;
var stack: PStack; class, property, initialization, result: Integer; s: string; length: Byte absolute s;
begin
  WriteLn(New(PDoubling, Init(9)) = nil);                       // CHECK: TRUE
  stack := New(PDoubling, Init(4));
  stack^.Push(1); stack^.Push(4); stack^.ForEach(Printer);
  Dispose(stack, Done);                                         // CHECK-NEXT: 2 8 done
  s := 'abcdef'; length := 3;
  class := 1; property := 2; initialization := 3; result := class + property + initialization;
  WriteLn(s, result, IsOdd(7), SizeOf(Integer));                // CHECK-NEXT: abc6TRUE2
  { The test must not read the ones behind the set. }
  FillChar(fenced, SizeOf(fenced), $FF); fenced.few := [3, 20];
  sum := 0; for b := 0 to 255 do if b in fenced.few then Inc(sum, b);
  WriteLn(sum);                                                 // CHECK-NEXT: 23
end.
