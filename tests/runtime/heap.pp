// Random traffic keeps every block's contents, and what is freed merges: at the end most of the GameBoy Advance's
// memory can be had in one piece.
// RUN: %run-everywhere %s
{$mode objvlt}
program heap;
var
  blocks: array[0..199] of record data: PByte; size: LongInt end;
  i, j, round, damaged: LongInt;
  big: Pointer;
begin
  for round := 1 to 3000 do
  begin
    i := Random(Length(blocks));
    with blocks[i] do
    begin
      for j := 0 to size - 1 do
        if data[j] <> i then Inc(damaged);
      j := size;
      size := Random(1 shl Random(11));
      if Odd(round) then
        ReAllocMem(data, size)
      else
      begin
        FreeMem(data); GetMem(data, size); j := 0;
      end;
      FillChar(data[j], size - j, Byte(i));
    end;
  end;
  for i := 0 to High(blocks) do FreeMem(blocks[i].data);
  WriteLn(damaged, ' ', HeapBytesInUse);   // CHECK: 0 0
  GetMem(big, 250000);
  WriteLn(PtrUInt(big) mod 8);             // CHECK-NEXT: 0
end.
