// A function that ends by calling itself runs in one frame, unless something in the old frame still matters.
// RUN: %run-everywhere %s --only linux-O2 -dDEEP
// RUN: %run-everywhere %s
program tail_recursion;
{$mode objvlt} {$H+}
const depth = {$ifdef DEEP} 10000000 {$else} 50 {$endif};
type
  TBase = class function Walk(n: LongInt; next: TBase): LongInt; virtual; end;
  TDerived = class(TBase) function Walk(n: LongInt; next: TBase): LongInt; override; end;
  TLink = class
    next: TLink;
    function Count(sofar: LongInt): LongInt;
  end;

function Sum(n: LongInt; total: Int64): Int64;
begin if n = 0 then Result := total else Result := Sum(n - 1, total + n) end;
function Gcd(const a, b: LongInt): LongInt; begin if b = 0 then Gcd := a else Gcd := Gcd(b, a mod b) end;
function Rotated(n, a, b, c, d, e: LongInt; x: Double): LongInt;
begin if n = 0 then Result := a * 10000 + b * 1000 + c * 100 + d * 10 + e + Trunc(x) else Result := Rotated(n - 1, b, c, d, e, a, -x) end;
function TLink.Count(sofar: LongInt): LongInt;
begin if next = nil then Result := sofar + 1 else Result := next.Count(sofar + 1) end;

function TBase.Walk(n: LongInt; next: TBase): LongInt; begin if n = 0 then Result := 0 else Result := next.Walk(n - 1, next) end;
function TDerived.Walk(n: LongInt; next: TBase): LongInt; begin Result := 99 end;
function Previous(n: LongInt; outer: PLongInt): LongInt;
var mine: LongInt;
begin mine := n; if n = 0 then Result := outer^ else Result := Previous(n - 1, @mine) end;
function Fresh(n: LongInt): LongInt;
var s: AnsiString;
begin s := s + 'x'; if n = 0 then Result := Length(s) else Result := Fresh(n - 1) end;
function Last(a: array of LongInt): LongInt;
begin if High(a) = 0 then Result := a[0] else Result := Last(a[1..High(a)]) end;

var first: TLink;
begin
  WriteLn(Sum(depth, 0) = Int64(depth) * (depth + 1) div 2);                // CHECK: TRUE
  first := TLink.Create; first.next := TLink.Create;
  WriteLn(Gcd(84, 36), ' ', Rotated(depth + 2, 1, 2, 3, 4, 5, 100), ' ', first.Count(0)); // CHECK-NEXT: 12 34612 2
  WriteLn(TBase.Create.Walk(3, TDerived.Create), ' ', Previous(3, nil), ' ', Fresh(3), ' ', Last([4, 5, 6]));
  // CHECK-NEXT: 99 1 1 6
end.
