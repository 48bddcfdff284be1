// What may be assigned to, passed by reference or have its address taken.
// RUN: %diagnose %s
program places;
{$mode objvlt}
type
  TPair = record a, b: LongInt end;
  TBits = bitpacked record flag: Boolean; three: 0..7; rest: 0..15; whole: Byte end;
  TBox = class
    pair: TPair;
    size: LongInt;
    property Both: TPair read pair write pair;
    property Width: LongInt read size write size;
  end;
  TShort = string[3];
const answer = 42;

procedure Change(var n: LongInt); begin end;
procedure ChangeByte(var b: Byte); begin end;
procedure ChangeShort(var s: TShort); begin end;
procedure Untyped(const x); begin end;
function Value: LongInt; begin Result := 0 end;
function Address: PLongInt; begin Result := nil end;

procedure Misuse(const fixed: TPair; const box: TBox; const p: PLongInt; var open: array of LongInt; var formal);
var i: LongInt; b: Byte; bits: TBits; short: TShort; long: string[9]; callback: procedure; any: Pointer;
  procedure Nested; begin end;
begin
  box.size := 1; p^ := 1; Address^ := 1; LongWord(i) := 1; PByte(b)^ := 1; bits.three := 1; ChangeByte(bits.whole);
  fixed.a := 1;                       // expect: assignment_to_const
  Change(fixed.b);                    // expect: assignment_to_const
  for i := 1 to 2 do i := 3;          // expect: assignment_to_loop_variable "i"
  for i := 1 to 2 do Change(i);       // expect: assignment_to_loop_variable
  answer := 1;                        // expect: variable_expected
  Value := 1;                         // expect: argument_not_assignable
  Change(Value);                      // expect: address_of_constant
  Change(i + 1);                      // expect: variable_expected
  Change(box.Width);                  // expect: address_of_constant
  box.Both.a := 1;                    // expect: argument_not_assignable
  @i := nil;                          // expect: assignment_to_address
  LongInt(b) := 1;                    // expect: cast_size_differs_in_assignment "(1 -> 4)"
  any := @bits.three;                 // expect: address_of_bitpacked
  open := open;                       // expect: assignment_to_formal_or_open_array
  formal := i;                        // expect: assignment_to_formal_or_open_array
  Untyped(i + 1);                     // expect: variable_expected
  {$V+} ChangeShort(long);            // expect: strict_var_string_mismatch
  {$V-} ChangeShort(long);
  short := 'four';                    // expect: literal_too_long_for_shortstring
  callback := @Nested;                // expect: incompatible_types
  i := 'text';                        // expect: incompatible_types
end;

begin
end.
