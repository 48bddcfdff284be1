// Constant expressions at the ends of the 64-bit range fold to what the same operations give at run time.
// RUN: %run-everywhere %s
program constant_limits;
var a, b: Int64; u: QWord;
begin
  WriteLn(-7 div 2, ' ', 7 div -2, ' ', -7 mod 3, ' ', 7 mod -3, ' ', -7 mod -3);   // CHECK: -3 -3 -1 1 -1
  a := Low(Int64); b := 10;
  WriteLn(Low(Int64) div 10, ' ', Low(Int64) mod 10);         // CHECK-NEXT: -922337203685477580 -8
  WriteLn(a div b, ' ', a mod b);                             // CHECK-NEXT: -922337203685477580 -8
  WriteLn(High(QWord) div 10, ' ', High(QWord) mod 10);       // CHECK-NEXT: 1844674407370955161 5
  WriteLn(-Low(Int64), ' ', High(Int64) + 1);                 // CHECK-NEXT: 9223372036854775808 9223372036854775808
  WriteLn(QWord(1) shl 63, ' ', High(QWord) shr 63);          // CHECK-NEXT: 9223372036854775808 1
  WriteLn(Low(Int64) shr 60, ' ', a shr 60);                  // CHECK-NEXT: 8 8
  WriteLn(High(QWord) > High(Int64), ' ', 4294967296 * 4294967295);   // CHECK-NEXT: TRUE 18446744069414584320
  { a negative left operand leaves the sum all the room of a QWord, and -2^63 is a product like any other }
  WriteLn(-1 + QWord(18446744073709551615), ' ', -3 + QWord(18446744073709551614));
  // CHECK-NEXT: 18446744073709551614 18446744073709551611
  WriteLn(1 * Int64(-9223372036854775808), ' ', -2 * 4611686018427387904, ' ', a * 1);
  // CHECK-NEXT: -9223372036854775808 -9223372036854775808 -9223372036854775808
  { a QWord holds no negative number, whatever the bits of -1 would say as a QWord }
  u := High(QWord); WriteLn(u < -1, ' ', u > -1, ' ', u = -1, ' ', -1 <> u);   // CHECK-NEXT: FALSE TRUE FALSE TRUE
end.
