program sort;
const Count = 1000000;
var data: array[0..Count - 1] of LongInt; seed, n: LongInt;
procedure QuickSort(first, last: LongInt);
var i, j, pivot, held: LongInt;
begin
  i := first; j := last; pivot := data[(first + last) shr 1];
  while i <= j do
  begin
    while data[i] < pivot do Inc(i);
    while data[j] > pivot do Dec(j);
    if i <= j then begin held := data[i]; data[i] := data[j]; data[j] := held; Inc(i); Dec(j) end;
  end;
  if first < j then QuickSort(first, j);
  if i < last then QuickSort(i, last);
end;
begin
  for n := 0 to Count - 1 do begin seed := seed * 1664525 + 1013904223; data[n] := seed end;
  QuickSort(0, Count - 1);
  WriteLn(data[Count div 2]);
end.
