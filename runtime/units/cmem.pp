{ Loaded by -gv: takes the heap from the C library, where a memory checker can watch it. }

{$mode objvlt}
{$W+} { for the climb out of the library's code to the user's, see InLibraryCode in the system unit }

unit cmem;

interface

implementation

procedure CmemCodeStart; assembler; nostackframe;
asm
end;

procedure CmemCodeEnd; forward;
procedure AddLibraryCode(Start, Stop: Pointer); external name 'VLT_ADD_LIBRARY_CODE';

{$ifdef WINCE}
function Malloc(Size: LongInt): Pointer; cdecl; external 'coredll' name 'malloc';
procedure Free(Block: Pointer); cdecl; external 'coredll' name 'free';
{$else}
{$linklib c}
function Malloc(Size: LongInt): Pointer; cdecl; external name 'malloc';
procedure Free(Block: Pointer); cdecl; external name 'free';
{$endif}

type
  { Stands before the caller's bytes, and keeps them aligned to 8. }
  PHeader = ^THeader;
  THeader = record
    Size, Padding: LongInt;
  end;

function Allocate(Size: LongInt): Pointer;
var
  Header: PHeader;
begin
  if Size < 0 then
    Exit(nil);
  Header := Malloc(Size + SizeOf(THeader));
  if Header = nil then
    Exit(nil);
  Header^.Size := Size;
  Result := Header + 1;
end;

procedure Release(Block: Pointer);
begin
  Free(PHeader(Block) - 1);
end;

function Capacity(Block: Pointer): LongInt;
begin
  Result := (PHeader(Block) - 1)^.Size;
end;

{ Nothing but the unit's initialisation may follow. }
procedure CmemCodeEnd; assembler; nostackframe;
asm
end;

initialization
  AddLibraryCode(@CmemCodeStart, @CmemCodeEnd);
  MemoryManager.Allocate := @Allocate;
  MemoryManager.Release := @Release;
  MemoryManager.Capacity := @Capacity;
end.
