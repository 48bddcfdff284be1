// RUN: %run-everywhere %s
program wrap_around;
const Bits = Word(0) or ShortInt(-128); Above = QWord(2) > ShortInt(-1);
var b: Byte; s: ShortInt; c: Char; steps, count: LongInt; x: LongWord;
begin
  b := 255; Inc(b); WriteLn(b = 0);   // CHECK: TRUE
  s := -128; Dec(s); WriteLn(s);      // CHECK-NEXT: 127
  c := #250; steps := 0;
  repeat Inc(c); Inc(steps) until c = #0;
  WriteLn(steps);                     // CHECK-NEXT: 6
  x := $FFFFFFFF;                     { shifts in a row shift out all bits once they pass 31 }
  WriteLn(Word(x shl 16), ' ', x shr 20 shr 20, ' ', x shl 4 shl 3 shr 28);   // CHECK-NEXT: 0 0 15
  { a single shift takes its count modulo 32, in a constant as in a variable }
  x := 6; count := 32; b := 33;
  WriteLn(x shl 32, ' ', x shl count, ' ', x shr 33, ' ', x shr b, ' ', x shl (count + 31));   // CHECK-NEXT: 6 6 3 3 0
  { constants are brought to the operation's type before their bits are taken; an order is that of the numbers }
  WriteLn(Bits, ' ', Above, ' ', SmallInt(-24) xor Cardinal($FFFFFFFF));   // CHECK-NEXT: 65408 TRUE 23
  { a Cardinal counter runs up to the end of its type and stops there }
  count := 0; for x := High(Cardinal) - 2 to High(Cardinal) do Inc(count);
  for x := High(x) downto High(x) - 1 do Inc(count);
  WriteLn(count);                     // CHECK-NEXT: 5
end.
