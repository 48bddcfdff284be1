// The default mode: overloading without a directive, operators with named results, short strings, 16-bit Integer.
// RUN: %run-everywhere %s
program default_mode;

type
  TFraction = record num, den: LongInt end;
  TOrder = (First := 1, Third = 3, Fourth);

function Gcd(a, b: LongInt): LongInt;
begin
  if b = 0 then Gcd := a else Gcd := Gcd(b, a mod b);
end;

operator :=(whole: LongInt) f: TFraction; begin f.num := whole; f.den := 1 end;
operator :=(const f: TFraction) r: Double; begin r := f.num / f.den end;
operator =(const a, b: TFraction) same: Boolean; begin same := a.num * b.den = b.num * a.den end;
operator /(const a, b: TFraction) f: TFraction; begin f.num := a.num * b.den; f.den := a.den * b.num end;

operator +(const a, b: TFraction) f: TFraction;
var common: LongInt;
begin
  f.num := a.num * b.den + b.num * a.den; f.den := a.den * b.den;
  common := Gcd(f.num, f.den);
  f.num := f.num div common; f.den := f.den div common;
end;

procedure Show(const f: TFraction); begin WriteLn(f.num, '/', f.den) end;
procedure Show(const s: string); begin WriteLn(s, ' holds ', High(s)) end;

var one, sum: TFraction; i: Integer; r: Double; result: string = 'result';
begin
  one := 1; sum := 0;
  for i := 1 to 4 do sum := sum + one / i;
  Show(sum);                                                    // CHECK: 25/12
  r := sum; WriteLn(r:0:3, ' ', sum <> one);                    // CHECK-NEXT: 2.083 TRUE
  Show(result);                                                 // CHECK-NEXT: result holds 255
  WriteLn(SizeOf(Integer), SizeOf(TOrder), Ord(Fourth));        // CHECK-NEXT: 244
end.
