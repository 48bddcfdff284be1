// The GameBoy Advance doubles a byte that is stored in video memory, and silently garbles a misaligned word.
// RUN: %run-everywhere %s --only gba
{$mode objvlt}
program video_memory;

type
  TColour = record Value: Word end;
  TOdd = packed record a: LongInt; b: Byte end;
  TWords = array[0..1] of LongInt;
  TMixed = packed record Tag: Byte; Words: TWords; Big: Int64 end;
{$packrecords 2}
  THalfAligned = record Small: Word; Large: LongInt end;
{$packrecords default}

var
  Screen: array[0..99] of Word absolute $6000000;
  Palette: array[0..99] of TColour absolute $5000000;

function Total(Words: TWords): LongInt; begin Result := Words[0] + Words[1] end;
procedure CopyOdd(var Source, Target: TOdd); begin Target := Source end;

var
  Pixel: Word; Colour: TColour; i: LongInt; Odds: array[0..2] of TOdd; Mixed: TMixed;
  Halves: array[0..1] of THalfAligned; Names: array[0..1] of string[2];
begin
  Pixel := $1234; Colour.Value := $2345; i := 1;
  Screen[i] := Pixel; Screen[2] := Screen[i]; Palette[i] := Colour;
  WriteLn(Screen[1] = $1234, Screen[2] = $1234, Palette[1].Value = $2345);   // CHECK: TRUETRUETRUE
  Odds[i].a := 123456789; CopyOdd(Odds[i], Odds[2]);
  Halves[0].Large := 987654321; Halves[i] := Halves[0];
  Names[i] := 'x';
  WriteLn(Odds[2].a, ' ', Halves[i].Large, ' ', Names[1]);                   // CHECK-NEXT: 123456789 987654321 x
  Mixed.Words[0] := 1000000; Mixed.Words[i] := 234567; Mixed.Big := -5000000000; Inc(Mixed.Big, i);
  WriteLn(Total(Mixed.Words), ' ', Mixed.Big);                               // CHECK-NEXT: 1234567 -4999999999
end.
