// Which overload a value of each type chooses, and types that are compatible although they were declared apart.
// RUN: %run-everywhere %s
{$mode objvlt}
program type_compatibility;
type
  TCount = type LongInt;
  TMoney = type Currency;
  TBase = class end;
  TMiddle = class(TBase) end;
  TLeaf = class(TMiddle) end;
  PFirst = ^TFirst; TFirst = array[0..1] of PFirst;
  PSecond = ^TSecond; TSecond = array[0..1] of PSecond;

procedure Number(x: Byte); begin Write('byte ') end;
procedure Number(x: LongInt); begin Write('longint ') end;
procedure Number(x: TCount); begin Write('count ') end;
procedure Number(x: Int64); begin Write('int64 ') end;
procedure Number(x: Double); begin Write('double ') end;

procedure Words(const x: ShortString); begin Write('short ') end;
procedure Words(const x: AnsiString); begin Write('ansi ') end;
procedure Words(const x: WideString); begin Write('wide ') end;

procedure Thing(x: TBase); begin Write('base ') end;
procedure Thing(x: TMiddle); begin Write('middle ') end;
procedure Thing(x: Pointer); begin Write('pointer ') end;
procedure Thing(x: PChar); begin Write('pchar ') end;
procedure Thing(const x: array of LongInt); begin Write('open ') end;

procedure Stream(var x: file); begin Write('file ') end;
procedure Stream(var x: Text); begin Write('text ') end;

procedure Narrowed(const letters: array of WideChar);
var short: ShortString;
begin
  short := letters; WriteLn(short);
end;

var
  b: Byte; l: LongInt; count: TCount; cardinal: LongWord; real: Single; cash: Currency; money: TMoney;
  short: string[3]; ansi: AnsiString; wide: WideString; chars: array[0..3] of Char; widechars: array[0..1] of WideChar;
  letters: PChar; widepointer: PWideChar; leaf: TLeaf; base: TBase; numbers: array of LongInt; typed: file of Word;
  first: PFirst; second: PSecond;
begin
  Number(b); Number(l); Number(count); Number(cardinal); Number(real); Number(5000000000); WriteLn;
  // CHECK: byte longint count int64 double int64
  Words(short); Words(ansi); Words(wide); Words('text'); Words(chars); Words(widechars); Words(letters);
  Words(widepointer); WriteLn;
  // CHECK-NEXT: short ansi wide short short wide short wide
  Thing(base); Thing(leaf); Thing(first); Thing(chars); Thing('text'); Thing(numbers); Thing([1, 2]); WriteLn;
  // CHECK-NEXT: base middle pointer pchar pchar open open
  Stream(typed); Stream(Output); WriteLn;                   // CHECK-NEXT: file text

  cash := 2.5; money := cash; cash := money + money;
  WriteLn(cash:0:1);                                        // CHECK-NEXT: 5.0
  widechars[0] := 'o'; widechars[1] := 'k';
  Narrowed(widechars);                                      // CHECK-NEXT: ok
  second := @b; first := second;
  WriteLn(Pointer(first) = @b);                             // CHECK-NEXT: TRUE
end.
