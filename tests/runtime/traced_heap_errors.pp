// With the heap traced and pointers vetted, an invalid pointer is reported at the user's line that used it, whether
// the tracing unit finds it through the system unit (a block freed twice) or is called from the program (a stale
// pointer followed): addr2line names the line of the fault, optimised or not.
// RUN: for options in "-gw -ghc" "-gw -ghc -O2"; do kvrarm -Tlinux -FE. $options %s > /dev/null || exit 1; \
// RUN:   for fault in twice stale; do status=0; qemu-arm traced_heap_errors $fault > out 2>&1 || status=$?; \
// RUN:     test $status = 204 || { cat out; exit 1; }; \
// RUN:     address=$(sed -n 's/^Runtime error 204 at \$//p' out); \
// RUN:     line=$(arm-linux-gnueabi-addr2line -e traced_heap_errors $(printf '%%x' $((0x$address - 1)))); \
// RUN:     test "${line##*/}" = "traced_heap_errors.pp:$(grep -n -m1 "{ $fault }" %s | cut -d: -f1)" || \
// RUN:       { echo "$options $fault: $line"; exit 1; }; done; done
{$mode objvlt}
program traced_heap_errors;
var p: Pointer; b: PByte;

procedure Twice;
begin
  GetMem(p, 10);
  FreeMem(p);
  FreeMem(p); { twice }
end;

procedure Stale;
begin
  GetMem(b, 10);
  FreeMem(b);
  WriteLn(b^); { stale }
end;

begin
  if ParamStr(1) = 'twice' then
    Twice
  else
    Stale;
end.
