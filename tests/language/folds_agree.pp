// Folds that must give what the generated code gives: each line prints a folded form and the same operation on
// variables. The exact arithmetic of constants alone (High(LongInt) + 1 is 2147483648) is not among them.
// RUN: %run-everywhere %s
{$mode objvlt}
program folds_agree;

var
  s: ShortInt; b: Byte; si: SmallInt; w: Word; l: LongInt; c: Cardinal; i: Int64; q: QWord;
  one, p0, p1: LongInt; x: Double; f: Single;

procedure Shifts;
begin
  // A value of up to 32 bits is shifted in 32 bits, by the count modulo the width.
  l := -5; s := -1; one := 1;
  WriteLn(LongInt(-5) shr 1, ' ', l shr 1, ' ', SizeOf(LongInt(-5) shr 1), ' ', ShortInt(-1) shr 1, ' ', s shr 1);
  // CHECK: 2147483645 2147483645 4 2147483647 2147483647
  WriteLn(ShortInt(-128) shr ShortInt(-1), ' ', ShortInt(-128) shr -one, ' ', LongInt(-2147483648) shr 255, ' ',
          Byte(127) shr Byte(32), ' ', Int64(-5) shr 64);
  // CHECK-NEXT: 1 1 1 127 -5
  WriteLn(ShortInt(-5) shl ShortInt(-1), ' ', ShortInt(-5) shl -one, ' ', Word(5) shl SmallInt(32767));
  // CHECK-NEXT: -2147483648 -2147483648 2147483648
  // A shift left by 0..63 stays exact.
  WriteLn(1 shl 32, ' ', LongInt(-128) shl 32, ' ', QWord(1) shl 63);
  // CHECK-NEXT: 4294967296 -549755813888 9223372036854775808
end;

procedure BitOperations;
begin
  b := 0; w := 0; q := 0; s := -128;
  WriteLn(ShortInt(-128) or Byte(0), ' ', ShortInt(-128) or b, ' ', SmallInt(-1) or Word(0), ' ', SmallInt(-1) or w, ' ',
          ShortInt(-1) xor Byte(0), ' ', s and Byte(255));
  // CHECK-NEXT: -128 -128 -1 -1 -1 128
  WriteLn(QWord(0) or QWord($FFFFFFFFFFFFFFFF), ' ', q or QWord($FFFFFFFFFFFFFFFF), ' ', LongInt(-1) xor QWord(0), ' ',
          QWord(1) xor ShortInt(-128));
  // CHECK-NEXT: 18446744073709551615 18446744073709551615 18446744073709551615 18446744073709551489
end;

procedure SimplifiedVariables;
begin
  p0 := 5; p1 := 7;
  // (p0 mod 1) and 1023 is a LongInt 0, and no Byte: the labels stay apart.
  case (p0 mod 1) and 1023 of
    674: WriteLn('674');
    930: WriteLn('930');
  else
    WriteLn('neither', ' ', SizeOf((p0 mod 1) and 1023), ' ', SizeOf(p0 * 0), ' ', p1 * 0 - 1);
  end;
  // CHECK-NEXT: neither 4 4 -1
  q := QWord(not QWord(p1 mod 1)) * QWord(256);
  WriteLn(q, ' ', not (p0 * 0), ' ', Byte(p0 * 0) - 1);
  // CHECK-NEXT: 18446744073709551360 -1 -1
end;

procedure ComparisonsWithQWord;
begin
  // The answer is the mathematical one, folded and at run time.
  i := 0; q := $FFFFFFFFFFFFFFFF; s := -1;
  WriteLn(Int64(0) < QWord($FFFFFFFFFFFFFFFF), ' ', i < q, ' ', i < QWord($FFFFFFFFFFFFFFFF), ' ', Int64(0) < q);
  // CHECK-NEXT: TRUE TRUE TRUE TRUE
  WriteLn(ShortInt(-1) = QWord($FFFFFFFFFFFFFFFF), ' ', s = q, ' ', q > s, ' ', s <= q, ' ', q <> s);
  // CHECK-NEXT: FALSE FALSE TRUE TRUE TRUE
  i := High(Int64); q := $8000000000000000;
  WriteLn(High(Int64) < QWord($8000000000000000), ' ', i < q, ' ', q > i, ' ', i >= q);
  // CHECK-NEXT: TRUE TRUE TRUE FALSE
  s := -5; q := 0;
  WriteLn(s < QWord(0), ' ', QWord(0) <= s, ' ', ShortInt(-5) < q, ' ', s < q);
  // CHECK-NEXT: TRUE FALSE TRUE TRUE
end;

procedure SingleCasts;
begin
  x := 0.1; f := x;
  WriteLn(Single(0.1) = 0.1, ' ', f = 0.1, ' ', Single(0.1) = f);
  // CHECK-NEXT: FALSE FALSE TRUE
  x := 1e300; f := x;
  WriteLn(Single(1e300), ' ', f, ' ', Single(3.4e38) + Single(1e38), ' ', -Single(1e300));
  // CHECK-NEXT: +Inf +Inf +Inf -Inf
  x := 16777217.0; f := x;
  WriteLn(Trunc(Single(16777217.0)), ' ', Trunc(f), ' ', Single(16777217.0) + Single(1.0));
  // CHECK-NEXT: 16777216 16777216 1.67772160E+07
end;

procedure Show(const Elements: array of const);
var
  k: LongInt;
begin
  for k := 0 to High(Elements) do
    case Elements[k].VType of
      vtInteger: Write(' Integer ', Elements[k].VInteger);
      vtInt64: Write(' Int64 ', Elements[k].VInt64^);
    else
      Write(' type ', Elements[k].VType);
    end;
  WriteLn;
end;

procedure ArrayOfConst;
begin
  // A LongWord above High(LongInt) keeps its value.
  c := 4000000000;
  Show([c, 3000000000, Cardinal(7), 5]);
  // CHECK-NEXT: Int64 4000000000 Int64 3000000000 Integer 7 Integer 5
end;

procedure TruncAndRound;
const
  Lowest = Trunc(-9223372036854775808.0);
begin
  x := -9223372036854775808.0;
  WriteLn(Lowest, ' ', Round(-9223372036854775808.0), ' ', Trunc(x), ' ', Round(-9223372036854775807.0));
  // CHECK-NEXT: -9223372036854775808 -9223372036854775808 -9223372036854775808 -9223372036854775808
  WriteLn(-QWord(9223372036854775808));
  // CHECK-NEXT: -9223372036854775808
  // Times the QWord of all bits set, 1 is no overflow, although -1 would be one.
  {$Q+} q := 1; WriteLn(q * QWord($FFFFFFFFFFFFFFFF), ' ', QWord($FFFFFFFFFFFFFFFF) * q); {$Q-}
  // CHECK-NEXT: 18446744073709551615 18446744073709551615
end;

begin
  Shifts; BitOperations; SimplifiedVariables; ComparisonsWithQWord; SingleCasts; ArrayOfConst; TruncAndRound;
end.
