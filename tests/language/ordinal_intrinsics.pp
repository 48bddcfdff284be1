// The built-in routines on ordinals, bounds and sizes, folded and at run time.
// RUN: %run-everywhere %s --exit 201
{$mode objvlt}
program ordinal_intrinsics;

type
  TColour = (red, green, blue);
  TFlags = bitpacked record low3: 0..7; on: Boolean end;
var
  b: Byte = 10; w: Word = $1234; i: LongInt = -2; d: LongWord = 5; big: Int64 = $123456789A; q: QWord = 5;
  c: Char = 'b'; colour: TColour = green; truth: Boolean = False;
  words: array[3..7] of Word; flags: TFlags; name: string[9]; counts: array[1..2] of LongInt; calls: LongInt = 0;

function Next: LongInt;
begin
  Inc(calls); Result := calls;
end;

procedure Measure(const Values: array of Word; var Line: OpenString);
begin
  WriteLn(Low(Values), High(Values), Length(Values), ' ', SizeOf(Values), ' ', BitSizeOf(Values), ' ', High(Line), ' ', SizeOf(Line));
end;

{$R+,Q+}
procedure CheckedSteps;
begin
  Inc(b, -1); Dec(b, i); Inc(d, i); Dec(d); Inc(q, -2); Inc(big, i); Inc(c, 2); Dec(colour); Inc(truth);
  WriteLn(b, ' ', d, ' ', q, ' ', big, ' ', c, ' ', colour, ' ', truth);
  calls := 0; Inc(counts[Next], 7);
  WriteLn(counts[1], ' ', calls);
end;
{$R-,Q-}

procedure Packing;
var
  nibbles: bitpacked array[1..4] of 0..15; wide: array['a'..'f'] of 0..15; letter: Char;
begin
  for letter := 'a' to 'f' do
    wide[letter] := Ord(letter) - Ord('a');
  calls := 0;
  Pack(wide, Chr(Ord('b') + Next), nibbles); Unpack(nibbles, wide, 'a');
  for letter := 'a' to 'f' do
    Write(wide[letter]);
  WriteLn(' ', calls, ' ', SizeOf(nibbles), ' ', BitSizeOf(nibbles[1]));
end;

begin
  WriteLn(Hi(w), ' ', Lo(w), ' ', Hi(i), ' ', Hi(big), ' ', Lo(big), ' ', Swap(w));   // CHECK: 18 52 65535 18 878082202 13330
  WriteLn(Hi($1234), ' ', Lo($12345678), ' ', Hi(LongInt(-2)), ' ', Swap(Word($12)), ' ', Swap(SmallInt(-2)), ' ', Swap($12) <> 0);
  // CHECK-NEXT: 18 22136 65535 4608 -257 TRUE
  WriteLn(Succ(c), Pred(colour), Succ(truth), Pred(i), ' ', Succ(255), Pred(blue), Ord(colour), Chr(b + 55));
  // CHECK-NEXT: credTRUE-3 256green1A
  WriteLn(Abs(-7), Abs(i), ' ', Sqr(100000), ' ', Sqr(i), Odd(-3), Odd(i));           // CHECK-NEXT: 72 10000000000 4TRUEFALSE
  WriteLn(Low(words), High(words), Length(words), High(name), ' ', High(TColour), Low(ShortInt), ' ', High(QWord));
  // CHECK-NEXT: 3759 blue-128 18446744073709551615
  WriteLn(SizeOf(words), ' ', BitSizeOf(flags.low3), ' ', BitSizeOf(w), ' ', SizeOf(Next), calls);   // CHECK-NEXT: 10 3 16 40
  Measure(words, name);                 // CHECK-NEXT: 045 10 80 9 10
  Measure(Slice(words, 2), name);       // CHECK-NEXT: 012 4 32 9 10
  CheckedSteps;                         // CHECK-NEXT: 11 2 3 78187493528 d red TRUE
                                        // CHECK-NEXT: 7 1
  Packing;                              // CHECK-NEXT: 234545 1 2 4
  {$R+} Inc(b, 256);                    // CHECK-NEXT: Runtime error 201
end.
