{ Loaded by -gv: takes the heap from the C library, where a memory checker can watch it. }

{$mode objvlt}

unit cmem;

interface

implementation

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

initialization
  MemoryManager.Allocate := @Allocate;
  MemoryManager.Release := @Release;
  MemoryManager.Capacity := @Capacity;
end.
