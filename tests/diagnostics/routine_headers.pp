// Faulty routine headers and directives, and bodies that do not match their declarations.
// RUN: %diagnose %s

//--- headers.pp -Mobjvlt
type TPair = record a, b: Byte end; TOwner = class field: Byte end;
var taken: Byte;
procedure Several(a, b: Byte = 1); begin end;           // expect: default_for_several_parameters
procedure Gap(a: Byte = 1; b: Byte); begin end;         // expect: default_parameter_required
procedure Unreadable(a: Byte = 1; b: Byte = Missing);   // expect: identifier_not_found illegal_expression
begin end;
procedure ByValue(f: file); begin end;                  // expect: file_must_be_var_parameter
function AFile: Text; begin end;                        // expect: illegal_result_type
procedure taken; begin end;                             // expect: overloaded_is_not_routine
procedure TOwner.Missing; begin end;                    // expect: method_identifier_expected
procedure TPair.Method; begin end;                      // expect: class_identifier_expected
constructor Alone; begin end;                           // expect: constructor_must_be_method
constructor Failing; begin Fail end;                    // expect: constructor_must_be_method
constructor TOwner.Unmade; begin Fail end;              // expect: method_identifier_expected
operator ^(a, b: TPair): TPair; begin end;              // expect: operator_not_overloadable "**"
operator =(a, b: TPair): Byte; begin end;               // expect: comparison_must_return_boolean
operator :=(a: TPair): TPair; begin end;                // expect: assignment_overload_for_equal_types
operator +(a, b: Byte): Byte; begin end;                // expect: impossible_operator_overload
begin
  Gap(2);                                               // expect: wrong_parameter_count
  Unreadable(3);                                        // expect: wrong_parameter_count
end.

//--- directives.pp -Mobjvlt
procedure First; register; begin end;                   // expect: convention_ignored "Register"
procedure Second; register; begin end;                  // expect-not: convention_ignored
procedure Both; cdecl; stdcall; begin end;              // expect: convention_overridden
procedure NoName; external 'z' name '';                 // expect: import_name_required
procedure BigIndex; external 'z' index 70000;           // expect: constant_range_error
procedure NoHigh(a: array of Byte); cdecl; begin end;   // expect: cdecl_has_no_high
procedure NotLast(a: array of const; b: Byte); cdecl; external; // expect-anywhere: c_varargs_must_be_last
procedure NotC; varargs; external;                      // expect-anywhere: varargs_needs_cdecl_external
procedure Outer;
  procedure Inner; external;                            // expect: local_external_routine
begin end;
procedure WrongOrder; external; cdecl;                  // expect: directive_conflict token_expected

//--- forwards.pp -Mobjvlt
procedure Renamed(a: Byte); forward;
procedure Renamed(b: Byte); begin end;                  // expect: parameter_name_differs
procedure Twice; begin end;
procedure Twice; begin end;                             // expect: overloads_have_same_parameters
procedure Again; forward;
procedure Again; forward;                               // expect: already_public_or_forward
function Kind(var a: Byte): Byte; forward;
function Kind(a: Byte): Byte; begin end;                // expect: header_differs_from_forward
procedure Convention; cdecl; forward;
procedure Convention; begin end;                        // expect: convention_differs_from_forward
end.                                                    // expect: token_expected

//--- bodies.pp -Mobjvlt
unit bodies;
interface
type TPair = record a, b: LongInt end;
function Same(a, b: Byte): TPair;
procedure Cased(Value: Byte);
procedure Renamed(a: Byte);
procedure Kinds(var a: Byte);
procedure Called(a: Byte); cdecl;
procedure Defaults(a: Byte = 1);
function Twins(a: Byte): Byte;
function Twins(s: string): Byte;
implementation
function Same(a, b: Byte): TPair; begin Result.a := a end; // expect-not: header_differs_from_forward
procedure Cased(VALUE: Byte); begin end;                // expect-not: parameter_name_differs
procedure Renamed(b: Byte); begin end;                  // expect: parameter_name_differs
procedure Kinds(a: Byte); begin end;                    // expect: header_differs_from_forward
procedure Called(a: Byte); begin end;                   // expect: convention_differs_from_forward
procedure Defaults(a: Byte = 2); begin end;
function Twins(s: string): Byte; begin end;
function Twins(a: Byte): Byte; begin end;
end.

//--- defaults.pp -Mobjvlt
unit defaults;
interface
procedure Kept(a: Byte = 1);
procedure Changed(a: Byte = 1);                         // expect-anywhere: forward_not_solved "Changed(Byte="1")"
implementation
procedure Kept(a: Byte = 1); begin end;
procedure Changed(a: Byte = 2); begin end;
end.

//--- delphi.pp -Mdelphi
procedure Asked(a: Byte); overload; begin end;
procedure Asked(s: string); begin end;                  // expect: overload_directive_missing
procedure Unasked(a: Byte); begin end;
procedure Unasked(s: string); begin end;                // expect: overloading_switched_off
function NoResult; begin end;                           // expect: result_type_missing
function Returned: Byte; forward;
function Returned: Byte; safecall; begin end;           // expect: convention_differs_from_forward
begin end.
