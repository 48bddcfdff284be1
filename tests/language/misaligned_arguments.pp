// A misaligned field that a routine only reads is given to it as an aligned copy, where the processor cannot load a
// misaligned word; the GameBoy Advance would rotate the word that it loads.
// RUN: %run-everywhere %s
{$mode objvlt}
program misaligned_arguments;
type
  TOne = record l: LongInt end;
  TList = array[0..1] of LongInt;
  TCounter = object count: LongInt; function Next: LongInt; end;
  TOdd = packed record c: Byte; one: TOne; w: Word; list: TList; pad: Byte; counter: TCounter end;

function TCounter.Next: LongInt; begin Next := count + 1 end;
function Plus(const x: TOne): LongInt; begin Plus := x.l + 1 end;
function PlusValue(x: TOne): LongInt; begin PlusValue := x.l + 2 end;
function Total(const a: array of LongInt): LongInt;
var i: LongInt;
begin
  Total := 0;
  for i := 0 to High(a) do Total := Total + a[i];
end;
function Alone(const a: array of LongInt): LongInt; begin Alone := High(a) * 100 + a[0] end;

var odd: TOdd;
begin
  odd.c := 9; odd.w := $FFFF; odd.pad := 7;
  odd.one.l := 41; odd.list[0] := 30; odd.list[1] := 12;
  WriteLn(Plus(odd.one), ' ', PlusValue(odd.one));  // CHECK: 42 43
  WriteLn(Total(odd.list), ' ', Alone(odd.one.l));   // CHECK-NEXT: 42 41
  WriteLn(SizeOf(odd), ' ', odd.c, ' ', odd.w);      // CHECK-NEXT: 20 9 65535
end.
