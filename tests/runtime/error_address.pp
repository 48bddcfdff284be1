// On every target, an error that the library raises deep inside is reported at an address in the user's routine
// that led there, which the program prints first as a range of two addresses.
// RUN: kvrarm -Tgba -FE. %s > /dev/null && %python %s.check 220 run-gba error_address.gba
// RUN: kvrarm -Tnds -O2 -FE. %s > /dev/null && %python %s.check 220 run-nds error_address.nds
// RUN: kvrarm -FE. %s > /dev/null && %python %s.check 220 run-wince error_address.exe
// RUN: kvrarm -Apecoffwince -O2 -FE. %s > /dev/null && %python %s.check 220 run-wince error_address.exe
// RUN: kvrarm -Tlinux -O2 -FE. %s > /dev/null && %python %s.check 220 qemu-arm ./error_address
{$mode objvlt}
program error_address;
uses variants;
var number: LongInt; v: Variant;

procedure Fault;
begin
  v := 'x'; number := v;
end;

procedure AfterFault;
begin
end;

begin
  WriteLn(PtrUInt(@Fault), ' ', PtrUInt(@AfterFault), ' ');
  Fault;
end.
