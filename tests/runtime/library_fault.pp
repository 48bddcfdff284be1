// A fault inside the library, here Move from a nil pointer, is reported at the user's call that led there, which
// the program prints first as a range of two addresses.
// RUN: kvrarm -Tlinux -FE. %s > /dev/null && %python %S/error_address.pp.check 216 qemu-arm ./library_fault
// RUN: kvrarm -Tlinux -O2 -FE. %s > /dev/null && %python %S/error_address.pp.check 216 qemu-arm ./library_fault
// RUN: kvrarm -FE. %s > /dev/null && %python %S/error_address.pp.check 216 run-wince library_fault.exe
// RUN: kvrarm -Apecoffwince -O2 -FE. %s > /dev/null && %python %S/error_address.pp.check 216 run-wince library_fault.exe
{$mode objvlt}
program library_fault;
var p: Pointer; b: array[0..3] of Byte;

procedure Fault;
begin
  Move(p^, b, 4);
end;

procedure AfterFault;
begin
end;

begin
  WriteLn(PtrUInt(@Fault), ' ', PtrUInt(@AfterFault), ' ');
  Fault;
end.
