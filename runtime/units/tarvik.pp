{ Loaded by -gh, before any other unit: keeps a list of the heap blocks in use and reports those left at exit.
  With -gc it also vets every pointer that the program follows. }

{$mode objvlt}
{$checkpointer off}
{$I-,Q-,R-,S-}
{$W+} { for the report of an invalid pointer, InvalidPointerError }

unit tarvik;

interface

implementation

procedure TarvikCodeStart; assembler; nostackframe;
asm
end;

procedure TarvikCodeEnd; forward;
procedure RunErrorFrom(Code: LongInt; Address, Frame: Pointer); external name 'VLT_RUNERROR_FROM';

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

{ Reported at the user's call that led here, through the system unit or not: every routine of this unit keeps a frame,
  so the frames are climbed for as long as the address lies in this unit's code, and the system unit goes on from
  there. }
procedure InvalidPointerError;
var
  Address, Frame: Pointer;
begin
  Frame := Get_Frame;
  repeat
    Address := Get_Caller_Addr(Frame);
    Frame := Get_Caller_Frame(Frame);
  until (PtrUInt(Address) < PtrUInt(@TarvikCodeStart)) or (PtrUInt(Address) >= PtrUInt(@TarvikCodeEnd)) or
    (Frame = nil);
  RunErrorFrom(InvalidPointer, Address, Frame);
end;

function TraceOf(Block: Pointer): PTrace;
begin
  Result := PTrace(Block) - 1;
  if Result^.Mark <> LiveMark then
    InvalidPointerError;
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
    InvalidPointerError;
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

{ Nothing but the unit's initialisation and finalisation may follow: see InvalidPointerError. }
procedure TarvikCodeEnd; assembler; nostackframe;
asm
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
