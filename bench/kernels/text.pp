program text_building;
var built, number: AnsiString; i: LongInt;
begin
  for i := 1 to 300000 do
  begin
    Str(i, number);
    built := built + number + ',';
  end;
  WriteLn(Length(built));
end.
