// RUN: %run-everywhere %s
program wrap_around;
var b: Byte; s: ShortInt; c: Char; steps: LongInt;
begin
  b := 255; Inc(b); WriteLn(b = 0);   // CHECK: TRUE
  s := -128; Dec(s); WriteLn(s);      // CHECK-NEXT: 127
  c := #250; steps := 0;
  repeat Inc(c); Inc(steps) until c = #0;
  WriteLn(steps);                     // CHECK-NEXT: 6
end.
