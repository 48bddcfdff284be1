// Typed constants hold the same values as variables that are filled at run time.
// RUN: %run-everywhere %s
{$mode objvlt}{$goto on}
program typed_constants;

function Same(const a, b; size: Integer): Boolean;
var i: Integer;
begin
  for i := 0 to size - 1 do
    if PByte(@a)[i] <> PByte(@b)[i] then Exit(False);
  Result := True;
end;

procedure Scalars;
type
  TColour = (Red, Green = 5, Blue);
{$packenum 1}
  TWarm = Red..Green;
const
  i8: ShortInt = -128; u16: Word = $FFFF; i64: Int64 = Low(Int64); u64: QWord = High(QWord);
  flags: record a: Boolean; b: WordBool; c: LongBool end = (a: True; b: False; c: True);
  c: Char = ^I; wc: WideChar = 'w';
  s: Single = 0.25; d: Double = -1.5e10; whole: Double = 3;
  money: array[0..3] of Currency = (1.5, -2, 0.0001, 922337203685477);
  warm: array[0..2] of TWarm = (Green, Red, Green);
  colour: TColour = Blue;
  small: set of TColour = [Red, Blue];
  letters: set of Char = ['a'..'c', #255];
{$packset 1}
  based: array[0..1] of set of 100..110 = ([100, 110], [105]);
begin
  WriteLn(i8, ' ', u16, ' ', i64, ' ', u64);    // CHECK: -128 65535 -9223372036854775808 18446744073709551615
  WriteLn(flags.a, flags.b, flags.c, Ord(c), Ord(wc));                  // CHECK-NEXT: TRUEFALSETRUE9119
  WriteLn(s:0:2, ' ', d:0:0, ' ', whole:0:1);                           // CHECK-NEXT: 0.25 -15000000000 3.0
  WriteLn(money[0]:0:4, money[1]:0:4, ' ', money[2]:0:4, ' ', money[3]:0:0);  // CHECK-NEXT: 1.5000-2.0000 0.0001 922337203685477
  WriteLn(Ord(warm[0]), Ord(warm[1]), Ord(warm[2]), Ord(colour));       // CHECK-NEXT: 5056
  WriteLn(small = [Red, Blue], letters = ['a', 'b', 'c', #255]);        // CHECK-NEXT: TRUETRUE
  WriteLn(110 in based[0], 105 in based[0], based[1] = [105]);          // CHECK-NEXT: TRUEFALSETRUE
end;
{$packenum 4}{$packset default}

resourcestring Greeting = 'hello';

procedure Strings;
const
  short: string[5] = 'ab'; one: ShortString = 'x'; ansi: AnsiString = 'it''s'; empty: AnsiString = '';
  wide: WideString = 'w'#$20AC; uni: UnicodeString = 'u'; fromResource: UnicodeString = Greeting;
  p: PChar = 'xy'; pc: PChar = 'z'; pw: PWideChar = 'wz';
  chars: array[1..4] of Char = 'ab';
  table: array[Boolean] of record name: AnsiString; tag: string[3] end = ((name: 'no'; tag: 'n'), (name: 'yes'; tag: 'y'));
begin
  WriteLn(short, '[', short[5], ']', one, ansi, Pointer(empty) = nil);  // CHECK-NEXT: ab[ ]xit'sTRUE
  WriteLn(Length(wide), Ord(wide[2]), uni, fromResource);               // CHECK-NEXT: 28364uhello
  WriteLn(p, pc, Ord(pw[1]), Ord(pw[2]), chars[2], Ord(chars[4]));      // CHECK-NEXT: xyz1220b0
  ansi[1] := 'I'; ansi := ansi + '!';
  WriteLn(ansi, table[True].name, table[False].tag);                    // CHECK-NEXT: It's!yesn
  ansi := '';
end;

procedure BitPacking;
type
  TThree = bitpacked array[0..2] of 0..7;
  TWide = bitpacked array[0..1] of 0..$FFFFFF;
  TMixed = bitpacked record
    a: 0..7; b: Boolean; big: Int64; c: (c0, c1, c2); inner: TThree; d: 0..$FFFFF; e: Boolean;
  end;
const
  pair: record bits: bitpacked array[0..1] of 0..7; next: Byte end = (bits: (5, 2); next: 99);
  three: TThree = (1, 2, 3);
  wide: TWide = ($123456, $ABCDEF);
  mixed: TMixed = (a: 5; b: True; big: $F0000001; c: c2; inner: (7, 0, 7); d: 1000000; e: True);
var m: TMixed;
begin
  WriteLn(pair.bits[0], pair.bits[1], pair.next, SizeOf(pair));         // CHECK-NEXT: 52992
  WriteLn(PByte(@three)[0], ' ', PByte(@three)[1]);                     // CHECK-NEXT: 209 0
  WriteLn(SizeOf(wide), ' ', wide[0] = $123456, wide[1] = $ABCDEF);     // CHECK-NEXT: 6 TRUETRUE
  FillChar(m, SizeOf(m), 0);
  m.a := 5; m.b := True; m.big := $F0000001; m.c := c2; m.inner[0] := 7; m.inner[2] := 7; m.d := 1000000; m.e := True;
  WriteLn(Same(m, mixed, SizeOf(m)), ' ', mixed.big, ' ', mixed.d);     // CHECK-NEXT: TRUE 4026531841 1000000
end;

procedure Variants;
type
  TShape = record
    id: Byte;
    case kind: (Dot, Box, Named) of
      Dot: ();
      Box: (w, h: LongInt);
      Named: (name: string[2]; case Boolean of False: (code: Word); True: (weight: Double));
  end;
const
  shapes: array[0..2] of TShape =
    ((id: 1; kind: Dot), (id: 2; kind: Box; w: 3; h: 4), (id: 3; kind: Named; name: 'ab'; weight: 0.5));
  guid: TGUID = '{01234567-89AB-CDEF-0123-456789ABCDEF}';
  spelt: TGUID = (D1: $01234567; D2: $89AB; D3: $CDEF; D4: ($01, $23, $45, $67, $89, $AB, $CD, $EF));
begin
  WriteLn(shapes[0].w, shapes[1].w, shapes[1].h, shapes[2].id, shapes[2].name, shapes[2].weight:4:1);   // CHECK-NEXT: 0343ab 0.5
  WriteLn(Same(guid, spelt, SizeOf(TGUID)));                            // CHECK-NEXT: TRUE
end;

type
  TBase = class end;
  TDerived = class(TBase) end;
  TBaseClass = class of TBase;
  TPoint = object x, y: Word; end;
  TPoint3 = object(TPoint) z: LongInt; end;
  TVirtual = object constructor Init; end;
  PNode = ^TNode;
  TNode = record value: Integer; next: PNode end;
  TShowText = procedure(const s: string);

constructor TVirtual.Init; begin end;
procedure Show(i: Integer); begin WriteLn('number'); end;
procedure Show(const s: string); begin WriteLn('text ', s); end;

var
  grid: record tag: Byte; cells: array[-1..1, 'a'..'c'] of Word; name: string[4] end;
  flags: bitpacked record low: 0..15; high: 0..15; whole: Byte end;
  overlay: Word absolute grid.cells[1, 'b'];

procedure Addresses;
label done;
const
  target: Pointer = @done;
  cell: PWord = @grid.cells[0, 'c'];
  letter: PChar = @grid.name[2];
  packedByte: PByte = @flags.whole;
  aliased: Pointer = @overlay;
  fixed: PWord = PWord($4000130);
  ring: TNode = (value: 7; next: @ring);
  shower: TShowText = @Show;
  method: procedure of object = nil;
  classes: array[0..1] of TBaseClass = (TDerived, nil);
  instance: TBase = nil;
  vmt: Pointer = TypeOf(TVirtual);
  point: TPoint3 = (x: 1; y: 2; z: 3);
  dynamic: array of Byte = nil;
begin
  WriteLn(cell = @grid.cells[0, 'c'], letter = @grid.name[2], packedByte = PByte(@flags) + 1);   // CHECK-NEXT: TRUETRUETRUE
  WriteLn(aliased = @grid.cells[1, 'b'], PtrUInt(fixed) = $4000130, ring.next^.next^.value);     // CHECK-NEXT: TRUETRUE7
  shower('x');                                                          // CHECK-NEXT: text x
  WriteLn(Assigned(method), classes[0].ClassName, classes[1] = nil, instance = nil);   // CHECK-NEXT: FALSETDerivedTRUETRUE
  WriteLn(vmt = TypeOf(TVirtual), point.x, point.y, point.z, Length(dynamic));         // CHECK-NEXT: TRUE1230
done:
  WriteLn(target = @done);                                              // CHECK-NEXT: TRUE
end;

// A local variable starts afresh on every call; a local constant keeps its value.
procedure Count;
const calls: Integer = 0;
var fresh: Integer = 10; name: AnsiString = 'n'; pair: array[0..1] of Byte = (1, 2);
begin
  Inc(calls); Inc(fresh); Inc(pair[1]); name := name + '+';
  Write(calls, fresh, name, pair[1], ' ');
end;

begin
  Scalars; Strings; BitPacking; Variants; Addresses;
  Count; Count; WriteLn;                                                // CHECK-NEXT: 111n+3 211n+3
end.
