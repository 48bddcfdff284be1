// A variable that is read before it is written, found while checking types or by the data-flow analysis.
// RUN: %diagnose %s
//--- checked.pp
program checked;
{$mode objvlt}
procedure Change(var n: LongInt); begin end;
procedure Produce(out n: LongInt); begin n := 0 end;
function Run(out given: LongInt): LongInt;
var a, b, c: LongInt; list: array[0..1] of LongInt;
begin
  WriteLn(a);          // expect: uninitialized_local "a"
  WriteLn(a);          // expect-not: uninitialized_local
  Change(b);           // expect: uninitialized_local_hint "b"
  Produce(c);          // expect-not: uninitialized_local_hint
  list[c] := b;        // expect-not: uninitialized_local
  WriteLn(given);      // expect: uninitialized_variable "given"
  Result := Result + 1 // expect: uninitialized_result
end;
begin
end.
//--- flowing.pp -OoDFA
program flowing;
{$mode objvlt}
function Branches(flag: Boolean): LongInt;
var always, sometimes, counted: LongInt;
begin
  if flag then always := 1 else always := 2;    // expect-not: uninitialized_local
  if flag then sometimes := 1;
  while flag do counted := counted + 1;         // expect: uninitialized_local "counted"
  Result := always + sometimes                  // expect: uninitialized_local "sometimes"
end;
function Early(flag: Boolean): LongInt;
begin
  if flag then Exit;                            // expect-anywhere: uninitialized_result
  Result := 1
end;
function Late(flag: Boolean): LongInt;
var later: LongInt;
begin
  if flag then later := later + 1;              // expect: uninitialized_local "later"
  Result := later                               // expect-not: uninitialized_local
end;
procedure Guarded;
begin
  try Early(True) finally end
end;
begin
end.
