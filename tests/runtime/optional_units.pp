// The units behind -gh, -gc, -gv, -gl and -Sk.
// RUN: kvrarm -Tlinux -FE. -gh %s && qemu-arm optional_units 2>&1 | FileCheck %s --check-prefixes=CHECK,LEAK
// RUN: kvrarm -Tlinux -FE. -ghc %s && not qemu-arm optional_units stale 2>&1 | FileCheck %s --check-prefix=STALE
// RUN: for options in -gv -gl -glw -Sk; do \
// RUN:   kvrarm -Tlinux -FE. $options %s && qemu-arm optional_units | FileCheck %s || exit 1; done
program optional_units;
var kept, freed: PLongInt; s: AnsiString;
begin
  GetMem(kept, 24); New(freed); Dispose(freed);
  s := 'heap'; s := s + s;
  kept^ := Length(s);
  WriteLn(s, kept^);                       // CHECK: heapheap8
  if ParamCount > 0 then WriteLn(freed^);  // STALE: Runtime error 204
end.                                       // LEAK: 1 unfreed memory blocks: 24 bytes
