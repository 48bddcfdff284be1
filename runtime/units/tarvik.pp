{ Loaded by -gh, before any other unit: keeps a list of the heap blocks in use and reports those left at exit.
  With -gc it also vets every pointer that the program follows. }

{$mode objvlt}
{$checkpointer off}
{$I-,Q-,R-,S-}

unit tarvik;

interface

implementation

const
  InvalidPointer = 204;
  LiveMark = $600DB10C;
  BlocksListed = 20;

type
  { Stands before the caller's bytes. }
  PTrace = ^TTrace;
  TTrace = record
    Older, Newer: PTrace;
    Size, Mark: LongInt;
  end;

var
  Underlying: TMemoryManager;
  Blocks: TTrace; { the head of a ring }

function TraceOf(Block: Pointer): PTrace;
begin
  Result := PTrace(Block) - 1;
  if Result^.Mark <> LiveMark then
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
    if Count < BlocksListed then
      WriteLn(StdErr, 'Unfreed block of ', Trace^.Size, ' bytes');
    Inc(Count);
    Inc(Bytes, Trace^.Size);
    Trace := Trace^.Newer;
  end;
  WriteLn(StdErr, Count, ' unfreed memory blocks: ', Bytes, ' bytes');
end;

initialization
  Blocks.Older := @Blocks;
  Blocks.Newer := @Blocks;
  Underlying := MemoryManager;
  MemoryManager.Allocate := @Allocate;
  MemoryManager.Release := @Release;
  MemoryManager.Capacity := @Capacity;
finalization
  ReportLeaks;
end.
