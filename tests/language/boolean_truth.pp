// Any value other than 0 of a boolean type is True in a comparison, folded and at run time, with either evaluation.
// RUN: %run-everywhere %s
program boolean_truth;
var
  b: ByteBool; w: WordBool; l: LongBool; q: QWordBool; t, f: Boolean; x: Byte;
begin
  b := ByteBool(255); w := WordBool(2); l := LongBool(-1); q := QWordBool(High(Int64)); t := True; f := False;
  x := 255;
  WriteLn(True = b, ' ', b = True, ' ', t = b, ' ', w = True, ' ', l = t, ' ', b = w, ' ', q = l, ' ', b <> True);
  // CHECK: TRUE TRUE TRUE TRUE TRUE TRUE TRUE FALSE
  WriteLn(True = ByteBool(x), ' ', False < b, ' ', b > t, ' ', f = w, ' ', b >= t, ' ', (x > 3) = b);
  // CHECK-NEXT: TRUE TRUE FALSE FALSE TRUE TRUE
  {$B+}
  WriteLn(True = b, ' ', b = True, ' ', t = b, ' ', True = ByteBool(255), ' ', WordBool(2) <> LongBool(3));
  // CHECK-NEXT: TRUE TRUE TRUE TRUE FALSE
end.
