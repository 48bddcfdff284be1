// With the heap traced and pointers vetted, an invalid pointer is reported at the user's line that used it, whether
// the tracing unit finds it through the system unit (a block freed twice, a wild pointer freed or disposed, a block
// whose mark was overwritten from the block before) or is called from the program (a stale pointer followed), and so
// is a fault inside the tracing unit (a pointer vetted once a block's links are spoilt): addr2line names the line of
// the fault, optimised or not, also where it stands below an if whose condition is constant (folded). The report of
// unfreed blocks stops where the list is spoilt.
// RUN: for options in "-gw -ghc" "-gw -ghc -O2"; do kvrarm -Tlinux -FE. $options %s > /dev/null || exit 1; \
// RUN:   for fault in "twice 204" "stale 204" "wild 204" "dispose 204" "overrun 204" "folded 204" "links 216"; do \
// RUN:     set -- $fault; status=0; qemu-arm traced_heap_errors $1 > out 2>&1 || status=$?; \
// RUN:     test $status = $2 || { cat out; exit 1; }; \
// RUN:     address=$(sed -n "s/^Runtime error $2 at \\$//p" out); \
// RUN:     line=$(arm-linux-gnueabi-addr2line -e traced_heap_errors $(printf '%%x' $((0x$address - 1)))); \
// RUN:     test "${line##*/}" = "traced_heap_errors.pp:$(grep -n -m1 "{ $1 }" %s | cut -d: -f1)" || \
// RUN:       { echo "$options $1: $line"; exit 1; }; done; done
// RUN: not qemu-arm traced_heap_errors overrun 2>&1 | FileCheck %s
{$mode objvlt}
program traced_heap_errors;
type PRecord = ^TRecord; TRecord = record a, b: LongInt; end;
const Tracing = True;
var p: Pointer; b, c: PByte; r: PRecord; i: LongInt;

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

// CHECK: Runtime error 204
// CHECK: Unfreed block of 8 bytes
// CHECK-NEXT: The list of heap blocks is damaged here; blocks after this are not counted
// CHECK-NEXT: {{^[0-9]+}} unfreed memory blocks
procedure Overrun(Count: LongInt);
begin
  GetMem(b, 8);
  GetMem(c, 8);
  for i := 0 to Count - 1 do
    b[i] := $55;
end;

begin
  if ParamStr(1) = 'twice' then
    Twice
  else if ParamStr(1) = 'stale' then
    Stale
  else if ParamStr(1) = 'wild' then
    FreeMem(Pointer(1)) { wild }
  else if ParamStr(1) = 'dispose' then
  begin
    r := PRecord($12345678);
    Dispose(r); { dispose }
  end
  else if ParamStr(1) = 'overrun' then
  begin
    Overrun(32);
    FreeMem(c); { overrun }
  end
  else if ParamStr(1) = 'folded' then
  begin
    if Tracing then
      FreeMem(Pointer(1)); { folded }
  end
  else
  begin
    GetMem(p, 8);
    Overrun(40);
    WriteLn(b^); { links }
  end;
end.
