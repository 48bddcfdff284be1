// The units behind -gh, -gc, -gv, -gl and -Sk. Whatever the memory manager, HeapBytesInUse counts the blocks held;
// an exception that nobody handles is not reported as unfreed memory. The heap tracer also traces the C library's heap.
// RUN: kvrarm -Tlinux -FE. -gh %s && qemu-arm optional_units 2>&1 | FileCheck %s --check-prefixes=CHECK,LEAK
// RUN: kvrarm -Tlinux -FE. -gh -gv %s && qemu-arm optional_units 2>&1 | FileCheck %s --check-prefixes=CHECK,LEAK
// RUN: not qemu-arm optional_units raise 2>&1 | FileCheck %s --check-prefixes=CHECK,RAISE,LEAK
// RUN: kvrarm -Tlinux -FE. -ghc %s && not qemu-arm optional_units stale 2>&1 | FileCheck %s --check-prefix=STALE
// RUN: for options in -gv -gl -glw -Sk; do \
// RUN:   kvrarm -Tlinux -FE. $options %s && qemu-arm optional_units | FileCheck %s || exit 1; done
{$mode objvlt}
program optional_units;
var kept, freed: PLongInt; s: AnsiString;
begin
  GetMem(kept, 24); New(freed); Dispose(freed);
  s := 'heap'; s := s + s;
  kept^ := Length(s);
  WriteLn(s, kept^, ' ', HeapBytesInUse >= 24);   // CHECK: heapheap8 TRUE
  if ParamStr(1) = 'stale' then WriteLn(freed^);  // STALE: Runtime error 204
  s := '';
  if ParamStr(1) = 'raise' then raise TObject.Create;   // RAISE: Runtime error 217
end.                                              // LEAK: {{^}}1 unfreed memory blocks: 24 bytes
