// A frame larger than the room kept below the stack's limit still ends in a clean report, on every target: 1 KB is
// more than the consoles keep, 8 KB more than WinCE does.
// RUN: %run-everywhere %s --exit 202
// RUN: %run-everywhere %s --exit 202 -dLARGE
// The console's report follows what the program wrote before it, also where both go to one place.
// RUN: kvrarm -Tgba -FE. %s > /dev/null && not run-gba stack_checks.gba 2>&1 | FileCheck --check-prefix=MERGED %s
// MERGED: started
// MERGED-NEXT: Runtime error 202 at $
// CHECK: started
// CHECK-NEXT: Runtime error 202 at $address
// CHECK-EMPTY:
{$S+}
program stack_checks;
type
{$ifdef LARGE}
  TLocals = array[0..2047] of LongInt;
{$else}
  TLocals = array[0..255] of LongInt;
{$endif}

function Deep(n: LongInt): LongInt;
var locals: TLocals;
begin
  locals[n mod Length(locals)] := n;
  Deep := Deep(n + 1) + locals[n mod Length(locals)];
end;

begin
  WriteLn('started');
  WriteLn(Deep(0));
end.
