// What an inlined body may hold: jumps, exceptions, recursion, inherited calls, and variables that need
// a fresh start or a clean end.
// RUN: %run-everywhere %s
// RUN: %run-everywhere %s --only linux-O2 -OoDFA -OoCSE -OoLOOPUNROLL
program inline_bodies;
{$mode objvlt} {$H+} {$inline on} {$goto on}
type
  TNamed = record name: AnsiString; size: LongInt end;
  TBase = class id: LongInt; function Number: LongInt; virtual; end;
  TDerived = class(TBase)
    function Number: LongInt; override;
    function BaseNumber: LongInt; inline;
    function NumberOf(other: TDerived): LongInt;
  end;

function TBase.Number: LongInt; begin Result := id end;
function TDerived.Number: LongInt; begin Result := -1 end;
function TDerived.BaseNumber: LongInt; begin Result := inherited Number end;
function TDerived.NumberOf(other: TDerived): LongInt; begin Result := other.BaseNumber end;

function Sign(n: LongInt): LongInt; inline;
begin
  if n < 0 then Exit(-1);
  if n = 0 then Exit(0);
  Result := 1
end;

function FirstDivisor(n: LongInt): LongInt; inline;
label again;
begin
  Result := 2;
again:
  if n mod Result <> 0 then begin Inc(Result); goto again end
end;

function Quotient(a, b: LongInt): LongInt; inline; begin if b <> 0 then Result := a div b else Result := -1 end;
function Factorial(n: LongInt): LongInt; inline; begin if n < 2 then Result := 1 else Result := n * Factorial(n - 1) end;
function Guarded(n: LongInt): LongInt; inline;
begin
  Result := n;
  try Inc(Result); raise TObject.Create except Inc(Result, 10) end
end;
function Preset: LongInt; inline; var n: LongInt = 40; begin Inc(n, 2); Result := n end;

function Starred(n: LongInt): AnsiString; inline;
var stars: AnsiString; named: TNamed; sizes: array of LongInt;
begin
  while Length(stars) < n do stars := stars + '*';
  named.name := named.name + stars;
  SetLength(sizes, Length(sizes) + 1);
  Result := named.name + Chr(Ord('0') + Length(sizes))
end;
function Shouted(s: AnsiString): AnsiString; inline; begin s[1] := UpCase(s[1]); Result := s + '!' end;
function Renamed(n: TNamed): TNamed; inline; begin n.name := n.name + '2'; Result := n end;
procedure Produce(out s: AnsiString); inline; begin s := s + 'new' end;
procedure Fail(const s: AnsiString); inline; var copy: AnsiString; begin copy := s + s; raise TObject.Create end;
procedure CallFail(const s: AnsiString); begin Fail(s) end;

procedure Managed;
var i: LongInt; s: AnsiString; n: TNamed;
begin
  for i := 3 downto 1 do Write(Starred(i), ' ');
  WriteLn;                                                       // CHECK: ***1 **1 *1
  s := 'ab'; s := s + 'c'; n.name := s;
  WriteLn(Shouted(Shouted(s)), ' ', s, ' ', Renamed(n).name, ' ', n.name); // CHECK-NEXT: Abc!! abc abc2 abc
  Shouted(s);
  Produce(s); WriteLn(s);                                        // CHECK-NEXT: {{^}}new
  try CallFail(s) except end
end;

var i, sum, before: LongInt; derived: TDerived;
begin
  before := HeapBytesInUse;
  Managed;
  WriteLn(HeapBytesInUse - before);                              // CHECK-NEXT: {{^}}0
  sum := 0;
  for i := -2 to 3 do
    try sum := sum * 3 + Sign(i) + 1 finally Inc(sum) end;
  WriteLn(sum, ' ', Sign(-4), Sign(0), Sign(9));                 // CHECK-NEXT: 417 -101
  WriteLn(FirstDivisor(35) + FirstDivisor(121), ' ', Quotient(7, 0), ' ', Quotient(7, 2)); // CHECK-NEXT: 16 -1 3
  WriteLn(Factorial(6), ' ', Guarded(1), ' ', Preset, ' ', Preset); // CHECK-NEXT: 720 12 42 42
  derived := TDerived.Create; derived.id := 5;
  WriteLn(derived.BaseNumber, TDerived.Create.NumberOf(derived)); // CHECK-NEXT: 55
end.
