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
//--- console_var_arguments.pp -Tgba -Mobjvlt
// The callee of a var parameter loads and stores whole words, which the consoles cannot misalign.
type
  TPair = record a, b: LongInt; end;
  TPacked = packed record tag: Byte; count: LongInt; pair: TPair; first: LongInt; name: string[5]; end;
  TOdd = packed record count: LongInt; tag: Byte; end;
  TEven = packed record count: LongInt; low, high: Word; end;
var p: TPacked; odd: array[0..1] of TOdd; even: array[1..3] of TEven; k: LongInt;
procedure Bump(var x: LongInt); begin end;
procedure BumpWord(var x: Word); begin end;
procedure Swap(var x: TPair); begin end;
procedure Clear(var x); begin end;
procedure Rename(var s: string); begin end;
procedure Fill(out x: LongInt); begin end;
procedure BumpAll(var a: array of LongInt); begin end;
type
  TCounter = object count: LongInt; procedure Step; end;
  THolder = packed record tag: Word; counter: TCounter; list: array[0..1] of LongInt; end;
procedure TCounter.Step; begin end;
var holder: THolder;
begin
  Fill(p.count);            // expect: misaligned_var_argument
  BumpAll(holder.list);     // expect: misaligned_var_argument
  holder.counter.Step;      // expect: misaligned_self
  with holder.counter do    // expect: misaligned_self
    Step;
  with holder do            // expect-not: misaligned_self
    counter.count := 1;
  Bump(p.count);            // expect: misaligned_var_argument
  Swap(p.pair);             // expect: misaligned_var_argument
  Bump(LongInt(p.count));   // expect: misaligned_var_argument
  Bump(odd[1].count);       // expect: misaligned_var_argument
  Bump(odd[k].count);       // expect: misaligned_var_argument
  Bump(odd[0].count);       // expect-not: misaligned_var_argument
  Bump(even[k].count);      // expect-not: misaligned_var_argument
  BumpWord(even[2].high);   // expect-not: misaligned_var_argument
  Clear(p.count);           // expect-not: misaligned_var_argument
  Rename(p.name);           // expect-not: misaligned_var_argument
end.

//--- linux_var_arguments.pp
// Linux repairs a misaligned access.
type TPacked = packed record tag: Byte; count: LongInt; end;
var p: TPacked;
procedure Bump(var x: LongInt); begin end;
begin
  Bump(p.count);            // expect-not: misaligned_var_argument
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
