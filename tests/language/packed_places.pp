// Where the compiler keeps the address of a place so as to evaluate it once, it still knows that it may be misaligned.
// RUN: %run-everywhere %s -Sc
{$mode objvlt}{$inline on}
program packed_places;

type
  TPair = record x, y: LongInt end;
  TOdd = packed record tag: Byte; value: LongInt; pair: TPair; list: array[1..2] of LongInt end;
  POdd = ^TOdd;
var odds: array[1..1] of TOdd;

function First: LongInt; begin Result := 1 end;
function Where: POdd; begin Result := @odds[1] end;
procedure Add(var Sum: LongInt; const Pair: TPair); inline; begin Sum := Sum + Pair.y end;

begin
  {$R+} Inc(odds[First].value, 1000); Dec(odds[1].list[First], 2000); {$R-}
  Where^.value += 20000; Inc(Unaligned(PLongInt(@odds[1].value)^), 10000);
  with odds[First].pair do
  begin
    x := 400000; y := 5000000;
  end;
  Add(odds[First].list[2], odds[First].pair);
  with odds[1] do
    WriteLn(tag, ' ', value, ' ', pair.x, ' ', list[1], ' ', list[2]);   // CHECK: 0 31000 400000 -2000 5000000
end.
