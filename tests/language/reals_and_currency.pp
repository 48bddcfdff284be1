// Conversions between integers, reals and Currency agree for constants and variables, with and without an FPU.
// RUN: %run-everywhere %s
{$mode objvlt}
program reals_and_currency;

const Five = Currency(5);
var
  s: Single; r, nan: Double; c, other: Currency;
  b: Byte = 200; i: LongInt = -3; d: LongWord = 3000000000; big: Int64 = -5000000000; q: QWord = 18446744073709549568;

begin
  r := d; s := d; WriteLn(r:0:0, ' ', s:0:0);                  // CHECK: 3000000000 3000000000
  r := q; s := q; WriteLn(r / 2048:0:0, ' ', s / 1e18:0:3);    // CHECK-NEXT: 9007199254740991 18.447
  r := big; s := b; WriteLn(r:0:0, ' ', s:0:1, ' ', i / 2:0:1, ' ', -s:0:1);   // CHECK-NEXT: -5000000000 200.0 -1.5 -200.0
  WriteLn(SizeOf(i * 0.5), SizeOf(i * 0.1), SizeOf(s * r), SizeOf(i / i), SizeOf(s / i), SizeOf(Sqrt(s)), SizeOf(Sin(s)));
  // CHECK-NEXT: 4888448
  s := 0.1; r := s; WriteLn(r = 0.1, ' ', r = s, ' ', r > 0.1, ' ', r >= s, ' ', r <> s);   // CHECK-NEXT: FALSE TRUE TRUE TRUE FALSE

  nan := Sqrt(-1.0);
  WriteLn(nan > r, nan >= r, nan < r, nan <= r, nan = nan, ' ', nan <> nan, not (nan < r), not (nan >= r));
  // CHECK-NEXT: FALSEFALSEFALSEFALSEFALSE TRUETRUETRUE

  r := 2.5; WriteLn(Round(r), Round(r + 1), Trunc(-r), ' ', Round(2.5), Round(3.5), Trunc(-2.5));   // CHECK-NEXT: 24-2 24-2
  WriteLn(Frac(-r):0:2, Int(-r):0:2, Abs(-r):5:2, Sqr(r):5:2, Sqrt(r * 10):5:2, Pi:5:2);
  // CHECK-NEXT: -0.50-2.00 2.50 6.25 5.00 3.14

  c := 1.5; other := 4;
  WriteLn(c + other:0:4, ' ', c - 2:0:4, ' ', c * other:0:4, ' ', c / other:0:4, ' ', c * 8:0:4, ' ', -c:0:4);
  // CHECK-NEXT: 5.5000 -0.5000 6.0000 0.3750 12.0000 -1.5000
  WriteLn(c * 0.0256:0:4, ' ', other div c:0:4, ' ', other mod c:0:4, ' ', c / 2:0:4, ' ', c < other, c = 1.5, c > 1);
  // CHECK-NEXT: 0.0384 2.0000 1.0000 0.7500 TRUETRUETRUE
  WriteLn(Abs(-c):0:2, Sqr(c):5:2, Abs(Currency(-1.5)):5:2, Sqr(Currency(1.5)):5:2, Odd(Five), ' ', Abs(q) = q);
  // CHECK-NEXT: 1.50 2.25 1.50 2.25TRUE TRUE
  c := 300000; i := LongInt(c); WriteLn(i, ' ', LongInt(Five), ' ', Trunc(Five), ' ', Round(Five / 2), ' ', Trunc(c));
  // CHECK-NEXT: 300000 5 5 2 300000
  s := 16777215; c := s; other := d; r := other; Inc(other); Dec(c, 2);
  WriteLn(c:0:1, ' ', other:0:1, ' ', r:0:1);                  // CHECK-NEXT: 16777213.0 3000000001.0 3000000000.0
  c := 922337203685477.5807; other := -922337203685477.5807;
  WriteLn(c:0:4, ' ', other:0:4);                              // CHECK-NEXT: 922337203685477.5807 -922337203685477.5807
end.
