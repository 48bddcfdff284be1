// Set constructors and operators on sets of different sizes and bases.
// RUN: %run-everywhere %s
// RUN: %run-everywhere %s -dPACKED
{$mode objvlt}
{$ifdef PACKED}{$packset 1}{$endif}
program set_operators;

type
  TBytes = set of Byte;
  TColour = (red, green, blue, black);

procedure Show(const Values: TBytes);
var i: LongInt;
begin
  Write('[');
  for i := 0 to 255 do
    if i in Values then
      Write(' ', i);
  Write(' ] ');
end;

function Upper: TBytes;
begin
  Result := [200..202];
end;

var
  all: TBytes; small: set of 0..7; middle: set of 96..110; chars: set of Char; colours: set of TColour;
  a: LongInt = 100; z: Byte = 103; digit: 1..10 = 2; c: Char = 'x'; letter: Char; colour: TColour = blue;

begin
  Show([1, 2] - []); Show([1] + [200]); Show([1..5] * [4..200]); Show([1..3] >< [3, 4]); Show([5..4]); WriteLn;
  // CHECK: [ 1 2 ] [ 1 200 ] [ 4 5 ] [ 1 2 4 ] [ ]
  WriteLn(digit in ([1, 2] - []), [1] <= [1, 200], [1] >= [1, 200], [] = [1] * [2]);
  // CHECK-NEXT: TRUETRUEFALSETRUE
  Show([a..z]); Show([z..a]); Show([a]); Show([digit, 200]); Show([z, 1..2, a..a + 1]); WriteLn;
  // CHECK-NEXT: [ 100 101 102 103 ] [ ] [ 100 ] [ 2 200 ] [ 1 2 100 101 103 ]

  small := [1, digit..digit + 1]; middle := [a, 110]; all := small + middle;
  Show(all); Show(all - small); Show(Upper + small - [201]); Show(middle >< [a..z]); WriteLn;
  // CHECK-NEXT: [ 1 2 3 100 110 ] [ 100 110 ] [ 1 2 3 200 202 ] [ 101 102 103 110 ]
  WriteLn(small <= all, all >= middle, all <= middle, middle = all - small, small <> all, not (small <= middle));
  // CHECK-NEXT: TRUETRUEFALSETRUETRUETRUE
  middle := all * [96..105]; small := all * [2..7]; Include(middle, z); Exclude(small, digit); all := all + all * [1];
  Show(middle); Show(small); Show(all); WriteLn;
  // CHECK-NEXT: [ 100 103 ] [ 3 ] [ 1 2 3 100 110 ]

  chars := ['ab', 'd'..'e', c];
  for letter := 'a' to 'z' do
    if letter in chars then
      Write(letter);
  colours := [red, colour..High(TColour)] - [black];
  WriteLn(' ', colours = [red, blue]);
  // CHECK-NEXT: abdex TRUE
end.
