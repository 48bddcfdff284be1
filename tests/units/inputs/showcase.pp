// One of every kind of type and symbol that a unit file can hold.
{$mode objvlt}{$inline on}{$static on}
unit showcase;
interface
const
  Answer = 42; Huge = High(QWord); Lowest = Low(Int64); Letter = 'x'; Ratio = 1.5; Greeting = 'hello';
  Wide = #$263A#$263B; Nothing = nil; Address = Pointer(4096); Vowels = ['a', 'e', 'i'];
  Primes: array[1..3] of Word = (2, 3, 5);
resourcestring
  Farewell = 'goodbye';
type
  TColour = (red, green = 5, blue);
  TSuit = (clubs, diamonds, hearts, spades);
  TRedSuit = diamonds..hearts;
  TSuits = set of TSuit;
  TDigit = 0..9;
  TName = string[7];
  TMoney = type Currency;
  TWeight = type Double;
  TText = type AnsiString;
  TWideText = type WideString;
  TAnything = type Variant;
  TNumbers = file of LongInt;
  TVector = array of LongInt;
  TBits = bitpacked array[0..9] of TDigit;
  PNode = ^TNode;
  TNode = record
    next: PNode;
    state: (fresh, stale);
    case Boolean of
      False: (whole: LongWord);
      True: (parts: array[-1..2] of Byte);
  end;
  TOtherNode = type TNode;
  TPair = record left, right: LongInt end;
  TFilter = function(value: LongInt): Boolean;
  TOtherFilter = type TFilter;
  TEvent = procedure(const text: AnsiString) of object;

  TCounter = object
    count: LongInt;
    constructor Init;
    procedure Step; virtual;
  end;

  INamed = interface ['{01234567-89AB-CDEF-0123-456789ABCDEF}']
    function Name: AnsiString;
  end;

  TShape = class(TInterfacedObject, INamed)
  private
    FSides: array[-1..1] of LongInt;
    FCorner: TPair;
    function GetSide(i: LongInt): LongInt;
  public
    Made: LongInt; static;
    constructor Create(size: LongInt = 3);
    function Name: AnsiString; virtual;
    function Doubled: LongInt; inline;
    procedure Show(n: LongInt); overload;
    procedure Show(const text: AnsiString); overload;
    procedure Handle(var event); message 7;
    property First: LongInt read FSides[-1];
    property Left: LongInt read FCorner.left write FCorner.left;
    property Middle: LongInt index 0 read GetSide;
    property Sides[i: LongInt]: LongInt read GetSide; default;
  end;
  TShapeClass = class of TShape;

  generic TBox<T> = class
    item: T;
    function Swap(next: T): T;
  end;
  TByteBox = specialize TBox<Byte>;

var
  Node: TNode;
  LowByte: Byte absolute Node.parts[-1];
threadvar
  Ticks: LongInt;

operator + (const a, b: TPair) sum: TPair;
operator := (n: LongInt) pair: TPair;
function IsEven(value: LongInt): Boolean;
function Total(const values: array of LongInt): LongInt;
function Described(n: LongInt = Answer; const s: AnsiString = Greeting; r: Double = Ratio; p: Pointer = nil;
                   suits: TSuits = [hearts]): LongInt;
function Score(suit: TSuit; const pair: TPair): LongInt; inline;
procedure Report(const text: AnsiString; shape: TObject); inline;
procedure Pause; inline;

implementation

var Calls: LongInt;

constructor TCounter.Init; begin count := 0 end;
procedure TCounter.Step; begin Inc(count) end;

constructor TShape.Create(size: LongInt);
begin
  FSides[-1] := size; FSides[0] := size + 1; FSides[1] := size + 2;
  Inc(Made);
end;
function TShape.GetSide(i: LongInt): LongInt; begin Result := FSides[i] end;
function TShape.Name: AnsiString; begin Result := 'shape' end;
function TShape.Doubled: LongInt; begin Result := 2 * FSides[1] end;
procedure TShape.Show(n: LongInt); begin WriteLn('number ', n) end;
procedure TShape.Show(const text: AnsiString); begin WriteLn('text ', text) end;
procedure TShape.Handle(var event); begin WriteLn('handled') end;

function TBox.Swap(next: T): T; begin Result := item; item := next end;

operator + (const a, b: TPair) sum: TPair; begin sum.left := a.left + b.left; sum.right := a.right + b.right end;
operator := (n: LongInt) pair: TPair; begin pair.left := n; pair.right := -n end;

function IsEven(value: LongInt): Boolean; begin Result := not Odd(value) end;

function Total(const values: array of LongInt): LongInt;
var i: LongInt;
begin
  Result := 0;
  for i := 0 to High(values) do Inc(Result, values[i]);
end;

function Described(n: LongInt; const s: AnsiString; r: Double; p: Pointer; suits: TSuits): LongInt;
begin
  Result := n + Length(s) + Trunc(2 * r) + Ord(p = nil) + Ord(hearts in suits);
end;

function Score(suit: TSuit; const pair: TPair): LongInt;
var i: LongInt;
begin
  Inc(Calls);
  case suit of
    clubs: Exit(-1);
    diamonds..hearts: with pair do Result := left shl 1 - right mod 7;
  else
    Result := Total([1, 2, Calls]);
  end;
  for i := 1 to 3 do
    if suit in [hearts, spades] then Inc(Result, Primes[i]) else Break;
  while Result > 100.5 do Result := Result div 2;
end;

procedure Report(const text: AnsiString; shape: TObject);
begin
  if shape is TShape then WriteLn(text + ' ' + (shape as TShape).Name, ' ', Calls);
end;

procedure Pause;
begin
  asm mov r0, #1 end ['r0'];
end;

end.
