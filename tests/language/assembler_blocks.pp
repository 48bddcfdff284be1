// The operand forms, labels and data directives of asm blocks.
// RUN: %run-everywhere %s
// Position-independent code loads literals as any other code does.
// RUN: %run-everywhere %s --only linux-O2 -Cg
{$mode objvlt}
program assembler_blocks;
type
  TPair = record first: Byte; second: LongInt; end;
  PPair = ^TPair;
  TBox = class first, f2: LongInt; end; // f2 also names an FPA register

var shared: LongInt;

// Parameters and locals are reached through the frame, whatever registers the block saves itself.
function Sum(a, b: LongInt): LongInt;
var local: LongInt;
begin
  local := 100;
  asm
    stmfd sp!, {r4-r6, lr}
    ldr r4, a
    ldr r5, b
    ldr r6, local
    add r4, r4, r5
    add r4, r4, r6
    orr r4, r4, #1|2
    str r4, local
    ldmfd sp!, {r4-r6, lr}
  end;
  Result := local;
end;

function Fields(p: PPair): LongInt;
var pair: TPair;
begin
  pair.second := 7;
  asm
    ldr r0, p
    ldr r1, [r0, #TPair.second]
    ldr r2, pair.second
    add r1, r1, r2
    str r1, pair.second
  end;
  Result := pair.second;
end;

function BoxField(box: TBox): LongInt; assembler;
asm
  ldr r0, [r0, #TBox.f2]
end;

// Local labels, data in the code and constant expressions.
function Constants: LongInt; assembler; nostackframe;
asm
  ldr r0, .Lvalue
  add r0, r0, #100-8>>1
  add r0, r0, #(8|2)*(1&3)
  add r0, r0, #(-2)*(-3)
  b .Ldone
.Lvalue:
  .long 1000
.Ldone:
end;

function Text: PChar; assembler; nostackframe;
asm
  ldr r0, .Laddress
  mov pc, lr
.Laddress:
  .long .Ltext
.Ltext:
  .ascii "a\"b\101\x42"
  .asciz "\0"
  .byte 9, 255
  .asciz "01234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
  .tfloat 0d1.5
  .balign 4
end;

// A global that only a data directive names must not be kept in a register by the main program.
function AddShared(n: LongInt): LongInt; assembler;
asm
  ldr r1, .Lshared
  ldr r2, [r1]
  add r0, r0, r2
  str r0, [r1]
  b .Lback
.Lshared:
  .long shared
.Lback:
end;

// A move of a register onto itself is the no-operation that keeps the jump table one word behind the computed jump.
function Pick(n: LongInt): LongInt;
var chosen: LongInt;
begin
  asm
    ldr r1, n
    add r15, r15, r1, lsl #2
    mov r0, r0
    b .Lcase0
    b .Lcase1
    b .Lcase2
  .Lcase0:
    mov r0, #10
    b .Lpicked
  .Lcase1:
    mov r0, #11
    b .Lpicked
  .Lcase2:
    mov r0, #12
  .Lpicked:
    str r0, chosen
  end;
  Pick := chosen;
end;

// A character is a value as wide as the directive's others.
function Characters: PByte; assembler; nostackframe;
asm
  ldr r0, .Lcharacters
  mov pc, lr
.Lcharacters:
  .long .Lbytes
.Lbytes:
  .long 'A'
  .word 'B', 1
  .byte 'C', 2
end;

// Shifted registers, as second operands and as indices.
function Shifted(a, b: LongInt): LongInt; assembler; nostackframe;
asm
  cmp r0, r1, lsr #1
  mvnne r0, r1, lsr #3
  moveq r0, r1, ror #31
  add r0, r1, lsl #1
end;

function Indexed(p: PLongInt; i: LongInt): LongInt; assembler; nostackframe;
asm
  ldr r2, [r0, r1, lsl #2]
  ldr r3, [r0, -r1]
  add r2, r2, r3
  ldr r3, [r0], +r1, asr #1
  add r0, r2, r3
end;

// A condition between the opcode and the size, as the compiler writes them: STRHI is STR on HI, LDRHIB a byte on HI.
function Conditional(p: PLongInt; n: LongInt): LongInt; assembler; nostackframe;
asm
  mov r2, #0
  cmp r1, #5
  strhi r1, [r0]
  ldrhib r2, [r0]
  ldrlsh r2, [r0]
  mov r0, r2
end;

// The condition behind the size, as the opcode names it: the GNU road writes LDRHISB and LDRLSB.
function Unified(p: PLongInt; n: LongInt): LongInt; assembler; nostackframe;
asm
  mov r2, #0
  cmp r1, #5
  ldrsbhi r2, [r0]
  ldrbls r2, [r0]
  mov r0, r2
end;

var pair: TPair; t: PChar; i: Integer; box: TBox; bytes: PByte; words: array[0..7] of LongInt;
begin
  WriteLn(Sum(4, 8));                      // CHECK: 115
  pair.second := 30;
  WriteLn(Fields(@pair));                  // CHECK-NEXT: 37
  box := TBox.Create; box.f2 := 42;
  WriteLn(BoxField(box));                  // CHECK-NEXT: 42
  box.Free;
  WriteLn(Constants);                      // CHECK-NEXT: 1112
  t := Text;
  for i := 0 to 7 do Write(Ord(t[i]), ' ');
  WriteLn;                                 // CHECK-NEXT: 97 34 98 65 66 0 0 9
  // A long string keeps all its characters and its terminator, and the extended 1.5 follows.
  i := 9;
  while t[i] <> #0 do Inc(i);
  WriteLn(i - 9, ' ', t[i - 1], ' ', Ord(t[i + 8]), ' ', Ord(t[i + 9]), ' ', Ord(t[i + 10])); // CHECK-NEXT: 260 9 192 255 63
  shared := 5; AddShared(6);
  WriteLn(AddShared(1));                   // CHECK-NEXT: 12
  WriteLn(Pick(0), ' ', Pick(1), ' ', Pick(2)); // CHECK-NEXT: 10 11 12
  bytes := Characters;
  for i := 0 to 9 do Write(bytes[i], ' ');
  WriteLn;                                 // CHECK-NEXT: 65 0 0 0 66 0 1 0 67 2
  WriteLn(Shifted(5, 12), ' ', Shifted(6, 12)); // CHECK-NEXT: 22 48
  for i := 0 to 7 do words[i] := 1 shl i;
  WriteLn(Indexed(@words[2], 4));          // CHECK-NEXT: 70
  words[0] := $1234ABCD; words[1] := $17FFF;
  WriteLn(Conditional(@words[0], 300), ' ', Conditional(@words[1], 2), ' ', words[0]); // CHECK-NEXT: 44 32767 300
  words[2] := $FF;
  WriteLn(Unified(@words[2], 9), ' ', Unified(@words[2], 1)); // CHECK-NEXT: -1 255
end.
