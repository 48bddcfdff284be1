{ Loaded by -gh, before any other unit: keeps a list of the heap blocks in use and reports those left at exit.
  With -gc it also vets every pointer that the program follows. }

{$mode objvlt}
{$checkpointer off}
{$I-,Q-,R-,S-}
{$W+} { for the climb out of the library's code to the user's, see InLibraryCode in the system unit }

unit tarvik;

interface

implementation

procedure TarvikCodeStart; assembler; nostackframe;
asm
end;

procedure TarvikCodeEnd; forward;
procedure AddLibraryCode(Start, Stop: Pointer); external name 'VLT_ADD_LIBRARY_CODE';

const
  InvalidPointer = 204;
  LiveMark = $600DB10C;
  BlocksListed = 20;

type
  { Stands before the caller's bytes. The mark comes first, where writing past the end of the block before this one
    spoils it before the links, so that a block overrun is found before its links are followed. }
  PTrace = ^TTrace;
  TTrace = record
    Mark, Size: LongInt;
    Older, Newer: PTrace;
  end;

var
  Underlying: TMemoryManager;
  Blocks: TTrace; { the head of a ring }
  { The system's heap knows its bounds; the C library's, beneath this one under -gv, does not. }
  UnderlyingKnowsBounds: Boolean;

function LiesInHeap(const Heap: TMemoryManager): Boolean;
var
  Probe: Pointer;
begin
  Probe := Heap.Allocate(0);
  Result := IsHeapAddress(Probe);
  Heap.Release(Probe);
end;

{ An address that the system's heap cannot have given is refused before anything is read at it, as that heap does. }
function MayHoldTrace(Trace: PTrace): Boolean;
const
  AlignmentMask = 7;
begin
  Result := not UnderlyingKnowsBounds or IsHeapAddress(Trace) and (PtrUInt(Trace) and AlignmentMask = 0);
end;

function TraceOf(Block: Pointer): PTrace;
begin
  Result := PTrace(Block) - 1;
  if not MayHoldTrace(Result) or (Result^.Mark <> LiveMark) then
    RunError(InvalidPointer);
end;

function Allocate(Size: LongInt): Pointer;
var
  Trace: PTrace;
begin
  if Size < 0 then
    Exit(nil);
  Trace := Underlying.Allocate(Size + SizeOf(TTrace));
  if Trace = nil then
    Exit(nil);
  Trace^.Size := Size;
  Trace^.Mark := LiveMark;
  Trace^.Older := Blocks.Older;
  Trace^.Newer := @Blocks;
  Trace^.Older^.Newer := Trace;
  Blocks.Older := Trace;
  Result := Trace + 1;
end;

procedure Release(Block: Pointer);
var
  Trace: PTrace;
begin
  Trace := TraceOf(Block);
  Trace^.Mark := 0;
  Trace^.Older^.Newer := Trace^.Newer;
  Trace^.Newer^.Older := Trace^.Older;
  Underlying.Release(Trace);
end;

function Capacity(Block: Pointer): LongInt;
begin
  Result := TraceOf(Block)^.Size;
end;

function IsInLiveBlock(Address: PChar): Boolean;
var
  Trace: PTrace;
begin
  Trace := Blocks.Older;
  while Trace <> @Blocks do
  begin
    if (Address >= PChar(Trace + 1)) and (Address <= PChar(Trace + 1) + Trace^.Size) then
      Exit(True);
    Trace := Trace^.Older;
  end;
  Result := False;
end;

{ Addresses outside the heap cannot be judged and pass. }
procedure CheckPointer(Address: Pointer); public name 'VLT_CHECKPOINTER';
begin
  if (Address = nil) or IsHeapAddress(Address) and not IsInLiveBlock(Address) then
    RunError(InvalidPointer);
end;

{ A program that wrote past the end of a block may end here, so the list is followed only through live marks. }
procedure ReportLeaks;
var
  Trace: PTrace;
  Count, Bytes: LongInt;
begin
  Count := 0;
  Bytes := 0;
  Trace := Blocks.Newer;
  while Trace <> @Blocks do
  begin
    if not MayHoldTrace(Trace) or (Trace^.Mark <> LiveMark) then
    begin
      WriteLn(StdErr, 'The list of heap blocks is damaged here; blocks after this are not counted');
      Break;
    end;
    if Count < BlocksListed then
      WriteLn(StdErr, 'Unfreed block of ', Trace^.Size, ' bytes');
    Inc(Count);
    Inc(Bytes, Trace^.Size);
    Trace := Trace^.Newer;
  end;
  WriteLn(StdErr, Count, ' unfreed memory blocks: ', Bytes, ' bytes');
end;

{ Nothing but the unit's initialisation and finalisation may follow. }
procedure TarvikCodeEnd; assembler; nostackframe;
asm
end;

initialization
  AddLibraryCode(@TarvikCodeStart, @TarvikCodeEnd);
  Blocks.Older := @Blocks;
  Blocks.Newer := @Blocks;
  Underlying := MemoryManager;
  UnderlyingKnowsBounds := LiesInHeap(Underlying);
  MemoryManager.Allocate := @Allocate;
  MemoryManager.Release := @Release;
  MemoryManager.Capacity := @Capacity;
finalization
  ReportLeaks;
end.
