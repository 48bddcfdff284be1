// RUN: %run-everywhere %s
{$mode objvlt}
program str_and_val;
type TColour = (Red, Green, Blue); TSparse = (One = 1, Hundred = 100);
var
  i, code: LongInt; small: ShortInt; c: LongWord; big: Int64; q: QWord; r: Double; f: Single; money: Currency;
  colour: TColour; sparse: TSparse; octet: Byte; half: Word;

procedure Check(const text: ShortString);
begin
  Val(text, i, code); Write(i, ':', code, ' ');
end;

// The same calls for each kind of string.
{$macro on}
{$define ROUND_TRIP :=
  Str(i:4, s); Val(s, i, code); Write(s); Str(c, s); Val(s, c, code); Write(' ', s);
  Str(big, s); Val(s, big, code); Write(' ', s); Str(q, s); Val(s, q, code); Write(' ', s);
  Str(r:0:2, s); Val(s, r, code); Write(' ', s); Str(money:0:2, s); Val(s, money, code); Write(' ', s);
  Str(colour, s); Val(s, colour, code); WriteStr(s, s, '/', i); Write(' ', s); ReadStr(s, s); WriteLn(' ', s)
}
procedure Short; var s: ShortString; begin ROUND_TRIP end;
procedure Ansi; var s: AnsiString; begin ROUND_TRIP end;
procedure Wide; var s: WideString; begin ROUND_TRIP end;
procedure Unicode; var s: UnicodeString; begin ROUND_TRIP end;

procedure Chars;
var s: array[0..23] of Char;
begin
  Str(i, s); Write(s); Str(c:11, s); Write(s); Str(big, s); Write(s); Str(q:21, s); Write(s);
  Str(r:5:1, s); Write(s); Str(money:7:1, s); Write(s); Str(colour:5, s); WriteLn(s);
end;

begin
  Check(' -12'); Check('$FFFFFFFF'); Check('0x1f'); Check('%101'); Check('&17'); Check('-2147483648'); WriteLn;
  // CHECK: -12:0 -1:0 31:0 5:0 15:0 -2147483648:0
  Check(''); Check('-'); Check('12x'); Check('2147483648'); Check('1 '); WriteLn;
  // CHECK-NEXT: 0:1 0:2 0:3 0:10 0:2
  Val('128', small, code); Write(code); Val('-1', c, code); Write(code); Val('1e999', r, code); Write(code);
  Val('1.e', r, code); Write(code); Val('pink', colour, code); Write(code); Val('hundred', sparse, code);
  WriteLn(code, ' ', sparse);                                  // CHECK-NEXT: 325410 Hundred
  Val('255', octet, code); Write(octet, ':', code); Val('256', octet, code); Write(' ', octet, ':', code);
  Val('99999', half, code); WriteLn(' ', half, ':', code);   // CHECK-NEXT: 255:0 0:3 0:5

  r := 1234.5678; f := 0.1; money := -12.3456;
  WriteLn(r, '|', r:12, '|', r:1, '|', r:10:2, '|', r:0:0);
  // CHECK-NEXT: 1.2345678000000000E+003| 1.2346E+003| 1.2E+003| 1234.57|1235
  WriteLn(f, '|', money, '|', 0.999:0:2, '|', 0.004:0:2);      // CHECK-NEXT: 1.00000001E-01|-12.3456|1.00|0.00

  i := -7; c := High(c); big := Low(big); q := High(q); r := 2.5; colour := Blue;
  Short; Ansi; Wide; Unicode;
  // CHECK-COUNT-4: -7 4294967295 -9223372036854775808 18446744073709551615 2.50 -12.35 Blue/-7 Blue/-7
  Chars;   // CHECK-NEXT: -7 4294967295-9223372036854775808 18446744073709551615 2.5 -12.4 Blue
  WriteLn(HeapBytesInUse);                                     // CHECK-NEXT: {{^}}0
end.
