// What only the Macintosh dialect has: four-character codes, "|" and "&", return, Leave, Cycle and New on classes.
// RUN: %run-everywhere %s -Mdovrin
program macintosh_expressions;

type TThing = object size: LongInt end;

function Noisy: Boolean;
begin
  Write('*'); return True;
end;

var code: LongWord; i: LongInt; thing: TThing;
begin
  code := 'abcd'; WriteLn(code, code = 'abcd', Ord(Pointer(5)));   // CHECK: 1633837924TRUE5
  {$B+} WriteLn(Noisy | Noisy, Noisy or Noisy, (code = 0) & Noisy);   // CHECK-NEXT: *TRUE**TRUEFALSE
  for i := 1 to 5 do
  begin
    if i = 2 then Cycle;
    if i = 4 then Leave;
    Write(i);
  end;
  New(thing); thing.size := 7; WriteLn(thing.size); Dispose(thing);   // CHECK-NEXT: {{^}}137
end.
