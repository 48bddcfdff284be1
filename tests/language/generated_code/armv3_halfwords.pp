// ARMv3 has no halfword and signed byte transfers, so 16-bit and signed 8-bit values go byte by byte there; the
// default processor has them, which the consoles' video memory needs, since it takes no single bytes.
// RUN: %run-everywhere %s -CpARMV3
// RUN: kvrarm -Tlinux -CpARMV3 -O2 -a %s -FE. && not grep -E '^\s(ldr|str)(eq|ne|cs|cc|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?(h|sh|sb)\s' armv3_halfwords.s
// RUN: kvrarm -Tlinux -a %s -FE. && FileCheck %s --check-prefix LISTING < armv3_halfwords.s
// LISTING: {{ldrsh|ldrh}}
// LISTING: strh
program armv3_halfwords;
type
  TMixed = packed record b: Byte; s: SmallInt; w: Word; i: ShortInt; end;
  TAligned = record w: Word; s: SmallInt; i: ShortInt; end;
var
  packed_value: TMixed; aligned: TAligned; words: array[0..3] of Word; i: LongInt; total: LongInt;

function Twice(s: SmallInt; i: ShortInt): LongInt;
begin
  Twice := 2 * s + i;
end;

begin
  packed_value.b := 1; packed_value.s := -30000; packed_value.w := 65000; packed_value.i := -100;
  aligned.w := packed_value.w + 1; aligned.s := packed_value.s - 1; aligned.i := packed_value.i - 1;
  for i := 0 to 3 do words[i] := 60000 + i;
  total := 0;
  for i := 0 to 3 do total := total + words[i];
  WriteLn(packed_value.s, ' ', packed_value.w, ' ', packed_value.i);  // CHECK: -30000 65000 -100
  WriteLn(aligned.s, ' ', aligned.w, ' ', aligned.i, ' ', total);     // CHECK-NEXT: -30001 65001 -101 240006
  WriteLn(Twice(aligned.s, aligned.i), ' ', packed_value.b);          // CHECK-NEXT: -60103 1
end.
