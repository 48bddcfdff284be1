// In the dialects without "@", a routine's name is its call, its address or its result, depending on where it stands.
// RUN: %run-everywhere %s
{$mode delphi}
program routine_names;

type
  TNumber = function: LongInt;
  TUnary = function(Value: LongInt): LongInt;
  TGetter = function: PLongInt;
  TMethod = function: LongInt of object;
  TBase = class
    FHandler: TMethod;
    function Value: LongInt; virtual;
    property Handler: TMethod read FHandler write FHandler;
  end;
  TDerived = class(TBase)
    function Value: LongInt; override;
    function Original: TMethod;
  end;

var depth: LongInt = 0;

function TBase.Value: LongInt; begin Result := 1 end;
function TDerived.Value: LongInt; begin Result := inherited Value + 1 end;
function TDerived.Original: TMethod; begin Result := inherited Value end;

function Pick: LongInt; overload; begin Result := 5 end;
function Pick(Value: LongInt): LongInt; overload; begin Result := 2 * Value end;
function Where: PLongInt; begin Result := @depth end;

function Countdown: LongInt;
begin
  Inc(depth);
  if depth = 3 then Countdown := 0 else Countdown := Countdown + 1;
end;

function Doubler(Value: LongInt): TUnary;
begin
  Result := Pick;
  depth := Result(Value);
end;

function Choose(Number: LongInt): TNumber;
begin
  depth := Number; Result := Pick;
end;

var number, again: TNumber; unary: TUnary; getter: TGetter; method: TMethod; instance: TDerived; address: Pointer;
begin
  WriteLn(Countdown);                                               // CHECK: 2
  number := Pick; unary := Pick; getter := Where; again := number;
  WriteLn(number + 1, ' ', unary(number), ' ', getter^, ' ', again = 5, ' ', @again = @number);   // CHECK-NEXT: 6 10 3 TRUE TRUE
  WriteLn(Doubler(4)(10), ' ', depth);                              // CHECK-NEXT: 20 8
  number := Choose(Pick); WriteLn(depth);                           // CHECK-NEXT: 5
  address := @number; number := nil; WriteLn(Assigned(number), TNumber(address)());   // CHECK-NEXT: FALSE5
  @number := address; WriteLn(number, ' ', @@number <> address);    // CHECK-NEXT: 5 TRUE

  instance := TDerived.Create;
  instance.Handler := instance.Value; method := instance.Original;
  WriteLn(instance.Handler(), method, Assigned(method), @method = @TBase.Value);   // CHECK-NEXT: 21TRUETRUE
end.
