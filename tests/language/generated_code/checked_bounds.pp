// {$R+} and {$Q+} stop at the bounds and not inside them. The linker turns each failed check into an exception.
// RUN: %run-everywhere %s --skip wince -k--wrap=VLT_RANGEERROR -k--wrap=VLT_OVERFLOW
{$mode objvlt}
program checked_bounds;

procedure RangeError; public name '__wrap_VLT_RANGEERROR';
begin
  raise TObject.Create;
end;

procedure Overflow; public name '__wrap_VLT_OVERFLOW';
begin
  raise TObject.Create;
end;

type
  TColour = (Red, Green, Blue);
  TTrial = (
    IntToByte, IntToSubrange, IntToNegative, IntToCardinal, CardinalToInt, CardinalToShortInt, ShortIntToWord,
    Int64ToInt, Int64ToCardinal, Int64ToSubrange, QWordToInt, QWordToInt64, Int64ToQWord, IntToQWord, IntToBitField,
    FixedIndex, PackedIndex, OpenIndex, EmptyOpenIndex, NextColour, IncByte, DecSubrange,
    IntSum, IntDifference, IntProduct, CardinalSum, CardinalDifference, Int64Sum, Int64Difference, QWordDifference,
    IntNegation, Int64Negation, PointerStep);

{$R+,Q+}
procedure Attempt(Trial: TTrial; n: Int64; const Three, None: array of Byte);
var
  i: LongInt; c: Cardinal; q: QWord; s: ShortInt; b: Byte; w: Word; Colour: TColour; p: PWord;
  Small: -5..5; Negative: -9..-3; Fixed: array[-2..2] of Byte; Bits: bitpacked array[1..9] of 0..5;
begin
  i := LongInt(n); c := Cardinal(n); q := QWord(n); s := ShortInt(n); b := Byte(n);
  case Trial of
    IntToByte: b := i;
    IntToSubrange: Small := i;
    IntToNegative: Negative := i;
    IntToCardinal: c := i;
    CardinalToInt: i := c;
    CardinalToShortInt: s := c;
    ShortIntToWord: w := s;
    Int64ToInt: i := n;
    Int64ToCardinal: c := n;
    Int64ToSubrange: Small := n;
    QWordToInt: i := q;
    QWordToInt64: n := q;
    Int64ToQWord: q := n;
    IntToQWord: q := i;
    IntToBitField: Bits[3] := i;
    FixedIndex: Fixed[i + 1] := 0;
    PackedIndex: Bits[i] := 0;
    OpenIndex: b := Three[i];
    EmptyOpenIndex: b := None[i];
    NextColour: Colour := Succ(TColour(i));
    IncByte: Inc(b, 2);
    DecSubrange: begin Small := i; Dec(Small) end;
    IntSum: i := i + 1;
    IntDifference: i := -2 - i;
    IntProduct: i := i * 65536;
    CardinalSum: c := c + c;
    CardinalDifference: c := Cardinal(b) - c;
    Int64Sum: n := n + 1;
    Int64Difference: n := -2 - n;
    QWordDifference: q := q - QWord(c + 1);
    IntNegation: i := -i;
    Int64Negation: n := -n;
    PointerStep: begin p := PWord(i); p := p - 1; p := p + 1 end;
  end;
end;
{$R-,Q-}

procedure Probe(Trial: TTrial; const Values: array of Int64);
var i: LongInt;
begin
  Write(Trial, ' ');
  for i := 0 to High(Values) do
  try
    Attempt(Trial, Values[i], [1, 2, 3], []);
    Write('-');
  except
    Write('X');
  end;
  WriteLn;
end;

const
  Top = High(LongInt);
  Bottom = Low(LongInt);
