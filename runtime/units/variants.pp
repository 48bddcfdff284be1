{ Questions about variants, and their two special values. The conversions and operators are in the system unit, since
  a module that names Variant gets this unit only after it has been compiled. }

{$mode objvlt}
{$W+} { for the climb out of the library's code to the user's, see InLibraryCode in the system unit }

unit variants;

interface

function VarType(const V: Variant): Word;
function VarIsEmpty(const V: Variant): Boolean;
function VarIsNull(const V: Variant): Boolean;
procedure VarClear(var V: Variant);
function Unassigned: Variant;
function Null: Variant;

implementation

procedure VariantsCodeStart; assembler; nostackframe;
asm
end;

procedure VariantsCodeEnd; forward;
procedure AddLibraryCode(Start, Stop: Pointer); external name 'VLT_ADD_LIBRARY_CODE';

function VarType(const V: Variant): Word;
begin
  Result := TVarData(V).vType;
end;

function VarIsEmpty(const V: Variant): Boolean;
begin
  Result := VarType(V) = varEmpty;
end;

function VarIsNull(const V: Variant): Boolean;
begin
  Result := VarType(V) = varNull;
end;

procedure VarClear(var V: Variant);
begin
  Finalize(V);
end;

function Unassigned: Variant;
begin
  VarClear(Result);
end;

function Null: Variant;
begin
  VarClear(Result);
  TVarData(Result).vType := varNull;
end;

{ Nothing but the unit's initialisation may follow. }
procedure VariantsCodeEnd; assembler; nostackframe;
asm
end;

initialization
  AddLibraryCode(@VariantsCodeStart, @VariantsCodeEnd);
end.
