// Move and FillChar at every alignment, length and overlap, against byte loops.
// RUN: %run-everywhere %s
program block_moves;
var
  actual, wanted, before: array[0..47] of Byte;
  from, dest, count, i, faults: LongInt;
procedure Compare;
begin
  for i := 0 to High(actual) do
    if actual[i] <> wanted[i] then Inc(faults);
  actual := before; wanted := before;
end;
begin
  for i := 0 to High(before) do before[i] := i;
  actual := before; wanted := before;
  for dest := 0 to 11 do
    for count := -1 to 21 do
    begin
      FillChar(actual[dest], count, 200);
      for i := 0 to count - 1 do wanted[dest + i] := 200;
      Compare;
      for from := 2 to 8 do
      begin
        Move(actual[from], actual[dest], count);
        for i := 0 to count - 1 do wanted[dest + i] := before[from + i];
        Compare;
      end;
    end;
  WriteLn(faults, ' faults');   // CHECK: {{^}}0 faults
end.
