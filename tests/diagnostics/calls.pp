// Calls that match no routine or several, and calls that are legal but suspect.
// RUN: %diagnose %s
//--- arguments.pp
program arguments;
{$mode objvlt}
type TPair = record a, b: LongInt end;
procedure Mixed(a: LongInt; b: Double); begin end;   // expect: found_declaration
procedure Mixed(a: Double; b: LongInt); begin end;   // expect: found_declaration
procedure Store(n: LongInt; var b: Byte); begin end;
procedure List(const a: array of LongInt); begin end;
procedure Plain(n: LongInt; m: LongInt = 0); begin end;
procedure Old; deprecated; begin end;
function printf(format: PChar; arguments: array of const): LongInt; cdecl; external 'c';
procedure Forward_(arguments: array of const);
begin
  printf('', arguments);          // expect: wrong_array_constructor_type
end;
var i: LongInt; pair: TPair; callback: procedure(n: LongInt); v: Variant; three: array[0..2] of LongInt;
begin
  Mixed(i, i);                    // expect: ambiguous_overload
  Store(1, i);                    // expect: var_argument_mismatch "arg no. 2"
  Plain(pair);                    // expect: argument_type_mismatch "arg no. 1"
  Plain;                          // expect: wrong_parameter_count "Plain"
  Plain(1, 2, 3);                 // expect: wrong_parameter_count
  callback(1, 2);                 // expect: wrong_parameter_count "<Procedure Variable>"
  callback();                     // expect: wrong_parameter_count
  List(['a', 'b']);               // expect: argument_type_mismatch
  Old;                            // expect: symbol_deprecated
  pair := pair + pair;            // expect: operator_not_overloaded
  pair := -pair;                  // expect: operator_not_overloaded
  i := v.Send(pair);              // expect: type_not_automatable
end.
//--- abstract.pp
program abstract;
{$mode objvlt}
type
  TShape = class
    procedure Draw; virtual; abstract;   // expect-not: found_abstract_method
    procedure Hide; virtual; abstract;   // expect: found_abstract_method "Hide"
  end;
  TDot = class(TShape) procedure Draw; override; end;
  TOld = object constructor Init; end;
  TYoung = object(TOld) procedure Restart; end;
procedure TDot.Draw;
begin
  inherited Draw;                        // expect: direct_abstract_call
end;
constructor TOld.Init; begin end;
procedure TYoung.Restart;
begin
  inherited Init;                        // expect: suspicious_constructor_call
end;
begin
  TDot.Create;                           // expect: constructing_abstract_class "TDot"
end.
//--- ignored.pp
program ignored;
{$mode delphi}
type
  TShape = class procedure Draw; virtual; abstract; end;
  TDot = class(TShape) procedure Draw; override; end;
procedure TDot.Draw;
begin
  inherited;                             // expect: inherited_abstract_call_ignored
end;
begin
end.
//--- late.pp
program late;
procedure List(const a: array of LongInt); begin end;
var i: LongInt;
begin
  List([1..3]);                          // expect: illegal_expression
  i := LongInt;                          // expect: type_not_allowed_here
end.