begin
  Probe(IntToByte, [-1, 0, 255, 256]);                        // CHECK:      IntToByte X--X
  Probe(IntToSubrange, [-6, -5, 5, 6, Bottom]);               // CHECK-NEXT: {{ X--XX$}}
  Probe(IntToNegative, [-10, -9, -3, -2, Top]);               // CHECK-NEXT: {{ X--XX$}}
  Probe(IntToCardinal, [-1, 0, Top]);                         // CHECK-NEXT: {{ X--$}}
  Probe(CardinalToInt, [0, Top, Top + 1]);                    // CHECK-NEXT: {{ --X$}}
  Probe(CardinalToShortInt, [0, 127, 128, -1]);               // CHECK-NEXT: {{ --XX$}}
  Probe(ShortIntToWord, [-1, 0, 127]);                        // CHECK-NEXT: {{ X--$}}
  Probe(Int64ToInt, [Bottom - 1, Bottom, Top, Top + 1]);      // CHECK-NEXT: {{ X--X$}}
  Probe(Int64ToCardinal, [-1, 0, $100000000 - 1, $100000000]);   // CHECK-NEXT: {{ X--X$}}
  Probe(Int64ToSubrange, [-6, -5, 5, 6, $100000000, -$100000001]);   // CHECK-NEXT: {{ X--XXX$}}
  Probe(QWordToInt, [0, Top, Top + 1, -1]);                   // CHECK-NEXT: {{ --XX$}}
  Probe(QWordToInt64, [High(Int64), Low(Int64)]);             // CHECK-NEXT: {{ -X$}}
  Probe(Int64ToQWord, [-1, 0, High(Int64)]);                  // CHECK-NEXT: {{ X--$}}
  Probe(IntToQWord, [-1, 0, Top]);                            // CHECK-NEXT: {{ X--$}}
  Probe(IntToBitField, [-1, 0, 5, 6]);                        // CHECK-NEXT: {{ X--X$}}
  Probe(FixedIndex, [-4, -3, 1, 2]);                          // CHECK-NEXT: {{ X--X$}}
  Probe(PackedIndex, [0, 1, 9, 10]);                          // CHECK-NEXT: {{ X--X$}}
  Probe(OpenIndex, [-1, 0, 2, 3]);                            // CHECK-NEXT: {{ X--X$}}
  Probe(EmptyOpenIndex, [-1, 0, 1]);                          // CHECK-NEXT: {{ XXX$}}
  Probe(NextColour, [1, 2]);                                  // CHECK-NEXT: {{ -X$}}
  Probe(IncByte, [253, 254]);                                 // CHECK-NEXT: {{ -X$}}
  Probe(DecSubrange, [-4, -5]);                               // CHECK-NEXT: {{ -X$}}
  Probe(IntSum, [-1, Top - 1, Top]);                          // CHECK-NEXT: {{ --X$}}
  Probe(IntDifference, [Bottom, Top - 1, Top]);               // CHECK-NEXT: {{ --X$}}
  Probe(IntProduct, [-32769, -32768, 32767, 32768]);          // CHECK-NEXT: {{ X--X$}}
  Probe(CardinalSum, [Top, Top + 1]);                         // CHECK-NEXT: {{ -X$}}
  Probe(CardinalDifference, [255, 256]);                      // CHECK-NEXT: {{ -X$}}
  Probe(Int64Sum, [-1, Top, High(Int64) - 1, High(Int64)]);   // CHECK-NEXT: {{ ---X$}}
  Probe(Int64Difference, [High(Int64) - 1, High(Int64)]);     // CHECK-NEXT: {{ -X$}}
  Probe(QWordDifference, [$100000000, 0]);                    // CHECK-NEXT: {{ -X$}}
  Probe(IntNegation, [Bottom + 1, Top, Bottom]);             // CHECK-NEXT: {{ --X$}}
  Probe(Int64Negation, [Low(Int64) + 1, High(Int64), Low(Int64)]);   // CHECK-NEXT: {{ --X$}}
  Probe(PointerStep, [0, Top, Bottom]);                       // CHECK-NEXT: {{ ---$}}
end.
