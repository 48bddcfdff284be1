program sieve;
const Limit = 200000;
var composite: array[0..Limit] of Boolean; pass, i, j, count: LongInt;
begin
  for pass := 1 to 200 do
  begin
    FillChar(composite, SizeOf(composite), 0);
    count := 0;
    for i := 2 to Limit do
      if not composite[i] then
      begin
        Inc(count);
        j := i + i;
        while j <= Limit do begin composite[j] := True; Inc(j, i) end;
      end;
  end;
  WriteLn(count);
end.
