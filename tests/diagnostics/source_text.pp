// Faulty tokens, directives, conditionals and macros.
// RUN: %diagnose %s

//--- directives.pp
{$mode objvlt}
{$mode delphi}              // expect: mode_switch_not_allowed
{$codepage klingon}         // expect: unknown_code_page
program directives;
var v: Byte;
{$E+}                       // expect: misplaced_global_switch
{$includepath inc}          // expect: misplaced_global_switch
{$foo}                      // expect: illegal_directive "$FOO"
{$foo}                      // expect-not: illegal_directive
{$ifc 1}                    // expect: illegal_directive "$IFC"
{$H ON}                     // expect: illegal_directive
{$H+}{$ifopt H-}{$error ignored}{$endif}
{$R+,}                      // expect: illegal_directive
{$F+}                       // expect: ignored_switch
{$U+}                       // expect: unsupported_switch
{$rangechecks +}            // expect: wrong_switch_toggle
{$checkpointer maybe}       // expect: wrong_switch_toggle_default
{$packrecords 3}            // expect: illegal_record_alignment "3"
{$packenum 8}               // expect: illegal_enum_size
{$packset 16}               // expect: illegal_set_packing
{$asmmode intel}            // expect: illegal_asm_style
{$calling collect}          // expect: unknown_routine_directive
{$interfaces soap}          // expect: illegal_interface_type
{$maxfpuregisters 9}        // expect: illegal_fpu_register_limit
{$minfpconstprec 16}        // expect: illegal_float_precision
{$optimization magic}       // expect: illegal_optimization
{$warn symbol_platform no}  // expect: illegal_warn_state
{$apptype gui}              // expect: apptype_unsupported
{$imagebase $10000}         // expect: image_base_unsupported
{$message warn 'it''s'}     // expect: user_warning "it's"
{$message 'plain'}          // expect: user_note
{$message bogus x}          // expect: illegal_directive
{$warnings off}{$warning x} // expect-not: user_warning
{$warnings on}
//$R+                       // expect: switch_in_line_comment
{ one { two } }             // expect: comment_level "2"
{$define X := 1}            // expect: macro_support_off
const a = #70000;           // expect: illegal_char_constant
{$stop here}                // expect: user_fatal "here"

//--- conditions.pp -Mobjvlt
{$macro on}{$define N := 2}{$define EMPTY}
{$if N = 2 * 2}{$endif}     // expect: conditional_syntax_error
{$if N > 1.5}{$endif}       // expect: conditional_evaluation_error
{$if X > 2}{$endif}         // expect: conditional_type_mismatch
{$if N}{$endif}             // expect: conditional_type_mismatch "BOOLEAN"
{$if 1 in 2}{$endif}        // expect: conditional_type_mismatch conditional_syntax_error
{$if EMPTY = EMPTY}{$endif} // expect: macro_has_no_value
{$if sizeof(X) = 1}{$endif} // expect: identifier_not_found
{$ifdef}{$endif}            // expect: conditional_evaluation_error
{$endif}                    // expect: endif_without_if
{$ifdef N}{$elseif 1}{$endif}       // expect: endif_without_if
{$define begin := end}      // expect: keyword_cannot_be_macro
procedure P(a: array of Byte);
begin
  {$if sizeof(a) = 1}{$endif}       // expect: type_mismatch
end;
{$define X := 1 + X}        // expect: macro_too_deep identifier_not_found
var v: Byte;
begin
  v := X;
{$ifdef MISSING}            // expect-anywhere: endif_expected "$IFDEF MISSING" unexpected_end_of_file

//--- macintosh.pp -Mdovrin
{$pop}                      // expect: pop_without_push
{$ifc MISSING = MISSING}{$endc}     // expect: macro_not_defined
{$setc F 1}                 // expect: conditional_syntax_error
{$U-}                       // expect: illegal_switch
const octal = &17;          // expect: illegal_expression token_expected

//--- open_string.pp
const s = 'no end           // expect: string_exceeds_line
//--- exponent.pp
const r = 1.5e ;            // expect: illegal_character
//--- binary.pp -Mtp
const b = %101;             // expect: illegal_character "'%'"
//--- missing_include.pp
{$i nowhere}                // expect: cannot_open_include "nowhere"
