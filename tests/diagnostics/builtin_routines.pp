// Arguments that the built-in routines refuse. A statement that could not be built is also an illegal expression.
// RUN: %diagnose %s
//--- arguments.pp
{$mode objvlt}
type
  TGaps = (one = 1, five = 5);
  POld = ^TOld;
  TOld = object constructor Init; destructor Done; virtual; procedure Run; end;
  TThing = class constructor Make; end;
constructor TOld.Init; begin end;
destructor TOld.Done; begin end;
procedure TOld.Run; begin
  Exit(1);                        // expect: procedure_returns_no_value
end;
constructor TThing.Make; begin
  Exit(nil);                      // expect: procedure_returns_no_value
end;
function Guarded: Byte; begin
  try except Exit(1) end;         // expect: exit_argument_not_allowed
end;

var
  b: Byte; i: LongInt; big: Int64; r: Double; truth: Boolean; s: string; a: AnsiString; gaps: TGaps; p: Pointer;
  old: POld; thing: ^TThing; number: PLongInt; list: array of Byte; plain: array[1..4] of Byte;
  tight: bitpacked array[1..3] of 0..7; typed: file of Byte; untyped: file;
begin
  i := Ord(r);                    // expect: ordinal_expected
  i := Length(b);                 // expect: type_mismatch
  i := High(a);                   // expect: type_mismatch
  i := Low(old^.Run);             // expect: type_mismatch
  Unaligned(1) := 1;              // expect: variable_expected
  gaps := Succ(gaps);             // expect: succ_on_enum_with_gaps
  Inc(i, 1.5);                    // expect: ordinal_expected
  Inc(r);                         // expect: ordinal_expected
  Include(i, 1);                  // expect: type_mismatch
  Assert(i);                      // expect: boolean_expected
  truth := Assigned(old^);        // expect: illegal_parameter_list
  p := TypeOf(i);                 // expect: class_identifier_expected
  p := Prefetch(plain);           // expect: incompatible_types
  Prefetch(i + 1);                // expect: variable_expected
  Prefetch(5);                    // expect: address_of_constant
  Prefetch(tight[2]);             // expect: address_of_bitpacked
  list := Slice(plain, 2);        // expect: slice_outside_parameter_list
  Pack(plain, 1, plain);          // expect: packed_array_expected
  Unpack(tight, tight, 1);        // expect: unpacked_array_expected
  Pack(plain, 3, tight);          // expect: constant_range_warning
  big := Trunc(1e19);             // expect: constant_range_error
  {$R+} r := Ln(0); {$R-}         // expect: illegal_math_constant
  r := 1e999;                     // expect: illegal_float_constant
  Leave;                          // expect: identifier_not_found illegal_expression

  Write(p);                       // expect: cannot_read_or_write_type illegal_expression
  Write(Byte);                    // expect: cannot_read_or_write_type illegal_expression
  Read(truth);                    // expect: cannot_read_or_write_type illegal_expression
  Write(i:5:2);                   // expect: illegal_colon illegal_expression
  WriteLn(typed, b);              // expect: line_io_on_typed_file illegal_expression
  Read(untyped, b);               // expect: io_on_untyped_file illegal_expression
  Write(typed);                   // expect: wrong_parameter_count "Write" illegal_expression
  WriteStr(s);                    // expect: wrong_parameter_count illegal_expression
  Str(s, s);                      // expect: illegal_expression
  Str(i:r, s);                    // expect: integer_expected illegal_expression
  Val(s, truth);                  // expect: integer_or_real_expected illegal_expression
  Val(s, i, big);                 // expect: integer_expected illegal_expression

  New(i);                         // expect: pointer_type_expected illegal_expression
  New(p);                         // expect: untyped_new_not_possible
  New(old);                       // expect: use_extended_new_syntax
  New(old, Run);                  // expect: constructor_call_expected
  Dispose(old, Init);             // expect: destructor_call_expected illegal_expression
  Dispose(old, Done(1));          // expect: destructor_with_parameters
  New(thing, Make);               // expect: extended_new_for_class illegal_expression
  New(number, Init);              // expect: pointer_to_object_expected illegal_expression
  p := New(number);               // expect: type_identifier_expected
  SetLength(s);                   // expect: wrong_parameter_count "SetLength" illegal_expression
  SetLength(s, 1, 2);             // expect: type_mismatch illegal_expression
  SetLength(list, 1, 2);          // expect: wrong_parameter_count illegal_expression
  list := Copy(list, 1);          // expect: wrong_parameter_count "Copy"
  Initialize(a, 2);               // expect: wrong_parameter_count "Initialize" illegal_expression
end.
//--- macintosh.pp -Mdovrin
procedure Run;
begin
  Exit(Run);
  Exit(Other);                    // expect: exit_needs_routine_name
  return 1;                       // expect: procedure_returns_no_value
end;
begin
  if LongInt('abc') = 0 then;     // expect: illegal_type_conversion
end.
