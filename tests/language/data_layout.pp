// Sizes and field offsets under every kind of packing, and values in places that are easily laid out too tightly.
// RUN: %run-everywhere %s
{$mode objvlt}
program data_layout;
type
  TPlain = record a: Byte; b: LongInt; c: Word end;
  TWide = record a: Byte; b: Int64; c: Byte end;
  TPacked = packed record a: Byte; b: LongInt; c: Word end;
  TVariant = record a: Byte; case Byte of 0: (b: Word; c: Byte); 1: (d: LongInt) end;
  TOdd = packed record a: LongInt; b: Byte end;
  TNamed = packed record tag: LongInt; name: AnsiString end;
  TBits = bitpacked record unit_step: -1..1; quarter: -1..4; flag: Boolean; inner: record x: Byte end end;
  TSteps = bitpacked array[0..9] of -1..1;
  TNine = bitpacked array[0..9] of -4..4;
  TBase = object a: LongInt; b: Byte end;
  TDerived = object(TBase) c: Byte end;
  TVirtual = object a: Byte; constructor Init; procedure Run; virtual; end;
  TClassy = class a: Byte; b: LongInt; c: Byte end;
{$packrecords 2}
  TByTwo = record a: Byte; b: LongInt; c: Word end;
{$packrecords c}
  TLikeC = record a: Char; b: LongInt; c: Char end;
  TDerivedLikeC = object(TBase) c: Byte end;
{$packrecords default}
  TFourBytes = (one, two);
  TSmallSet = set of 0..7;
  TLargeSet = set of 0..32;
{$packenum 1}{$packset 1}
  TOneByte = (low_byte = 0, high_byte = 255);
  TSigned = (below = -1, above = 200);
  TFarSigned = (far_below = -1, far_above = 40000);
  TTinySet = set of 0..7;
  TShiftedSet = set of 8..23;
  TThreeByteSet = set of 0..23;
  TSignedCopy = type TSigned;

constructor TVirtual.Init; begin end;
procedure TVirtual.Run; begin end;

procedure Show(size: LongInt; const whole, second, third);
begin
  WriteLn(size, ' ', PChar(@second) - PChar(@whole), ' ', PChar(@third) - PChar(@whole));
end;

procedure Records;
var plain: TPlain; wide: TWide; tight: TPacked; two: TByTwo; c: TLikeC; either: TVariant; derived: TDerived;
begin
  Show(SizeOf(plain), plain, plain.b, plain.c);                       // CHECK: 12 4 8
  Show(SizeOf(wide), wide, wide.b, wide.c);                           // CHECK-NEXT: 24 8 16
  Show(SizeOf(tight), tight, tight.b, tight.c);                       // CHECK-NEXT: 7 1 5
  Show(SizeOf(two), two, two.b, two.c);                               // CHECK-NEXT: 8 2 6
  Show(SizeOf(c), c, c.b, c.c);                                       // CHECK-NEXT: 12 4 8
  Show(SizeOf(either), either, either.c, either.d);                   // CHECK-NEXT: 8 6 4
  Show(SizeOf(derived), derived, derived.b, derived.c);               // CHECK-NEXT: 12 4 8
  WriteLn(SizeOf(TBase), ' ', SizeOf(TVirtual), ' ', SizeOf(TDerivedLikeC), ' ', TClassy.InstanceSize);
                                                                      // CHECK-NEXT: 8 8 12 13
end;

procedure BitFields;
var bits: TBits; steps: TSteps; nine: TNine; i: LongInt;
begin
  Show(SizeOf(bits), bits, bits.inner, bits.inner.x);                 // CHECK-NEXT: 2 1 1
  for i := -1 to 1 do
  begin
    bits.unit_step := i; bits.quarter := i + 3; steps[i + 4] := i;
    Write(bits.unit_step, ',', bits.quarter, ',', steps[i + 4], ' ');
  end;
  WriteLn(SizeOf(steps));                                             // CHECK-NEXT: -1,2,-1 0,3,0 1,4,1 3
  nine[2] := 4; nine[3] := -4; nine[4] := 3;
  WriteLn(nine[2], ' ', nine[3], ' ', nine[4], ' ', SizeOf(nine));    // CHECK-NEXT: 4 -4 3 5
end;

procedure EnumerationsAndSets;
var signed: TSigned; far_signed: TFarSigned; tiny: array[0..3] of TTinySet; small: TSmallSet;
begin
  WriteLn(SizeOf(TFourBytes), SizeOf(TOneByte), SizeOf(TSigned), SizeOf(TSignedCopy), SizeOf(TFarSigned));
                                                                      // CHECK-NEXT: 41224
  signed := above; far_signed := far_above;
  WriteLn(Ord(signed), ' ', Ord(far_signed));                         // CHECK-NEXT: 200 40000
  WriteLn(SizeOf(TSmallSet), ' ', SizeOf(TLargeSet), ' ', SizeOf(TTinySet), SizeOf(TShiftedSet), SizeOf(TThreeByteSet));
                                                                      // CHECK-NEXT: 4 32 124
  tiny[1] := [7]; small := [1]; tiny[0] := small; small := tiny[0];
  WriteLn(LongWord(small), ' ', 7 in tiny[1]);                        // CHECK-NEXT: 2 TRUE
  WriteLn(SizeOf(Text), ' ', SizeOf(file));                           // CHECK-NEXT: 592 332
end;

// TOdd is aligned like its first field, but the elements of an array of it are not.
procedure Assign(var target: TOdd; const source: TOdd); begin target := source end;
function Through(value: TOdd): TOdd; begin Inc(value.b); Result := value end;

procedure OddSizedRecords;
var row: array[0..3] of TOdd; first: TOdd;
begin
  first.a := $11223344; first.b := 1;
  row[1] := first; Assign(row[2], row[1]); row[3] := Through(row[2]); first := row[3];
  WriteLn(first.a = $11223344, ' ', first.b);                         // CHECK-NEXT: TRUE 2
end;

// A packed record may hold a string where a word may stand.
procedure ManagedInPackedRecords;
var named, copy: TNamed;
begin
  named.name := 'abc'; named.name := named.name + 'def'; copy := named; named.name := '';
  WriteLn(copy.name, ' ', Length(copy.name), ' ', SizeOf(TNamed));   // CHECK-NEXT: abcdef 6 8
end;

begin
  Records; BitFields; EnumerationsAndSets; OddSizedRecords; ManagedInPackedRecords;
end.
