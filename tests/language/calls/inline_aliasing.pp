// An inlined routine must behave as a called one does, however its arguments and its result overlap.
// RUN: %run-everywhere %s
// RUN: %run-everywhere %s --only linux-O2 -dCALLED
program inline_aliasing;
{$mode objvlt} {$ifdef CALLED} {$inline off} {$else} {$inline on} {$endif}
type
  TPair = record a, b: LongInt end;
  TSmall = record lo, hi: Byte end;
  TCounter = object
    count: LongInt;
    constructor Init(n: LongInt);
    procedure Step; virtual;
    procedure Add(n: LongInt); inline;
  end;
  TPoint = object
    x, y: LongInt;
    function Swapped: TPoint;
    function Mirrored: TPoint; inline;
  end;
var g, calls: LongInt; pair: TPair;

constructor TCounter.Init(n: LongInt); begin count := n end;
procedure TCounter.Step; begin Inc(count) end;
procedure TCounter.Add(n: LongInt); begin Inc(count, n); Inc(count, n) end;
function TPoint.Swapped: TPoint; begin Result.x := y; Result.y := x end;
function TPoint.Mirrored: TPoint; begin Result.x := y; Result.y := x end;

function Next: LongInt; begin Inc(calls); Result := calls end;
function Doubled(n: LongInt): LongInt; inline; begin n := n * 2; Result := n end;
function Tripled(n: LongInt): LongInt; inline; var t: LongInt; begin t := n; Result := Doubled(t) + t end;
function Square(n: LongInt): LongInt; inline; begin Result := n * n end;
function Ignored(n: LongInt): LongInt; inline; begin Result := 7 end;
procedure AddTwice(n: LongInt; var sum: LongInt); inline; begin Inc(sum, n); Inc(sum, n) end;
function AfterClearing(const n: LongInt): LongInt; inline; begin g := 0; Result := n end;
function OnePlusGlobal: LongInt; inline; begin Result := 1; Result := Result + g end;
function OnePlus(const n: LongInt): LongInt; inline; begin Result := 1; Result := Result + n end;
function Exchanged(const p: TPair): TPair; inline; begin Result.a := p.b; Result.b := p.a end;
function Flipped(s: TSmall): TSmall; inline; begin Result.lo := s.hi; Result.hi := s.lo end;
function LowByteSet(n: LongInt): LongInt; inline; var b: Byte absolute n; begin b := 9; Result := n end;
function Poked(n: LongInt): LongInt; inline; begin PByte(@n)^ := 3; Result := n end;
function Cleared(p: TPair): LongInt; inline; begin with p do a := 0; Result := p.a + p.b end;
function Counted(n: LongInt): LongInt; inline; begin Result := 0; for n := 1 to 3 do Inc(Result, n) end;
function Stepped(c: TCounter): LongInt; inline; begin c.Step; Result := c.count end;
function Capital(s: ShortString): ShortString; inline; begin s[1] := UpCase(s[1]); Result := s end;
procedure MoveOn(var element, index: LongInt); inline; begin Inc(index); element := -1 end;

procedure ChangedParameters;
var n: LongInt; p: TPair; c: TCounter; s: ShortString;
begin
  n := 5; p.a := 1; p.b := 2; c.Init(10); s := 'abc';
  WriteLn(Doubled(n), ' ', Tripled(n), ' ', LowByteSet(n), ' ', Poked(n), ' ', Counted(n), ' ', n);
  // CHECK: 10 15 9 3 6 5
  WriteLn(Doubled(4), ' ', LowByteSet(256), ' ', Poked(256), ' ', Counted(0)); // CHECK-NEXT: 8 265 259 6
  WriteLn(Cleared(p), ' ', p.a, ' ', Stepped(c), ' ', c.count);                // CHECK-NEXT: 2 1 11 10
  WriteLn(Capital(s), ' ', s, ' ', Capital('xyz'));                            // CHECK-NEXT: Abc abc Xyz
end;

procedure SameVariableTwice(var outer: LongInt);
var n: LongInt; c: TCounter; a: array[0..1] of LongInt;
begin
  n := 5; AddTwice(n, n);
  outer := 5; AddTwice(outer, g);
  c.Init(5); c.Add(c.count);
  WriteLn(n, ' ', g, ' ', c.count, ' ', AfterClearing(outer));     // CHECK-NEXT: 15 15 15 15
  n := 0; a[0] := 0; a[1] := 0; MoveOn(a[n], n);
  WriteLn(a[0], ' ', a[1]);                                        // CHECK-NEXT: -1 0
end;

procedure ResultIsAnOperand;
var n: LongInt; p: TPair; s: TSmall; v: TPoint;
begin
  g := 5; g := OnePlusGlobal; n := 5; n := OnePlus(n);
  WriteLn(g, ' ', n);                                        // CHECK-NEXT: 6 6
  p.a := 1; p.b := 2; pair := p; p := Exchanged(p); pair := Exchanged(pair);
  s.lo := 1; s.hi := 2; s := Flipped(s);
  WriteLn(p.a, p.b, ' ', pair.a, pair.b, ' ', s.lo, s.hi);   // CHECK-NEXT: 21 21 21
  v.x := 1; v.y := 2; v := v.Swapped; Write(v.x, v.y, ' ');
  v := v.Mirrored; WriteLn(v.x, v.y);                        // CHECK-NEXT: 21 12
end;

begin
  ChangedParameters;
  SameVariableTwice(g);
  ResultIsAnOperand;
  WriteLn(Square(Next + 1), ' ', Ignored(Next), ' ', calls); // CHECK-NEXT: 4 7 2
end.
