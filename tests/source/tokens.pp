// The spellings of numbers, characters, brackets and comments.
// RUN: %run-everywhere %s --only linux-O1
{$macro on}{$coperators on}
program tokens;

{$define Sum := 1 + Two}{$define Two := {two} 2}{$define Nothing :=}
type
  PRow = ^TRow;
  TRow = array(.1..2.) of Byte;
var
  row: TRow; p: PRow; i: LongInt;
  class, try, out, name: Byte;

begin
  WriteLn($1F, ' ', &17, ' ', %101, ' ', 1.5e-1:0:2, ' ', 2E2:0:0);     // CHECK: 31 15 5 0.15 200
  WriteLn('it''s'#33#$21^J'next', Ord(^[), Length(''));                 // CHECK-NEXT: it's!!
                                                                        // CHECK-NEXT: next270
  WriteLn(SizeOf(#65), SizeOf(#$41), SizeOf(#0065), SizeOf(#$0041));    // CHECK-NEXT: 1122
  p := @row; p^(.1.) := 7; row[2] := 1 << 3;
  WriteLn(p^[1], row(.2.) >> 1, [1, 2] >< [2, 3] = [1, 3]);             // CHECK-NEXT: 74TRUE
  i := 1; i += 4; i *= 3; i -= 1;
  WriteLn(i, ' ', Sum * 2 Nothing);                                     // CHECK-NEXT: 14 5
  class := 1; try := 2; out := 3; name := class + try + out;
  WriteLn(name { a { nested } comment } (* and (* another *) one *));   // CHECK-NEXT: 6
  (* a star at the end of a line *
) does not close a comment *)
  WriteLn(1 // { is not opened here
    + 1);                                                               // CHECK-NEXT: 2
end.
