// Val, Read and ReadStr round a text once, to the nearest value of the variable's type, refuse one beyond its range,
// and take a number of any length. A 64-bit integer becomes a Single with one rounding too.
// RUN: %run-everywhere %s
{$mode objvlt}{$H+}
program reals_from_text;
const
  Texts: array[0..8] of string = ('3.4e39', '-3.5e38', '3.4e38',
    '1.000000059604644776257986737988403547205962240695953369140625', '1.00000005960464477539062500001', '-1e-46',
    '1e-45', '7.1e-46', '1.5');
var
  s: Single; d: Double; code, n: LongInt; bits: LongWord absolute s; i: Int64; q: QWord; long: string;
begin
  for n := 0 to High(Texts) do
  begin
    Val(Texts[n], s, code); Write(code, ' ', bits, ' ');
    {$I-} ReadStr(Texts[n], s); {$I+} WriteLn(IOResult, ' ', bits);
  end;
  // CHECK: 6 0 106 0
  // CHECK-NEXT: 7 0 106 0
  // CHECK-NEXT: 0 2139081118 0 2139081118
  // CHECK-NEXT: 0 1065353217 0 1065353217
  // CHECK-NEXT: 0 1065353217 0 1065353217
  // CHECK-NEXT: 0 2147483648 0 2147483648
  // CHECK-NEXT: 0 1 0 1
  // CHECK-NEXT: 0 1 0 1
  // CHECK-NEXT: 0 1069547520 0 1069547520
  i := 4611686293305294849; s := i; Write(bits, ' ');
  q := 4611686293305294849; s := q; WriteLn(bits);
  // CHECK-NEXT: 1585446913 1585446913
  long := '0.';
  for n := 1 to 300 do
    long := long + '0';
  long := long + '5 7';
  ReadStr(long, d, code); WriteLn(d, ' ', code);
  // CHECK-NEXT: 5.0000000000000001E-301 7
end.
