// What -O2 keeps in registers or moves within the frame behaves as if it had stayed in one place in memory.
// RUN: %run-everywhere %s
{$mode objvlt}{$goto on}{$inline on}
program register_variables;

type
  TTriple = record a, b, c: LongInt end;
  TLetter = record Character: Char; Count: Byte end;
  TOnePointer = record p: PLongInt end;
  TOneSingle = record s: Single end;
  TFourBytes = array[0..3] of Byte;
  TStep = function(n: LongInt): LongInt;
  TReluctant = class
    Stays: Boolean;
    destructor Destroy; override;
  end;

var
  Five: LongInt = 5;
  Remembered: ^TTriple;

function Triple(n: LongInt): TTriple; begin Result.a := n; Result.b := n; Result.c := n end;
function OnePointer: TOnePointer; begin Result.p := @Five end;
function OneSingle: TOneSingle; begin Result.s := 1.5 end;
function Bytes: LongInt; begin Result := $01020304 end;
function Next(n: LongInt): LongInt; begin Result := n + 1 end;
function Halved(x: Double): Double; softfloat; begin Result := x / 2 end;
procedure Remember(var t: TTriple); begin Remembered := @t end;

destructor TReluctant.Destroy;
begin
  if Stays then
    Exit;
  inherited Destroy;
end;

procedure KnownAddresses;
var Pointed, Passed, Shared: TTriple; p: ^TTriple;
  function Nested: LongInt; begin Result := Shared.a end;
begin
  p := @Pointed; Remember(Passed);
  Pointed := Triple(1); Pointed := Triple(Pointed.a + 1);
  Passed := Triple(2); Passed := Triple(Passed.a + 1);
  Shared := Triple(3); Write(Nested); Shared := Triple(Shared.a + 1);
  WriteLn(p^.a, Remembered^.a, Nested);                                  // CHECK: 3234
end;

procedure NarrowValues(Letter: TLetter);
var s: ShortString; c: Char; n: LongInt; b: Byte; Flag: Boolean; Wide: QWordBool; x, y, z: set of 0..7;
begin
  s := Letter.Character; c := #250; n := 0;
  repeat Inc(c); Inc(n) until c = #0;
  ShortInt(b) := -1;
  WriteLn(s, n, ' ', b);                                                 // CHECK-NEXT: k6 255
  x := [1, 2, Letter.Count]; y := [2]; z := x - y;
  WriteLn(2 in x, 2 in y, 1 in y, z = [1, 3]);                           // CHECK-NEXT: TRUETRUEFALSETRUE
  Int64(Wide) := $100000000;
  if Wide then
    for Flag := Letter.Count > 5 to True do
      Write(Flag);
  WriteLn(' ', PtrUInt(PWord($100) + n));                                // CHECK-NEXT: FALSETRUE 268
end;

{ Step is used so seldom that it is the one to leave its register. }
procedure CrowdedCall(Step: TStep);
var a, b, c, d, e, f, g, h, i, j, k, Round: LongInt;
begin
  a := 1; b := 2; c := 3; d := 4; e := 5; f := 6; g := 7; h := 8; i := 9; j := 10; k := 11;
  for Round := 1 to 3 do
  begin
    a := Step(b) + c; b := d + e + f; c := g + h + i; d := j + k + a;
    Inc(e); Inc(f); Inc(g); Inc(h); Inc(i); Inc(j); Inc(k);
  end;
  WriteLn(a + b + c + d + e + f + g + h + i + j + k);                    // CHECK-NEXT: 346
end;

function SumBelowThree(n: LongInt): LongInt; inline;
var i: LongInt;
begin
  Result := 0;
  for i := 1 to n do
  begin
    if i = 3 then
      Exit;
    Inc(Result, i);
  end;
end;

procedure LoopOfGotos;
label Again, Done;
var i, Stride, Total: LongInt;
begin
  i := 0; Stride := 5; Total := 0;
Again:
  Inc(Total, Stride);
  if i > 3 then goto Done;
  Inc(i);
  Write(SumBelowThree(i));
  goto Again;
Done:
  WriteLn(' ', Total);                                                   // CHECK-NEXT: 1333 25
end;

var Letter: TLetter; Reluctant: TReluctant; Before: LongInt;
begin
  KnownAddresses;
  Letter.Character := 'k'; Letter.Count := 3;
  NarrowValues(Letter);
  CrowdedCall(@Next);
  LoopOfGotos;
  WriteLn(OnePointer.p^, TFourBytes(Bytes)[0], Halved(Halved(OneSingle.s)):6:3);   // CHECK-NEXT: 54 0.375
  Before := HeapBytesInUse;
  Reluctant := TReluctant.Create; Reluctant.Stays := True; Reluctant.Free;
  WriteLn(HeapBytesInUse = Before);                                      // CHECK-NEXT: TRUE
end.
