// Faulty statements, each followed by more, so that the parser has to find its way on.
// RUN: %diagnose %s -Mobjvlt -Sg

//--- loops.pp
type TPair = record a, b: LongInt end;
const typed: LongInt = 0;
var global: LongInt; wide: Int64; x: Double; pair: TPair; list: array[0..1] of LongInt;
threadvar perThread: LongInt;
procedure Outer(var reference: LongInt; const fixed: LongInt; value: LongInt);
var local: LongInt;
  procedure Inner;
  begin
    for local := 1 to 2 do ;              // expect: illegal_counter_variable
  end;
begin
  for value := 1 to 2 do for local := 1 to 2 do for global := 1 to 2 do ;
  for reference := 1 to 2 do ;            // expect: illegal_counter_variable
  for typed := 1 to 2 do ;                // expect: illegal_counter_variable
  for perThread := 1 to 2 do ;            // expect: illegal_counter_variable
  for pair.a := 1 to 2 do ;               // expect: illegal_counter_variable
  for list[0] := 1 to 2 do ;              // expect: illegal_counter_variable
  for wide := 1 to 2 do ;                 // expect: ordinal_expected
  for x := 1 to 2 do ;                    // expect: ordinal_expected
  for local := 0 to 2147483648 do ;       // expect: constant_range_error
  for local := 1 to 2 do local := 3;      // expect: assignment_to_loop_variable
  local := 3;
end;
begin
end.

//--- choices.pp
var n: LongInt; x: Double;
begin
  case x of 1: ; 'a': end;                // expect: ordinal_expected
  case n of
    0..-1: ;                              // expect: case_range_reversed
    'a': ;                                // expect: case_type_mismatch
    'b'..'z': ;                           // expect: case_type_mismatch
  end;
  n + 1;                                  // expect: illegal_expression
  Succ(n);                                // expect: illegal_expression
  with n do n := 1;                       // expect: class_or_record_expected
  asm end ['r0', 'x9'];                   // expect: asm_invalid_register
  if n = 1 then n := 2; else n := 3;      // expect: token_expected "ELSE"
end.

//--- jumps.pp
label 1, 2, far;
var n: LongInt;
procedure Inner;
begin
  goto far;                               // expect: goto_between_routines
  2: ;                                    // expect: goto_between_routines
end;
begin
  1: far: ;
  1: ;                                    // expect: label_already_defined
  3: ;                                    // expect: label_used_but_not_defined "3"
  goto n;                                 // expect: identifier_is_not_label
  goto ;                                  // expect: label_not_found
end.

//--- handlers.pp
begin
  try
    raise;                                // expect: reraise_not_possible
  except
    on EMissing do ;                      // expect: identifier_not_found class_type_expected
    on e: LongInt do ;                    // expect: class_type_expected "LongInt"
    on system.TObject do
      try raise; finally end;             // expect-not: reraise_not_possible
  else
    raise;
  end;
end.
