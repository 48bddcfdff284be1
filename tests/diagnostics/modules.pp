// Faults in the frame of a module: its name, its uses clauses, its sections and its exports.
// RUN: %diagnose %s
// RUN: not kvrarm -Tgba -vw console.pp | FileCheck %s

//--- misnamed.pp
unit other;                               // expect: illegal_unit_name "other"
interface implementation end.

//--- idle.pp
unit idle; interface const Unused = 1; implementation end.

//--- busy.pp
unit busy; interface implementation begin end.

//--- unneeded.pp
uses
  idle,                                   // expect: unit_not_used "idle"
  busy;                                   // expect-not: unit_not_used
begin end.

//--- repeated.pp
unit repeated;
interface
uses idle;
implementation
uses
  idle,                                   // expect: duplicate_identifier "IDLE"
  repeated;                               // expect: duplicate_identifier "REPEATED"
end.

//--- automatic.pp -gw
uses
  LineInfo,                               // expect: lineinfo_loaded_manually
  omnar;                                  // expect: omnar_loaded_manually
begin end.

//--- implicit.pp
var v: Variant;
begin v := 1 end.                         // expect-anywhere: implicit_variants_unit

//--- unfinished.pp -Mobjvlt
unit unfinished;
interface
type TLater = class;                      // expect: forward_type_not_resolved "TLater"
implementation
end.

//--- promised.pp -Mdelphi
unit promised;
interface
procedure Changed(n: Byte);
implementation
procedure Changed(c: Char);               // expect: header_differs_from_forward
begin end;
end.

//--- headless.pp
unit headless;
interface
end.                                      // expect: token_expected "IMPLEMENTATION"

//--- plain_mode.pp -Mtp
type T = class end;                       // expect: identifier_not_found object_mode_needed
begin end.

//--- exported.pp
library exported;
const Fixed = 1;
procedure Twin(n: Byte); begin end;
procedure Twin(c: Char); begin end;
procedure Single; begin end;
procedure Inner;
  exports Single;                         // expect: syntax_error
begin end;
exports
  Fixed,                                  // expect: symbol_not_exportable
  Twin,                                   // expect: symbol_not_exportable
  Single index 4294967295;                // expect: constant_range_error export_index_unsupported
end.

//--- vectors.pp -Mobjvlt
unit vectors; interface type generic TVector<T> = class Item: T; end; implementation end.

//--- first_vector.pp -Mobjvlt
unit first_vector; interface uses vectors; type TFirst = specialize TVector<LongInt>; implementation end.

//--- second_vector.pp -Mobjvlt
unit second_vector; interface uses vectors; type TSecond = specialize TVector<LongInt>; implementation end.

//--- two_specialisations.pp -Mobjvlt
// Each reads like the other, so each is named after the unit that made the class it refers to.
uses first_vector, second_vector;
var
  First: class of TFirst;
  Second: class of TSecond;
begin
  First := Second;                        // expect: incompatible_types "second_vector.Class Of TVECTOR$LONGINT"
end.

//--- console.pp
procedure Single; begin end;
exports Single;                           // CHECK: Warning: Use of unsupported feature!
begin end.
