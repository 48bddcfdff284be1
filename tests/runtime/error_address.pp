// On every target, an error that the library raises deep inside is reported at an address in the user's routine
// that led there, which the program prints first as a range of two addresses. So is a fault inside the library, Move
// from a nil pointer, where faults are caught: on Linux and WinCE, given an argument.
// RUN: kvrarm -Tgba -FE. %s > /dev/null && %python %s.check 220 run-gba error_address.gba
// RUN: kvrarm -Tnds -O2 -FE. %s > /dev/null && %python %s.check 220 run-nds error_address.nds
// RUN: kvrarm -FE. %s > /dev/null && %python %s.check 220 run-wince error_address.exe
// RUN: kvrarm -Apecoffwince -O2 -FE. %s > /dev/null && %python %s.check 220 run-wince error_address.exe
// RUN: kvrarm -Tlinux -O2 -FE. %s > /dev/null && %python %s.check 220 qemu-arm ./error_address
// RUN: %python %s.check 216 qemu-arm ./error_address fault
// RUN: kvrarm -Tlinux -FE. %s > /dev/null && %python %s.check 216 qemu-arm ./error_address fault
// RUN: kvrarm -FE. %s > /dev/null && %python %s.check 216 run-wince error_address.exe fault
// RUN: kvrarm -Apecoffwince -O2 -FE. %s > /dev/null && %python %s.check 216 run-wince error_address.exe fault
{$mode objvlt}
program error_address;
uses variants;
var number: LongInt; v: Variant; p: Pointer;

procedure Fault;
begin
  if ParamCount = 0 then
    begin v := 'x'; number := v; end
  else
    Move(p^, number, 4);
end;

procedure AfterFault;
begin
end;

begin
  WriteLn(PtrUInt(@Fault), ' ', PtrUInt(@AfterFault), ' ');
  Fault;
end.
