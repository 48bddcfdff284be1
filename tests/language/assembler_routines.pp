// Whole routines in assembler, blocks inside Pascal, and routines that another object file provides.
// RUN: %run-everywhere %s
{$mode delphi}

function Difference(a, b: LongInt): LongInt;
asm
  sub r0, r0, r1
end;

// Inside the block, the routine's name is its address.
function Triangle(n: LongInt): LongInt; assembler;
asm
  stmfd sp!, {r4, lr}
  movs r4, r0
  beq .Ldone
  sub r0, r0, #1
  bl Triangle
  add r0, r0, r4
.Ldone:
  ldmfd sp!, {r4, lr}
end;

function Twice(n: LongInt): LongInt; cdecl; public name 'twice';
begin Result := 2 * n end;
function Imported(n: LongInt): LongInt; cdecl; external name 'twice';

// Calls are compiled before it turns out to be external.
function Announced(n: LongInt): LongInt; forward;
function Caller: LongInt; begin Result := Announced(4) end;
function Announced(n: LongInt): LongInt; external name 'twice';

procedure Clobber;
begin
  asm
    mov r4, #0
    mov r5, #0
    mov r6, #0
  end ['r4', 'R5', 'r6'];
end;

function Survivor(n: LongInt): LongInt;
var i: LongInt;
begin
  Result := 0;
  for i := 1 to n do begin Clobber; Inc(Result, i * n) end;
end;

begin
  WriteLn(Difference(9, 2), ' ', Triangle(4), ' ', Imported(21), ' ', Caller, ' ', Survivor(3));   // CHECK: 7 10 42 8 18
end.
