// Which of several routines or operators a call means, and what it gets for the arguments that it leaves out.
// RUN: %run-everywhere %s
program overloads;
{$mode objvlt} {$H+}
type
  TAnimal = class
    procedure Meet(n: LongInt); overload;
    procedure Meet(c: Char); overload;
  end;
  TDog = class(TAnimal) procedure Meet(n: LongInt); overload; end;
  TPuppy = class(TDog) end;
  TColour = (red, green, blue);
  TColours = set of TColour;
  TMoney = record cents: LongInt end;

procedure TAnimal.Meet(n: LongInt); begin Write('animal ') end;
procedure TAnimal.Meet(c: Char); begin Write('char ') end;
procedure TDog.Meet(n: LongInt); begin Write('dog ') end;

procedure Name(x: Byte); begin Write('Byte ') end;
procedure Name(x: Word); begin Write('Word ') end;
procedure Name(x: LongInt); begin Write('LongInt ') end;
procedure Name(x: Double); begin Write('Double ') end;
procedure Name(const x: ShortString); begin Write('Short ') end;
procedure Name(const x: AnsiString); begin Write('Ansi ') end;
procedure Name(x: TAnimal); begin Write('TAnimal ') end;
procedure Name(x: TDog); begin Write('TDog ') end;
procedure Name(x: TColours); begin Write('set ') end;
{ A narrow string would lose the wide characters, so it comes after the other wide kind. }
procedure Spell(const x: AnsiString); begin Write('Ansi ') end;
procedure Spell(const x: WideString); begin Write('Wide ') end;
procedure Spell(const x, y: AnsiString); begin Write('Ansi ') end;
procedure Spell(const x, y: WideString); begin Write('Wide ') end;
procedure Spell(const x, y: UnicodeString); begin Write('Unicode ') end;
procedure Wide(x: LongInt); begin Write('signed ') end;
procedure Wide(x: LongWord); begin Write('unsigned ') end;

function FromVariant(x: Byte): ShortString; begin Result := 'Byte' end;
function FromVariant(x: LongInt): LongInt; begin Result := 4 end;
function FromVariant(x: TMoney): LongInt; begin Result := 0 end;

procedure Defaults(n: LongInt = -1; r: Double = 0.5; const s: AnsiString = 'text'; c: TColours = [green];
  p: Pointer = nil; const w: WideString = #$100'wide');
begin WriteLn(n, ' ', r:0:1, ' ', s, ' ', green in c, ' ', p = nil, ' ', Length(w)) end;

operator := (n: LongInt) r: TMoney; begin r.cents := n * 100 end;
operator + (const a, b: TMoney) r: TMoney; begin r.cents := a.cents + b.cents end;
operator * (const a: TMoney; factor: Double) r: TMoney; begin r.cents := Round(a.cents * factor) end;
operator - (const a: TMoney) r: TMoney; begin r.cents := -a.cents end;
operator > (const a, b: TMoney) r: Boolean; begin r := a.cents > b.cents end;
operator = (const a, b: TMoney) r: Boolean; begin r := a.cents = b.cents end;
operator div (const a, b: TMoney; RangeCheck: Boolean) r: Boolean; begin r := RangeCheck end;

var b: Byte; w: Word; sh: ShortInt; f: Single; short: ShortString; ansi: AnsiString; puppy: TPuppy; v: Variant;
  uni: UnicodeString; wides: WideString;
  m, n: TMoney; callback: procedure(n: LongInt = 7);
procedure Echo(n: LongInt = 3); begin WriteLn(n) end;
begin
  puppy := TPuppy.Create;
  Name(b); Name(w); Name(sh); Name(f); Name(200); Name(40000); Name(-1); Name(1.5); WriteLn;
  // CHECK: Byte Word LongInt Double Byte Word LongInt Double
  Name(short); Name(ansi); Name(puppy); Name(TAnimal(puppy)); Name([red]); WriteLn;
  // CHECK-NEXT: Short Ansi TDog TAnimal set
  Spell(uni); Spell(wides, uni); Spell(uni + uni, uni); Spell(ansi, ansi); WriteLn;   // CHECK-NEXT: Wide Unicode Unicode Ansi
  Wide(w); Wide(sh); puppy.Meet(1); puppy.Meet('c'); WriteLn; // CHECK-NEXT: unsigned signed dog char
  v := 1; WriteLn(FromVariant(v));                            // CHECK-NEXT: Byte

  Defaults;                                                   // CHECK-NEXT: -1 0.5 text TRUE TRUE 5
  Defaults(2, 3, 'x', []);                                    // CHECK-NEXT: 2 3.0 x FALSE TRUE 5
  callback := @Echo; callback();                              // CHECK-NEXT: 7

  m := 3; n := -(m + 1) * 0.5;
  WriteLn(n.cents, ' ', (2.5 * m).cents, ' ', n < m, ' ', m <> n, ' ', m = 3); // CHECK-NEXT: -200 750 TRUE TRUE TRUE
  {$R+} Write(m div n, ' '); {$R-} WriteLn(m div n);          // CHECK-NEXT: TRUE FALSE
end.
