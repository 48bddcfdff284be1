// Write, Read and their relatives choose a helper by each argument's type, and evaluate the file once.
// RUN: %run-everywhere %s --skip gba
{$mode objvlt}{$packenum 1}
program read_and_write;

type TColour = (red, green, blue);
var
  files: array[1..1] of Text; numbers: file of Word; names: file of string[7]; calls: LongInt = 0;
  small: packed record before: Byte; colour: TColour; b: Byte; sh: ShortInt; after: Byte end;
  i: LongInt; q: QWord; r: Double; single_value: Single; money: Currency; c: Char; w: Word; code: Byte; wide_code: LongWord;
  s: ShortString; tiny: string[3]; a: AnsiString; chars: array[1..3] of Char; answer: function: LongInt;

function First: LongInt;
begin
  Inc(calls); Result := 1;
end;

begin
  i := -12; r := 3.14159; s := 'text'; chars := 'abc'; answer := @First; money := 2.5;
  WriteLn('|', i:5, r:8:2, blue, True:6, s:5, 'c':2, chars:4, PChar('p'):2, money:6:2, answer:2, '|');
  // CHECK: |  -12    3.14blue  TRUE text c abc p  2.50 1|

  calls := 0; small.before := 1; small.after := 2;
  Assign(files[1], 'lines.txt'); Rewrite(files[1]);
  WriteLn(files[First], green, ' 200 -100 ', High(QWord), ' 0.5 1.25 ignored'); WriteLn(files[1], 'xabcdefg');
  Reset(files[1]);
  ReadLn(files[First], small.colour, small.b, small.sh, q, single_value, money); ReadLn(files[1], c, tiny, a);
  with small do
    WriteLn(before, colour, b, sh, ' ', after, ' ', q, ' ', single_value:0:1, ' ', money:0:2, ' ', c, ' ', tiny, ' ', a, ' ', calls);
  // CHECK-NEXT: 1green200-100 2 18446744073709551615 0.5 1.25 x abc defg 2

  Assign(numbers, 'numbers.bin'); Rewrite(numbers); w := 7; Write(numbers, w, w + 1, 9);
  Reset(numbers); Read(numbers, w, w); WriteLn(w, ' ', FileSize(numbers));   // CHECK-NEXT: 8 3
  Assign(names, 'names.bin'); Rewrite(names); Write(names, 'abcdefghij', tiny);
  Reset(names); Read(names, tiny, a); WriteLn(tiny, ' ', a);                 // CHECK-NEXT: abc abc

  WriteStr(a, 1, ' ', r:0:1, ' ', red); WriteStr(tiny, 12345); WriteLn(a, ' ', tiny);   // CHECK-NEXT: 1 3.1 red 123
  ReadStr(a + ' 5', w, r, small.colour, i); WriteLn(w, r:4:1, small.colour, i);         // CHECK-NEXT: 1 3.1red5

  Str(i:3, s); Str(r:0:2, a); Str(blue, chars); Str(money:0:1, tiny); WriteLn('|', s, a, chars, tiny);   // CHECK-NEXT: |  53.10blu1.
  Val('12x', w, code); Val('blue', small.colour, wide_code); Val('-5', small.sh); Val(a, single_value, i);
  WriteLn(code, ' ', small.colour, wide_code, ' ', small.sh, ' ', single_value:0:1, ' ', i, ' ', small.b);
  // CHECK-NEXT: 3 blue0 -5 3.1 0 200
end.
