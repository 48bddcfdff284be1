// Checked indexing of long strings, and -CR's test of an object's type, stop the program with their errors.
// RUN: kvrarm -Tlinux -FE. -CR %s && qemu-arm checked_access | FileCheck %s
// RUN: for fault in ansi:201 empty:201 wide:201 object:219; do \
// RUN:   status=0; qemu-arm checked_access ${fault%%:*} > out 2>&1 || status=$?; test $status = ${fault#*:} || exit 1; \
// RUN:   grep -q "Runtime error ${fault#*:} at" out || exit 1; done
// CHECK: cew
// CHECK-NEXT: acted
{$mode objvlt}{$R+}
program checked_access;
type
  TBase = object constructor Init; procedure Act; virtual; end;
  TOther = object constructor Init; procedure Act; virtual; end;
  PBase = ^TBase;
constructor TBase.Init; begin end;
procedure TBase.Act; begin WriteLn('acted') end;
constructor TOther.Init; begin end;
procedure TOther.Act; begin end;
var
  a, empty: AnsiString; w, w2: WideString; i: LongInt; base: TBase; other: TOther; p: PBase; fault: ShortString;
begin
  a := 'abc'; w := 'wide'; w2 := w; i := 3;
  base.Init; other.Init; p := @base;
  WriteLn(a[i], w[i + 1], w2[1]);
  p^.Act;
  fault := ParamStr(1);
  if fault = 'ansi' then WriteLn(a[i + 1])
  else if fault = 'empty' then WriteLn(empty[1])
  else if fault = 'wide' then WriteLn(w[i + 2])
  else if fault = 'object' then begin p := PBase(@other); p^.Act end;
end.
