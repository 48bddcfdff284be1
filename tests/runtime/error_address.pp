// On every target, an error that the library raises deep inside is reported at an address in the user's routine
// that led there, which the program prints first as a range of two addresses. So is a fault inside the library, where
// faults are caught (on Linux and WinCE, given an argument): Move from a nil pointer, a variant or a text that is not
// there, which fault inside the units that ship, a wild pointer freed under -gh (204) or -gv, a pointer vetted by
// -gc once a block was written past its end, which spoils the heap tracer's list (-gc finds the nil pointer: 204), and
// a string that was spoilt, whose release faults again as the program ends, which still ends with the code reported.
// RUN: kvrarm -Tgba -FE. %s > /dev/null && %python %s.check 220 run-gba error_address.gba
// RUN: kvrarm -Tnds -O2 -FE. %s > /dev/null && %python %s.check 220 run-nds error_address.nds
// RUN: kvrarm -FE. %s > /dev/null && %python %s.check 220 run-wince error_address.exe
// RUN: kvrarm -Apecoffwince -O2 -FE. %s > /dev/null && %python %s.check 220 run-wince error_address.exe
// RUN: kvrarm -Tlinux -O2 -FE. %s > /dev/null && %python %s.check 220 qemu-arm ./error_address
// RUN: for options in "-Tlinux" "-Tlinux -O2 -ghc" "-Twince" "-Twince -Apecoffwince -O2 -ghc"; do \
// RUN:   kvrarm -FE. $options %s > /dev/null || exit 1; \
// RUN:   run="qemu-arm ./error_address"; case $options in *wince*) run="run-wince error_address.exe";; esac; \
// RUN:   faults="move:216 variants:216 omnar:216 spoilt:216"; case $options in *-gh*) faults="move:204 variants:216 omnar:216 spoilt:216 wild:204 overrun:216";; esac; \
// RUN:   for fault in $faults; do %python %s.check ${fault#*:} $run ${fault%%:*} || { echo "$options $fault"; exit 1; }; done; \
// RUN: done
// RUN: kvrarm -Tlinux -FE. -gv %s > /dev/null && %python %s.check 216 qemu-arm ./error_address wild
{$mode objvlt}
program error_address;
uses variants;
type PVariant = ^Variant; PText = ^Text;
var number, i: LongInt; v: Variant; p: Pointer; first, second, third: PByte; spoilt: AnsiString;

procedure Fault;
begin
  if ParamCount = 0 then
    begin v := 'x'; number := v; end
  else if ParamStr(1) = 'move' then
    Move(p^, number, 4)
  else if ParamStr(1) = 'variants' then
    WriteLn(VarType(PVariant(nil)^))
  else if ParamStr(1) = 'omnar' then
    AssignFile(PText(nil)^, 'x')
  else if ParamStr(1) = 'wild' then
    FreeMem(Pointer(1))
  else if ParamStr(1) = 'spoilt' then
  begin
    PPointer(@spoilt)^ := Pointer(8);
    spoilt := '';
  end
  else
  begin
    GetMem(first, 8);
    GetMem(second, 8);
    GetMem(third, 8);
    for i := 0 to 39 do first[i] := $55;
    WriteLn(first^);
  end;
end;

procedure AfterFault;
begin
end;

begin
  WriteLn(PtrUInt(@Fault), ' ', PtrUInt(@AfterFault), ' ');
  Fault;
end.
