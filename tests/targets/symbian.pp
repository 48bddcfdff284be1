// Symbian has only the internal linker, which -Xe does not change. It must not link old objects when -s has left the
// assembling to a script.
// RUN: kvrarm -TSymbian -Xe -FE. %s && run-wince symbian.exe | FileCheck %s
// RUN: arm-wince-pe-objdump -p symbian.exe | FileCheck %s --check-prefix HEADER
// RUN: rm symbian.exe && kvrarm -TSymbian -s -FE. %s && test ! -e symbian.exe
// HEADER: file format pei-arm-wince-little
// HEADER: ImageBase 00400000
// HEADER: MajorSubsystemVersion 4
begin
  WriteLn('runs'); // CHECK: runs
end.
