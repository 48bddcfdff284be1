// The tables that describe a class to a library: published properties, methods and fields, and message handlers.
// RUN: %run-everywhere %s
{$mode objvlt}{$M+}
program published_tables;

type
  TLevel = (Low_ = 1, Middle = 2, Top = 100);
  TBase = class
  private
    FLevels: array[1..3] of TLevel;
    procedure SetCount(n: LongInt); virtual;
    function GetItem(Index: LongInt): Byte;
  published
    property First: TLevel read FLevels[1] default Middle;
  end;
  TForm = class(TBase)
  public
    procedure Seventh(var Message); message 7;
    procedure Negative(var Message); message -1;
    procedure Named(var Message); message 'hello';
  published
    Child: TBase;
    procedure Click;
    property Count: LongInt write SetCount stored False;
    property Item: Byte index 3 read GetItem;
    property First;
  end;

procedure TBase.SetCount(n: LongInt); begin end;
function TBase.GetItem(Index: LongInt): Byte; begin Result := Index end;
procedure TForm.Seventh(var Message); begin Write('seventh ') end;
procedure TForm.Negative(var Message); begin Write('negative ') end;
procedure TForm.Named(var Message); begin WriteLn('named') end;
procedure TForm.Click; begin end;

var Cursor: PByte;

procedure SkipPadding; begin Cursor := PByte((PtrUInt(Cursor) + 3) and not 3) end;
function NextByte: Byte; begin Result := Cursor^; Inc(Cursor) end;
function NextHalf: Word; begin Result := PWord(Cursor)^; Inc(Cursor, 2) end;
function NextWord: LongInt; begin SkipPadding; Result := PLongInt(Cursor)^; Inc(Cursor, 4) end;
function NextName: ShortString; begin Result := PShortString(Cursor)^; Inc(Cursor, Length(Result) + 1) end;
function NameOfType(Info: LongInt): ShortString; begin Result := PShortString(Info + 1)^ end;

function Access(Value: LongInt): ShortString;
begin
  if Value = PtrInt(@TBase.GetItem) then Result := 'GetItem' else Str(Value, Result);
end;

procedure ListProperties;
var i, j: LongInt;
begin
  Write(NextByte, ' '); Write(NextName, ' ');
  Write(NextWord = PtrInt(TForm), ' '); Write(NameOfType(NextWord), ' '); Write(NextHalf, ' '); WriteLn(NextName);
  SkipPadding;
  for i := 1 to NextHalf do
  begin
    Write(NameOfType(NextWord));
    for j := 1 to 5 do
      Write(' ', Access(NextWord));
    Write(' #', NextHalf); Write(' ', NextByte); WriteLn(' ', NextName);
  end;
end;

const
  MethodsSlot = 5; FieldsSlot = 6; InfoSlot = 7;
var
  Form: TForm; Vmt: ^PByte; Number: LongInt; Text_: ShortString; Level: TLevel;
begin
  Form := TForm.Create;
  Vmt := Pointer(TForm);
  Cursor := Vmt[InfoSlot];
  ListProperties;
  // CHECK:      15 TForm TRUE TBase 3 published_tables
  // CHECK-NEXT: LongInt 0 [[#]] 0 0 0 #1 59 Count
  // CHECK-NEXT: Byte GetItem 0 1 3 0 #2 125 Item
  // CHECK-NEXT: TLevel 4 0 1 0 2 #0 60 First
  Cursor := Vmt[MethodsSlot];
  Write(NextWord); Write(PShortString(NextWord)^); WriteLn(NextWord = PtrInt(@TForm.Click));   // CHECK-NEXT: 1ClickTRUE
  Cursor := Vmt[FieldsSlot];
  Write(NextHalf); NextWord; Write(' ', NextWord, ' '); Write(NextHalf); WriteLn(NextName);    // CHECK-NEXT: 1 16 1Child

  Number := 7; Form.Dispatch(Number);
  Number := -1; Form.Dispatch(Number);
  Text_ := 'hello'; Form.DispatchStr(Text_);                                // CHECK-NEXT: seventh negative named
  Val('TOP', Level, Number);
  WriteLn(Level, Ord(Level), Middle);                                       // CHECK-NEXT: Top100Middle
end.
