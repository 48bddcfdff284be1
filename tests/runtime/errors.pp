// Each run-time error is reported, lets the finalisers run, and becomes the exit code. The argument picks the fault.
// The address is in the user's code, also for the errors that the library raises deep inside: with line information,
// addr2line names the line of the fault. The address of an error raised by a call is where the call returns to, so
// the byte before it is asked; a fault and a raise give their own instruction's, and a fault inside the library
// (1216) that of the call which led there. A call that the parser builds once it has read the next token keeps its
// own line (1203).
// RUN: split-file %s files && cd files
// RUN: for options in -gw "-gw -O2"; do kvrarm -Tlinux -Sa $options faults.pp > /dev/null || exit 1; \
// RUN:   for code in 2 200 201 202 203 204 207 210 211 215 216 217 219 220 221 222 227 1200 1201 1203 1216; do \
// RUN:     status=0; qemu-arm faults $code > out 2>&1 || status=$?; test $status = $((code % 1000)) || exit 1; \
// RUN:     FileCheck %s -DCODE=$((code % 1000)) < out || exit 1; \
// RUN:     address=$(sed -n 's/^Runtime error .* at \$//p' out); \
// RUN:     case $code in 216|217|1216) before=0;; *) before=1;; esac; \
// RUN:     line=$(arm-linux-gnueabi-addr2line -e faults $(printf '%x' $((0x$address - before)))); \
// RUN:     test "${line##*/}" = "faults.pp:$(grep -n -m1 -E "(^| )$code: " faults.pp | cut -d: -f1)" || \
// RUN:       { echo "$options $code: $line"; exit 1; }; done; done
// CHECK: before
// CHECK: Runtime error [[CODE]] at ${{[0-9A-F]+}}
// CHECK-NEXT: finalised

//--- last.pp
unit last;
interface
implementation
finalization
  WriteLn('finalised');
end.

//--- faults.pp
{$mode objvlt}{$Q+,R+,S+}
program faults;
uses last, variants;
type
  TAbstract = class procedure Missing; virtual; abstract; end;
  TPlain = object constructor Init; procedure Act; virtual; end;
constructor TPlain.Init; begin end;
procedure TPlain.Act; begin end;
function Deep(n: LongInt): LongInt; begin Result := Deep(n + 1) + 1 end;  { 202: the check is made in here }
var code, bad, zero: LongInt; big, big0: Int64; intf: IUnknown; a: array of Byte; p: Pointer; plain: TPlain; t: Text; v: Variant; o: TObject;
begin
  Val(ParamStr(ParamCount), code, bad);
  WriteLn('before');
  o := TObject.Create;
  case code of
    2: begin Assign(t, 'missing'); Reset(t) end;
    200: WriteLn(code div zero);
    201: WriteLn(a[0]);
    202: Deep(0);
    203: repeat GetMem(p, 1 shl 30) until False;
    204: begin GetMem(p, 10); FreeMem(p); FreeMem(p) end;
    207: WriteLn(Trunc(code * 1e30));
    210: plain.Act;
    211: TAbstract.Create.Missing;
    215: WriteLn(Int64(code) * High(Int64));
    216: PByte(p)^ := 1;
    217: raise o;
    219: (o as TAbstract).Missing;
    220: begin v := 'x'; code := v end;
    221: v := v + Variant(intf);
    222: v.Anything;
    1200: WriteLn(big mod big0);
    1201: begin v := a; WriteLn(v[code]) end;
    1216: Move(p^, code, 4);
    1203: if code > 0 then SetLength(a, $7FFFFFF0)  { and the token after the call stands on a later line }
      else a := nil;
    227: Assert(zero > 0, 'no');
  end;
end.
