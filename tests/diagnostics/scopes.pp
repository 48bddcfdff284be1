// Clashing names, promises that a scope does not keep, unused symbols, and who may see a member.
// RUN: %diagnose %s -Mobjvlt -Sg

//--- duplicates.pp
unit duplicates;
interface
var exported: Byte;
var Exported: Word;         // expect: duplicate_identifier "exported" identifier_defined_here "duplicates.pp at line 3"
type
  TBase = class size: Byte; procedure Resize(size: Byte); end;   // expect: duplicate_identifier "size"
  TChild = class(TBase) size: Word; end;                         // expect: duplicate_identifier "size"
implementation
end.

//--- inner.pp
unit inner;
interface
var exported: Byte;
implementation
var exported: Char;         // expect: duplicate_identifier
var own: Byte;
const Own = 1;              // expect: duplicate_identifier identifier_defined_here "unit INNER at line 6"
function Twice(n: Byte): Byte;
var n: Byte;                // expect: duplicate_identifier "n"
    Twice: Byte;            // expect: duplicate_identifier "Twice"
begin end;
end.

//--- yielding.pp -Mdelphi
type
  TBase = class size: Byte; procedure Resize(size: Byte); end;
  TChild = class(TBase) size: Word; size: Char; end;             // expect: duplicate_identifier
var System: Byte;
procedure TBase.Resize(size: Byte); begin end;
function Twice: Byte;
var Twice: Byte;
    Result: Byte;           // expect: duplicate_identifier
begin end;
begin end.

//--- promises.pp
function Find(var key: LongInt; exact: Boolean = True): Char; forward;
                            // expect-anywhere: forward_not_solved "Find(var LongInt, Boolean="TRUE"):Char"
begin end.

//--- labels.pp
label idle, missing;        // expect-anywhere: label_not_defined "idle" label_used_but_not_defined "missing"
begin goto missing end.

//--- unused.pp
type
  TSecret = class
  private
    idle: Byte;             // expect: private_field_not_used "TSecret.idle"
    procedure Rest;         // expect: private_method_not_used "TSecret.Rest"
  public
    shown: Byte;            // expect-not: private_field_not_used
  end;
procedure TSecret.Rest; begin end;
function Lazy(ignored: Byte;                  // expect: parameter_not_used "ignored"
              var target: Byte): Byte;        // expect-not: parameter_only_assigned
const spare = 1;            // expect: local_symbol_not_used "Local const"
var idle: Byte;             // expect: local_variable_not_used "idle"
    written: Byte;          // expect: local_variable_only_assigned "written"
begin                       // expect-anywhere: result_not_set local_symbol_not_used "Local proc"
  written := 1; target := 2;
end;
begin end.

//--- keeper.pp
unit keeper;
interface
type
  TItem = record n: Byte end;
  TKeeper = class
  strict private own: Byte;
  private secret: Byte; procedure Whisper;
  protected guarded: Byte;
  end;
implementation
procedure TKeeper.Whisper; begin end;
end.

//--- intruder.pp
program intruder;
uses keeper;
type
  TItem = record n: Byte end;
  THeir = class(TKeeper) secret: Char; strict private mine: Byte; end;
var k: TKeeper; heir: THeir; own: Char; here: TItem; there: keeper.TItem;
begin
  k.secret := 1;            // expect: no_such_member "secret"
  k.Whisper;                // expect: no_such_member "Whisper" illegal_expression
  k.guarded := 1;           // expect: no_such_member "guarded"
  heir.mine := 1;           // expect: no_such_member "mine"
  heir.guarded := 1;
  with heir do guarded := 1;
  with k do own := 'g';
  here := there;            // expect: incompatible_types "keeper.TItem" incompatible_types "intruder.TItem"
end.

//--- no_cplusplus_name.pp
type TPoint = record x: Byte end; PLoop = ^PLoop;
procedure Plot(p: TPoint); cppdecl; external;   // expect: illegal_parameter_list
procedure Spin(p: PLoop); cppdecl; external;    // expect: illegal_parameter_list
begin end.

//--- limits.pp
type
  THalf = array[1..1500000000] of Byte;
  TWhole = array[LongInt] of Byte;            // expect: data_element_too_large
  TBoth = record a, b: THalf; end;            // expect: data_element_too_large
  TKind = type TClass;                        // expect: cannot_create_unique_type
const Beyond = -High(QWord);                  // expect: arithmetic_overflow
begin end.
