// Whatever is done with a value of a managed type, it keeps its content while it is needed and is freed afterwards.
// RUN: for kind in ANSI WIDE INTF DYNAMIC SMALL_RECORD LARGE_RECORD; do \
// RUN:   %run-everywhere %s --only linux-O2,gba -d$kind || exit 1; done
// CHECK-NOT: {{.}}
// CHECK: done
{$mode objvlt}{$H+}{$inline on}
program managed_values;

type
  INumber = interface
    ['{5A0C1D52-7B1E-4C55-9D0F-3E6A8B2C4D71}']
    function Get: LongInt;
  end;
  TNumber = class(TInterfacedObject, INumber)
    Number: LongInt;
    function Get: LongInt;
    destructor Destroy; override;
  end;

function TNumber.Get: LongInt; begin Result := Number end;
destructor TNumber.Destroy; begin Number := -1 end;

function NewNumber(n: LongInt): INumber;
var Instance: TNumber;
begin
  Instance := TNumber.Create;
  Instance.Number := n;
  Result := Instance;
end;

function NewText(n: LongInt): string;
begin
  SetLength(Result, 3);
  Result[1] := Chr(n);
end;

{ Make gives a value that holds one digit, and DigitOf gets it back. }
{$if defined(ANSI) or defined(WIDE)}
type T = {$ifdef ANSI} AnsiString {$else} WideString {$endif};
function Make(n: LongInt): T; begin Result := NewText(n) end;
function DigitOf(const v: T): LongInt; begin Result := Ord(v[1]) end;
{$endif}
{$ifdef INTF}
type T = INumber;
function Make(n: LongInt): T; begin Result := NewNumber(n) end;
function DigitOf(const v: T): LongInt; begin Result := v.Get end;
{$endif}
{$ifdef DYNAMIC}
type T = array of LongInt;
function Make(n: LongInt): T; begin Result := nil; SetLength(Result, 1); Result[0] := n end;
function DigitOf(const v: T): LongInt; begin Result := v[0] end;
{$endif}
{$ifdef SMALL_RECORD} { comes back in a register }
type T = record s: string end;
function Make(n: LongInt): T; begin Result.s := NewText(n) end;
function DigitOf(const v: T): LongInt; begin Result := Ord(v.s[1]) end;
{$endif}
{$ifdef LARGE_RECORD}
type T = record b: Byte; s: array[0..1] of string; i: INumber end;
function Make(n: LongInt): T; begin Result.s[1] := NewText(n); Result.i := NewNumber(n) end;
function DigitOf(const v: T): LongInt; begin Result := Ord(v.s[1][1]) and v.i.Get end;
{$endif}

type
  TPair = array[1..2] of T;
  TList = array of T;
  TBox = record Tag: Byte; v: T end;

var Step: LongInt;

procedure Expect(const Values: array of T; Digits: LongInt);
var i, Found: LongInt;
begin
  Found := 0;
  for i := 0 to High(Values) do
    Found := 10 * Found + DigitOf(Values[i]);
  if Found <> Digits then
    WriteLn('step ', Step, ': ', Found, ' instead of ', Digits);
end;

procedure ExpectBoth(const a, b: T; Digits: LongInt); begin Expect([a, b], Digits) end;
function Same(const v: T): T; begin Result := v end;
function SameInline(v: T): T; inline; begin Result := v end;
function Safe(n: LongInt): T; safecall; begin Result := Make(n) end;
function Early(n: LongInt): T; var v: T; begin v := Make(n); if n > 0 then Exit(v); Result := Make(1) end;
function Failing(v: T): T; var w: T; begin w := v; Result := Make(9); raise TObject.Create end;
function MakeList(n: LongInt): TList; begin SetLength(Result, 2); Result[0] := Make(n); Result[1] := Make(n + 1) end;
function MakePair(n: LongInt): TPair; begin Result[1] := Make(n); Result[2] := Make(n + 1) end;
function MakeBox(n: LongInt): TBox; begin Result.v := Make(n) end;
procedure ChangeValue(v: T); begin v := Make(5) end;
procedure ChangeOnStack(p, q, r: LongInt; a, b: T); begin ExpectBoth(a, b, 12); a := b end;
procedure ChangeOut(out v: T); begin v := Make(6) end;
procedure ChangeVar(var v: T); begin v := Make(DigitOf(v) + 1) end;
procedure ChangePair(a: TPair); begin a[1] := Make(8) end;
procedure ChangeOpen(a: array of T); begin a[0] := Make(3); a[1] := a[0] end;
procedure ChangeOpenOut(out a: array of T); begin a[0] := Make(4) end;
procedure FailOpen(a: array of T); begin a[0] := Make(3); raise TObject.Create end;

procedure TakeStep;
var a, b: T; Pair, Other: TPair; List: TList; Box: TBox; p: ^TBox; i: LongInt;
  procedure Nested; begin a := Make(7); b := a end;
begin
  a := Make(1);
  case Step of
    1: begin a := a; b := a; a := Same(a); b := Same(Same(b)); ExpectBoth(a, b, 11) end;
    2: begin ChangeValue(a); ChangeValue(Make(2)); ChangeOnStack(0, 0, 0, a, Make(2)); Expect([a], 1) end;
    3: begin ChangeOut(a); ChangeVar(a); Expect([a], 7) end;
    4: begin Pair := MakePair(1); ChangeOpen(Pair); ChangePair(Pair); Expect(Pair, 12) end;
    5: begin Pair := MakePair(1); Other := Pair; ChangeOpenOut(Pair); Expect(Pair, 42); Expect(Other, 12) end;
    6: begin Expect([Make(2), a, Make(3)], 213); ChangeOpen([a, Make(2)]) end;
    7: for i := 1 to 3 do begin Make(i); ExpectBoth(Make(i), Make(4), 10 * i + 4) end;
    8: Expect([Early(2), Early(0), Safe(3)], 213);
    9: begin Nested; ExpectBoth(a, b, 77) end;
    10: begin List := MakeList(1); List := MakeList(2); a := List[1]; List := nil; Expect([a], 3) end;
    11: ExpectBoth(MakeList(1)[0], MakeList(3)[1], 14); { the first list must outlast the making of the second }
    12: with MakeBox(5) do begin Box := MakeBox(6); Expect([v, Box.v, MakeBox(7).v], 567) end;
    13: begin New(p); p^.v := a; p^ := MakeBox(2); Dispose(p) end;
    14: for i := 1 to 2 do begin b := SameInline(a); a := SameInline(Make(i + 1)); ExpectBoth(b, a, 11 * i + 1) end;
    15: try b := Failing(a) except end;
    16: try ExpectBoth(Make(1), Failing(Make(2)), 0) except end;
    17: try FailOpen([a, Make(2)]) except end;
  end;
end;

procedure ExpectFirstCharacters(a, b: PChar);
begin
  if a^ = b^ then
    WriteLn('one temporary for two strings');
end;

var Before: LongInt;
begin
  for Step := 1 to 17 do
  begin
    Before := HeapBytesInUse;
    TakeStep;
    if HeapBytesInUse <> Before then
      WriteLn('step ', Step, ' leaks ', HeapBytesInUse - Before);
  end;
  ExpectFirstCharacters(PChar(NewText(1)), PChar(NewText(2)));
  WriteLn('done');
end.
