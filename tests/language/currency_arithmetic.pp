// Currency gives the nearest Currency value, ties to even, and overflows only outside its range: folded, at run time
// and in typed constants alike. Its parts are taken from its own digits, which a Double would round.
// RUN: %run-everywhere %s
{$mode objvlt}
program currency_arithmetic;

const
  Lowest = -922337203685477.5808;
  Stored: Currency = -922337203685477.5808;
  Tie = Currency(0.0015) * Currency(0.5);
  Whole = Round(Currency(2.5)) + Round(Currency(-3.5)) + Trunc(Currency(-1.9999));
var
  Initialised: Currency = -922337203685477.5808;
  a, b, c: Currency;
  x, y: Double;
  i, j: Int64;
  q: QWord;
  s: Single;
  e: Extended;
begin
  c := -922337203685477.5808;
  WriteLn(c, ' ', Stored, ' ', Initialised, ' ', Currency(Lowest) = c);
  // CHECK: -922337203685477.5808 -922337203685477.5808 -922337203685477.5808 TRUE
  a := 1000000000; c := a * 100; b := 30370004.7501; WriteLn(c, ' ', b * b, ' ', -b * b);
  // CHECK-NEXT: 100000000000.0000 922337188521096.5635 -922337188521096.5635
  a := 0.0015; b := 0.5; WriteLn(a * b, ' ', Tie, ' ', -a * b, ' ', Currency(0.0025) * b, ' ', Currency(0.0035) * b);
  // CHECK-NEXT: 0.0008 0.0008 -0.0008 0.0012 0.0018
  a := 0.0001; b := 0.4999; WriteLn(a * b, ' ', a * Currency(0.5001), ' ', Currency(-0.0001) * Currency(0.5001));
  // CHECK-NEXT: 0.0000 0.0001 -0.0001
  a := 922337203685477.5807; b := -922337203685477.4999;
  WriteLn(Frac(a):0:4, ' ', Int(a):0:0, ' ', Trunc(a), ' ', Round(a), ' ', Round(b), ' ', Frac(b):0:4);
  // CHECK-NEXT: 0.5807 922337203685477 922337203685477 922337203685478 -922337203685477 -0.4999
  a := 2.5; b := -2.5; WriteLn(Round(a), Round(b), Round(a + 1), ' ', Whole);
  // CHECK-NEXT: 2-24 -3
  // Made real, by way of the image as a Double, these would be rounded twice.
  a := 225884892057299.7260; x := a; WriteLn(x, ' ', Double(Currency(225884892057299.7260)));
  // CHECK-NEXT: 2.2588489205729972E+014 2.2588489205729972E+014
  x := 0.00015; a := x; WriteLn(a);
  // CHECK-NEXT: 0.0001
  // Folded too, a real is rounded once: 0.00025 as a Double lies above the tie that x * 10000 would reach.
  x := 0.00025; y := 1.0; a := x * y; WriteLn(a, ' ', Currency(0.00025 * 1.0), ' ', Currency(0.00025));
  // CHECK-NEXT: 0.0003 0.0003 0.0002

  // A comparison answers for the numbers, a real read as the nearest Currency. An Int64 times 10000, or a real
  // beyond Currency's range, would overflow on the way.
  a := 0.0015; i := Low(Int64); j := 4611686018427387905; q := High(QWord);
  WriteLn(Currency(0.0015) = Int64(Low(Int64)), ' ', a = i, ' ', a > i, ' ', Currency(-2.5) < Int64(4611686018427387905),
          ' ', a < j, ' ', a >= Int64(4611686018427387905), ' ', a < q, ' ', Currency(0.0015) < QWord(High(QWord)));
  // CHECK-NEXT: FALSE FALSE TRUE TRUE TRUE FALSE TRUE TRUE
  a := -0.5; i := 0; j := -1; c := 922337203685477.5807;
  WriteLn(a < i, ' ', a > j, ' ', a = j, ' ', c > Int64(922337203685477), ' ', c < Int64(922337203685478), ' ',
          -c < -Int64(922337203685477));
  // CHECK-NEXT: TRUE TRUE FALSE TRUE TRUE TRUE
  x := 1e300; a := 0.0015; c := 922337203685477.5807;
  WriteLn(x <= Currency(922337203685477.5807), ' ', x > c, ' ', a < x, ' ', -x < a, ' ', Double(1e300) > Currency(0),
          ' ', Single(-1e30) < c);
  // CHECK-NEXT: FALSE TRUE TRUE TRUE TRUE TRUE
  x := 0.00001; c := 0; WriteLn(x = c, ' ', Double(0.00001) = Currency(0), ' ', x < Currency(0.0001));
  // CHECK-NEXT: TRUE TRUE TRUE
  // A real constant is read as the Currency it gives when assigned: a literal from its own digits, though the Double
  // nearest to either end of the range lies beyond it.
  c := 922337203685477.5807; a := -922337203685477.5808; b := 0.0002;
  WriteLn(c = 922337203685477.5807, ' ', a = -922337203685477.5808, ' ', a < -922337203685477.5807, ' ',
          922337203685477.5807 <= c, ' ', Currency(922337203685477.5807) = 922337203685477.5807, ' ', b = 0.00025, ' ',
          Currency(-922337203685477.5808) >= -922337203685477.5808);
  // CHECK-NEXT: TRUE TRUE TRUE TRUE TRUE TRUE TRUE
  // Single and Extended are read as the nearest Currency too; a QWord from 2^63 up is above every Currency.
  s := 0.1; e := 0.1; c := 0.1; a := -0.0001; q := QWord(High(Int64)) + 1; b := 922337203685477.5807;
  WriteLn(c = s, ' ', Currency(0.1) = Single(0.1), ' ', c = e, ' ', s < b, ' ', Single(-1e30) < Currency(Low(Currency)),
          ' ', b < q, ' ', a < QWord(0), ' ', q > Currency(922337203685477.5807), ' ', a >= Int64(0));
  // CHECK-NEXT: TRUE TRUE TRUE TRUE TRUE TRUE TRUE TRUE FALSE
end.
