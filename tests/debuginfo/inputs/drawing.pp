// Calls into the unit Shapes, and has variables of its types.
{$mode objvlt}
program Drawing;
uses Shapes;
var
  Crate: TBox;
  Spot: TPoint;
begin
  Crate := TBox.Create;
  Crate.Width := 6; Crate.Height := 7; Crate.Origin.X := 1;
  Spot.X := 3;
  WriteLn(Measure(Crate, 2, Spot));
end.
