// Uses everything that the unit showcase exports.
{$mode objvlt}{$inline on}
program visitor;
uses showcase;
type
  TSquare = class(TShape)
    function Name: AnsiString; override;
    procedure Show(b: Boolean); overload;
  end;
  TTextBox = specialize TBox<AnsiString>;
  TThirdNode = type TOtherNode;

function TSquare.Name: AnsiString; begin Result := 'square' end;
procedure TSquare.Show(b: Boolean); begin WriteLn('truth ', b) end;

procedure Constants;
var w: TWideText;
begin
  w := Wide;
  WriteLn(Answer, ' ', Huge, ' ', Lowest, ' ', Letter, ' ', Ratio:0:1, ' ', Greeting, ' ', Ord(w[2]));
  // CHECK: 42 18446744073709551615 -9223372036854775808 x 1.5 hello 9787
  WriteLn(Nothing = nil, ' ', LongWord(Address), ' ', 'e' in Vowels, ' ', Primes[3], ' ', Farewell);
  // CHECK-NEXT: TRUE 4096 TRUE 5 goodbye
end;

procedure Types;
var suit: TRedSuit; name: TName; money: TMoney; bits: TBits; third: TThirdNode; vector: TVector; filter: TOtherFilter;
begin
  suit := High(TRedSuit); name := 'truncated'; money := Currency(1.25); bits[9] := 9;
  WriteLn(blue, ' ', suit, ' ', name, ' ', money:0:2, ' ', bits[9], ' ', SizeOf(TBits), ' ', SizeOf(TNumbers));
  // CHECK-NEXT: blue hearts truncat 1.25 9 5 332
  Node.whole := $01020304; third.state := stale; Ticks := 8;
  SetLength(vector, 2); vector[1] := 6; filter := @IsEven;
  WriteLn(LowByte, ' ', Ord(third.state), ' ', Ticks, ' ', Total(vector), ' ', filter(4), ' ', Described);
  // CHECK-NEXT: 4 1 8 6 TRUE 52
end;

procedure Objects;
var counter: TCounter; square: TSquare; named: INamed; kind: TShapeClass; event: TEvent; box: TTextBox; id: LongWord;
begin
  counter.Init; counter.Step;
  kind := TSquare; square := TSquare.Create; named := square; square.Left := 11;
  WriteLn(counter.count, ' ', named.Name, ' ', kind.ClassName, ' ', TShape.Made);   // CHECK-NEXT: 1 square TSquare 1
  WriteLn(square.First, square.Middle, square[1], ' ', square.Left, ' ', square.Doubled);   // CHECK-NEXT: 345 11 10
  square.Show(1);                                                                   // CHECK-NEXT: number 1
  square.Show(True);                                                                // CHECK-NEXT: truth TRUE
  event := @square.Show; event('event');                                            // CHECK-NEXT: text event
  id := 7; square.Dispatch(id);                                                     // CHECK-NEXT: handled
  box := TTextBox.Create; box.item := 'old';
  WriteLn(box.Swap('new'), ' ', box.item, ' ', TByteBox.InstanceSize);              // CHECK-NEXT: old new 5
  Report('a', square);                                                              // CHECK-NEXT: a square 0
end;

procedure InlineBodies;
var pair: TPair; suit: TSuit;
begin
  Pause; pair := 30; pair := pair + pair;
  for suit := clubs to spades do Write(Score(suit, pair), ' ');
  WriteLn;                                                                          // CHECK-NEXT: -1 62 67 17
end;

begin
  Constants; Types; Objects; InlineBodies;
end.
