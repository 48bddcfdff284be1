// Conditions, case labels, membership tests and jumps.
// RUN: %diagnose %s
//--- conditions.pp
program conditions;
{$mode objvlt}
var i: LongInt; big: Int64; v: Variant; b: Byte; p: Pointer;
begin
  if i then ;                               // expect: boolean_expected
  while not i do ;                          // expect: boolean_expected
  if v then repeat until v;
  if LongBool(-1) then i := 1               // expect-not: unreachable_code
  else i := 2;                              // expect: unreachable_code
  while False do i := 1;                    // expect: unreachable_code
  repeat i := 1 until False;                // expect-not: unreachable_code
  case i of 1..5: ; 3: end;                 // expect: duplicate_case_label
  case i of 5, 1..4: ; 6: end;
  case i of 5..1: end;                      // expect: high_below_low case_range_reversed
  if i in i then ;                          // expect: set_type_expected
  if big in [1] then ;                      // expect: in_operand_not_byte_sized
  raise p;                                  // expect: class_type_expected
end.
//--- jumps.pp
program jumps;
{$mode objvlt} {$goto on}
label inside, folded;
begin
  goto inside;                              // expect: jump_across_exception_block
  try inside: finally end;
  goto folded;                              // expect: goto_label_missing "folded"
  if False then begin folded: end;
end.
//--- sizes.pp -CO
program sizes;
var i: LongInt; b: Byte;
begin
  b := i;                                   // expect: size_mismatch_hint
  {$R+} b := i;                             // expect: size_mismatch_warning
end.
