// RUN: %run-everywhere %s
// The sign of a zero survives negation and the functions that are odd at zero, on variables and on constants.
program signed_zero;
var
  Plus, Minus: Double;
  Small: Single;
begin
  Plus := 0.0;
  Minus := -0.0;
  Small := 0.0;
  WriteLn(-Plus, ' ', -Small, ' ', -(-Plus));
  // CHECK: -0.0000000000000000E+000 -0.00000000E+00 0.0000000000000000E+000
  WriteLn(Sin(Minus), ' ', ArcTan(Minus), ' ', Sin(Plus), ' ', ArcTan(Plus));
  // CHECK-NEXT: -0.0000000000000000E+000 -0.0000000000000000E+000 0.0000000000000000E+000 0.0000000000000000E+000
  WriteLn(Double(-0.0), ' ', Sin(Double(-0.0)), ' ', ArcTan(Double(-0.0)), ' ', 1 / -Plus < 0);
  // CHECK-NEXT: -0.0000000000000000E+000 -0.0000000000000000E+000 -0.0000000000000000E+000 TRUE
end.
