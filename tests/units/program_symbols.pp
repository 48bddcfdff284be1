// The symbols and tables through which the run-time library finds its way into a program.
// RUN: kvrarm -Tlinux -FE. -Cs40000 -Ch5000 -a %s
// RUN: arm-linux-gnueabi-nm -g --defined-only program_symbols.o | FileCheck %s
// RUN: FileCheck %s --check-prefix TABLES < program_symbols.s
// RUN: kvrarm -Tlinux -FE. -XMentry %s && arm-linux-gnueabi-nm program_symbols.o | grep ' T entry$'
program symbols(input, output);
{$mode objvlt}
threadvar perThread: Int64;
resourcestring Greeting = 'hello';
var managed: AnsiString;
begin
  managed := Greeting;
end.
// CHECK-DAG: T main
// CHECK-DAG: T PASCALMAIN
// CHECK-DAG: T PASCALFINALIZE
// CHECK-DAG: D INITFINAL
// CHECK-DAG: D VLT_THREADVARTABLES
// CHECK-DAG: D VLT_RESOURCESTRINGTABLES
// CHECK-DAG: D __vlt_valgrind

// TABLES:      {{^}}THREADVARLIST_{{.*}}SYMBOLS:
// TABLES-NEXT: PERTHREAD
// TABLES:      VLT 2.3.1 [2007/12/11] for arm - Linux
// TABLES:      {{^}}__stklen:
// TABLES-NEXT: 40000
// TABLES:      {{^}}__heapsize:
// TABLES-NEXT: 5000
