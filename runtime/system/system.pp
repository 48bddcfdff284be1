{ The unit that every module uses: the standard declarations, and the routines that generated code calls.

  The compiler finds its helpers in two ways. Those declared `compilerproc` it looks up by name; such a routine
  vanishes from Pascal's view once its body has been read, so the work is done by ordinary routines and the helper
  only forwards. The others it calls by an upper-case assembler name, given here with `public name`.

  A helper exists only from its body onwards. The topics below therefore come in order of need: nothing may divide
  before integers.inc, compute with reals before soft_floats.inc or assign a string before strings.inc. }

{$mode objvlt}
{$implicitexceptions off}
{$inline on}
{$I-,Q-,R-,S-}
{$W+} { for the report of a run-time error, errors.inc }

unit system;

interface

{$I types.inc}
{$I intrinsics.inc}
{$I routines.inc}
{$I helpers.inc}

implementation

{$I errors.inc}
{$I integers.inc}
{$I memory.inc}
{$I platform_contract.inc}
{$I platform.inc}
{$I heap.inc}
{$I sets.inc}

{$I unpacked_reals.inc}
{$I soft_floats.inc}
{$I real_functions.inc}
{$I random.inc}

{$I string_storage.inc}
{$I strings.inc}
{$I string_conversions.inc}
{$I unicode_strings.inc}

{$I managed.inc}
{$I dynamic_arrays.inc}
{$I objects.inc}
{$I interfaces.inc}
{$I exceptions.inc}

{$I decimals.inc}
{$I str.inc}
{$I val.inc}
{$I files.inc}
{$I text_files.inc}
{$I text_write.inc}
{$I text_read.inc}

{$I variant_values.inc}
{$I variant_operators.inc}
{$I variant_arrays.inc}
{$I lifecycle.inc}

initialization
  StartSystem;
finalization
  FlushStandardFiles;
end.
