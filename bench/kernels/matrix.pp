program matrix;
const Size = 400;
var a, b, c: array[0..Size - 1, 0..Size - 1] of LongInt;
procedure Multiply;
var i, j, k, sum: LongInt;
begin
  for i := 0 to Size - 1 do
    for j := 0 to Size - 1 do begin a[i, j] := i + j; b[i, j] := i - j end;
  for i := 0 to Size - 1 do
    for j := 0 to Size - 1 do
    begin
      sum := 0;
      for k := 0 to Size - 1 do sum := sum + a[i, k] * b[k, j];
      c[i, j] := sum;
    end;
end;
begin
  Multiply;
  WriteLn(c[17, 42]);
end.
