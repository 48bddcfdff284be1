// Nested conditionals choose the same branches in every mode; constants count only in the object and Delphi modes.
// RUN: for mode in vlt objvlt delphi tp dovrin; do kvrarm -Tlinux -Cn -FE. -vi -dOUTSIDE -M$mode %s | grep -a 'User defined'; done > log
// RUN: sed 's/.*User defined: //' log | tr '\n' ' ' | sed 's/start/\n/g' | FileCheck --match-full-lines %s
// CHECK:      elseif inner hidden compared declared sized paren ifopt
// CHECK-NEXT: elseif inner hidden compared declared sized paren ifopt constants
// CHECK-NEXT: elseif inner hidden compared declared sized paren ifopt constants
// CHECK-NEXT: elseif inner hidden compared declared sized paren ifopt
// CHECK-NEXT: elseif inner hidden compared declared sized paren setc popped
program conditionals;
{$info start}{$macro on}{$define N := 3}{$define ALIAS := N}

{$if N = 1} {$info wrong}
{$elseif N > 2} {$info elseif}
  {$ifdef MISSING} {$if this is not evaluated} {$else} {$info wrong} {$endif} {$i missing.inc} {$unknown}
    an unclosed ' quote ends with its line,
    and none counts '{$endif}' in a string, (* {$endif} *) or behind // {$endif}
  {$else} {$info inner} {$endif}
{$elseif N = 3} {$info wrong}
{$else} {$info wrong}
{$endif}

{$ifdef OUTSIDE} {$undef OUTSIDE} {$ifndef OUTSIDE} {$info hidden} {$endif} {$endif}
{$if (ALIAS in [1, 3]) and not (10 < 9) and (defined(N) or (MISSING > 1)) and ($10 = 16)} {$info compared} {$endif}

type TRow = array[1..5] of Word;
const Limit = 10; Name = 'abc'; Every = [0..255]; Yes = True;
{$if declared(TRow) and not declared(Later)} {$info declared} {$endif}
{$if (sizeof(TRow) = 10) and (high(TRow) = 5)} {$info sized} {$endif}
var Later: Byte;

(*$define M := 1*) (*$if M = 1*) (*$info paren*) (*$else*) (*$info wrong**) (*$endif**)

{$ifdef VLT_DOVRIN}
  {$setc Flag := N > 2} {$setc Copy := Flag}
  {$ifc undefined Flag} {$info wrong} {$elifc Copy and true} {$info setc} {$elsec} {$info wrong} {$endc}
  {$R+} {$push} {$R-} {$pop}
  var afterPop: Byte;
  {$ifc option(R)} {$info popped} {$endc}
{$else}
  {$R+,I-} {$ifopt R+} {$ifopt I-} {$info ifopt} {$ifend} {$ifend}
{$endif}

{$if defined(VLT_OBJVLT) or defined(VLT_DELPHI)}
  {$if (Limit = 10) and (200 in Every) and Yes and (Name = ABC)} {$info constants} {$endif}
{$endif}

begin
end.
