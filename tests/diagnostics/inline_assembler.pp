// Faulty asm blocks: tokens, expressions, operands, data directives and labels.
// RUN: %diagnose %s
// RUN: %diagnose %s -Twince -Apecoffwince
// RUN: %diagnose %s -O2

//--- tokens.pp
procedure Tokens; assembler; nostackframe;
asm
  .long 0x100000000          // expect: asm_bad_hexadecimal
  .ascii "\q"                // expect: asm_escape_ignored "q"
  .xyz                       // expect: asm_not_directive_or_local_symbol ".xyz" asm_unknown_opcode
  bogus r0, r1               // expect: asm_unknown_opcode "bogus" asm_syntax_error
  .double 0d1                // expect: asm_invalid_float_constant
end;
begin end.

//--- expressions.pp
type TPair = record first, second: LongInt; end;
var g, h: LongInt;
procedure Expressions; assembler; nostackframe;
asm
  mov r0, #(1+2              // expect: asm_illegal_expression
  mov r0, #(1|2)             // expect-not: asm_illegal_expression
  mov r0, #7/0               // expect: asm_division_by_zero
  mov r0, #                  // expect: asm_invalid_constant_expression
  cmp r0, r1, lsl #          // expect: asm_invalid_constant_expression
  ldr r0, [r1, #]            // expect: asm_invalid_constant_expression
  .long g+h                  // expect: asm_multiple_relocatable_symbols
  .long 4-g                  // expect: asm_relocatable_only_added
  .long g*2                  // expect: asm_relocatable_only_added
  mov r0, #TYPE              // expect: asm_type_without_identifier
  mov r0, #TPair.third       // expect: asm_bad_record_offset
  .long missing              // expect: unknown_identifier "MISSING"
end;
begin end.

//--- data.pp
var g: LongInt;
procedure Data; assembler; nostackframe;
asm
  .byte 300                  // expect: asm_constant_out_of_bounds
  .byte -1, 255              // expect-not: asm_constant_out_of_bounds
  .word 65536                // expect: asm_constant_out_of_bounds
  .byte "ab"                 // expect: asm_string_not_allowed
  .word g                    // expect: asm_32bit_address_constant
  .single x                  // expect: asm_invalid_float_expression
  .ascii 1                   // expect: asm_invalid_string_expression
  .align 4                   // expect: asm_align_is_target_specific
  .balign 64                 // expect: asm_constant_out_of_bounds
  .p2align 6                 // expect: asm_constant_out_of_bounds
.L1:
.L1:                         // expect: asm_duplicate_local_symbol ".L1"
  b .L2
  .data
end;                         // expect: asm_unknown_label ".L2" asm_not_back_in_text_section
begin end.

//--- operands.pp
procedure Outer;
var x: LongInt;
  procedure Inner;
  begin
    asm
      ldr r0, x              // expect: asm_symbol_unreachable "X"
    end;
  end;
  procedure Bare; assembler; nostackframe;
  asm
    ldr r0, x                // expect-not: asm_symbol_unreachable
  end;
begin x := 1; Inner; Bare end;
procedure Plain;
begin
  asm
    ldr r0, __RESULT         // expect: asm_procedure_has_no_result asm_operand_syntax_error
    ldr r0, __SELF           // expect: asm_self_outside_method
    ldr r0, __OLDEBP         // expect: asm_oldebp_outside_nested
    add r0, r1, r2, r3       // expect: asm_shifter_syntax_error
  end;
end;
begin end.

//--- register_parameters.pp
// The parameters of an assembler routine stay in the registers that they come in, and a register is no address.
function Pick(x, y: LongInt): LongInt; assembler; nostackframe;
asm
  ldr r2, x                  // expect: invalid_opcode_and_operands "[ldr reg32,reg32]"
  str r2, y                  // expect: invalid_opcode_and_operands "[str reg32,reg32]"
  mov r2, x                  // expect-not: invalid_opcode_and_operands
  mov pc, lr
end;
begin end.

//--- frames.pp -Mdelphi
// An assembler routine without locals of its own keeps the frame of its caller, unless its arguments need a frame.
procedure Outer;
var x: LongInt;
  procedure Frameless(a: LongInt); assembler;
  asm
    ldr r0, x                // expect-not: asm_symbol_unreachable
  end;
  procedure StackArguments(a, b, c, d: LongInt); assembler;
  asm
    ldr r0, x                // expect: asm_symbol_unreachable "X"
  end;
begin x := 1; Frameless(1); StackArguments(1, 2, 3, 4) end;
begin end.

//--- operand_counts.pp
// An instruction is refused at its line before any pass looks for an operand that it lacks.
function Twice(a: LongInt): LongInt; inline;
begin
  asm
    ldr r0, a
    mul r0                   // expect: asm_too_few_operands "mul"
    smull r0, r1             // expect: asm_too_few_operands "smull"
    cmp r0, r1, lsl #2, r3   // expect: asm_too_many_operands
    mul r0, r0               // expect-not: asm_too_few_operands
  end;
  Twice := a;
end;
begin WriteLn(Twice(3)) end.

//--- globals.pp
// A load reaches only what lies near itself in the code.
var g: LongInt;
procedure Other; begin end;
procedure Load;
begin
  asm
    ldr r0, g                // expect: invalid_opcode_and_operands "[ldr reg32,mem32]"
    ldr r1, Other            // expect: invalid_opcode_and_operands
    bl Other                 // expect-not: invalid_opcode_and_operands
    str r0, g+4              // expect: invalid_opcode_and_operands "[str reg32,mem32]"
    ldr r0, .Lnear           // expect-not: invalid_opcode_and_operands
    b .Lafter
  .Lnear:
    .long g
  .Lafter:
  end;
end;
begin Load end.
