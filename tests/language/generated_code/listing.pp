// What the assembler file shows of the code generator's work.
// RUN: kvrarm -Tlinux -O1 -al %s -FE. && FileCheck %s < listing.s
// RUN: kvrarm -Tlinux -sr -al %s -FE. && FileCheck %s --check-prefix IMAGINARY < listing.s
// IMAGINARY: ireg{{[0-9]+}}
// RUN: kvrarm -Tlinux -CpARMV5 -al %s -FE. && FileCheck %s --check-prefix ARMV5 < listing.s
// Listing the register events shows them and changes no instruction, also where the optimiser has been at work.
// RUN: kvrarm -Tlinux -O2 -a %s -FE. && mv listing.s %t.plain.s
// RUN: kvrarm -Tlinux -O2 -ar %s -FE. && FileCheck %s --check-prefix EVENTS < listing.s
// RUN: grep -v '# Register' listing.s | diff %t.plain.s -
// EVENTS: # Register r{{[0-9]+}}{{.*}} allocated
// EVENTS: # Register r{{[0-9]+}}{{.*}} released
program listing;

// CHECK-LABEL: DENSE$LONGINT{{.*}}:
// CHECK: Temps allocated between r11-{{[0-9]+}} and r11-{{[0-9]+}}
// CHECK: Var n located at r11-
// CHECK-COUNT-7: .long .L
function Dense(n: LongInt): Char;
begin
  case n of -3: Dense := 'a'; -2: Dense := 'b'; 0: Dense := 'c'; 1: Dense := 'd'; 3: Dense := 'e' end;
end;

// CHECK-LABEL: SPARSE$LONGINT{{.*}}:
// CHECK-NOT: .long .L
// CHECK: .size
function Sparse(n: LongInt): Char;
begin
  case n of -1000000: Sparse := 'a'; -2: Sparse := 'b'; 0: Sparse := 'c'; 1: Sparse := 'd'; 1000001: Sparse := 'e' end;
end;

// A prefetch is a statement; before ARMv5 there is no instruction for it.
// CHECK-LABEL: WARM$
// CHECK-NOT: pld
// CHECK: .size
// ARMV5-LABEL: WARM$
// ARMV5: pld [r{{[0-9]+}}]
procedure Warm(var a: array of LongInt);
begin
  Prefetch(a[3]);
end;

begin
end.
