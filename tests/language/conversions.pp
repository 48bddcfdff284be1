// Conversions that need code of their own: characters and their arrays, booleans, dynamic arrays, variants, operators.
// RUN: %run-everywhere %s
{$mode objvlt}
program conversions;

type
  TColour = (red, green, blue);
  TBoxed = record value: LongInt end;
  IThing = interface ['{0000002A-2222-3333-4444-555555555555}'] end;

operator := (Value: LongInt): TBoxed; begin Result.value := Value end;

operator ** (Base, Exponent: LongInt): LongInt;
begin
  if Exponent = 0 then Result := 1 else Result := Base * Base ** (Exponent - 1);
end;

var
  c: Char = 'x'; one: array[0..0] of Char; three: array[1..3] of Char; wides: array[0..3] of WideChar;
  s: ShortString; w: WideString; p: PChar; pw: PWideChar;
  truth: Boolean; word_truth: WordBool; long_truth: LongBool; big: Int64 = $100000000;
  number: LongInt = 300; small: ShortInt = -128;
  fixed: array[0..2] of LongInt = (10, 20, 30); list: array of LongInt; v: Variant; colour: TColour;
  boxed: TBoxed; guid: TGuid;

begin
  one := c; three := c; Write(one, Ord(three[2]), ' ');
  three := 'abcdef'; s := three; wides := 'ab'; w := wides; WriteLn(s, ' ', w, Length(w));   // CHECK: x0 abc ab2
  p := 'c'; pw := 'hi'; w := pw; s := c; WriteLn(p, w, Length(pw), s, Length(s));            // CHECK-NEXT: chi2x1

  long_truth := LongBool(256); truth := long_truth; word_truth := long_truth;
  WriteLn(truth, word_truth, not long_truth, long_truth = True, ' ', Boolean(big), ' ', Int64(big > 0));
  // CHECK-NEXT: TRUETRUEFALSETRUE TRUE 1
  { a boolean keeps the bits of an operand of its size and takes the truth of any other, constant or not }
  WriteLn(Ord(Boolean(number)), ' ', Ord(LongBool(number)), ' ', Ord(WordBool(small)), ' ', Ord(ByteBool(small)));
  WriteLn(Ord(Boolean(300)), ' ', Ord(LongBool(LongInt(300))), ' ', Ord(WordBool(ShortInt(-128))), ' ',
          Ord(ByteBool(ShortInt(-128))), ' ', Ord(LongBool(-1)));
  // CHECK-NEXT: 1 300 1 128
  // CHECK-NEXT: 1 300 1 128 1

  list := fixed; v := list; list := nil; v[1] := 25; list := v;
  WriteLn(Length(list), ' ', list[1], ' ', v[2]);                                            // CHECK-NEXT: 3 25 30
  v := blue; colour := v; WriteLn(colour, ' ', fixed[v]);                                    // CHECK-NEXT: blue 30

  boxed := -2 ** 2; guid := IThing;
  WriteLn(boxed.value, ' ', 2 ** 3 ** 2, ' ', -2 ** 2 ** 3, ' ', 2 * 3 ** 2, ' ', guid.D1);  // CHECK-NEXT: -4 64 -64 18 42
end.
