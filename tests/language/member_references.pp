// How members are reached: properties, "inherited", static fields, is and as, and compound assignments.
// RUN: %run-everywhere %s -Sc -St --exit 219
{$mode objvlt}
program member_references;

type
  TPoint = record x, y: LongInt end;
  PPoint = ^TPoint;
  TShort = record id: LongWord end;
  TLong = record id: LongWord; data: LongInt end;
  INamed = interface ['{11111111-2222-3333-4444-555555555555}'] function Name: ShortString; end;
  IRenamed = interface(INamed) ['{21111111-2222-3333-4444-555555555555}'] end;
  IQuiet = interface end;

  TBase = class(TInterfacedObject)
    Instances: LongInt; static;
    FCorner: TPoint;
    function GetCell(Row, Column, Layer: LongInt): LongInt;
    procedure SetCell(Row, Column, Layer, Value: LongInt);
    procedure Greet(const Who: ShortString; var Count: LongInt); virtual;
    procedure Handle(var Msg: TLong); message 1;
    procedure DefaultHandler(var Msg); override;
    class function Kind: ShortString; virtual;
    property Cells[Row, Column: LongInt]: LongInt index 9 read GetCell write SetCell; default;
    property Top: LongInt read FCorner.y write FCorner.y;
  end;
  TDerived = class(TBase, IQuiet, INamed)
    procedure Greet(const Who: ShortString; var Count: LongInt); override;
    procedure HandleShort(var Msg: TShort); message 1;
    procedure HandleOther(var Msg: TShort); message 2;
    class function Kind: ShortString; override;
    function Name: ShortString;
    property Top;
  end;

function TBase.GetCell(Row, Column, Layer: LongInt): LongInt; begin Result := 100 * Row + 10 * Column + Layer end;
procedure TBase.SetCell(Row, Column, Layer, Value: LongInt); begin WriteLn('set ', Row, Column, Layer, Value) end;
procedure TBase.Greet(const Who: ShortString; var Count: LongInt); begin Write(Who); Inc(Count); inherited end;
procedure TBase.Handle(var Msg: TLong); begin Write('data', Msg.data) end;
procedure TBase.DefaultHandler(var Msg); begin Write(' default', TShort(Msg).id) end;
class function TBase.Kind: ShortString; begin Result := 'base of ' + ClassName end;

procedure TDerived.Greet(const Who: ShortString; var Count: LongInt);
  procedure Nested; begin inherited end;
begin
  inherited; Nested; inherited Greet('!', Count); inherited Top := Count;
end;
procedure TDerived.HandleShort(var Msg: TShort); begin inherited end;
procedure TDerived.HandleOther(var Msg: TShort); begin inherited end;
class function TDerived.Kind: ShortString; begin Result := inherited Kind end;
function TDerived.Name: ShortString; begin Result := 'named' end;

var point: TPoint; calls: LongInt = 0;

function Where: PPoint; begin Inc(calls); Result := @point end;

var item: TBase; named: INamed; quiet: IQuiet; nowhere: TGUID; count: LongInt = 0; msg: TLong; ratio: Double = 3; line: AnsiString = 'a';
begin
  item := TDerived.Create; named := item as INamed;
  item[1, 2] := 3;                                                  // CHECK: set 1293
  WriteLn(item.Cells[4, 5], ' ', item.Kind, ' ', named.Name);       // CHECK-NEXT: 459 base of TDerived named
  item.Greet('hi', count); WriteLn(TDerived(item).Top, item.FCorner.y);   // CHECK-NEXT: hihi!33
  msg.id := 1; msg.data := 7; item.Dispatch(msg); msg.id := 2; item.Dispatch(msg); WriteLn;   // CHECK-NEXT: data7 default2
  TDerived.Instances := 4;
  with item do
    Instances := Instances + Top;
  WriteLn(TBase.Instances);                                         // CHECK-NEXT: 7

  Where^.x += 5; Where^.x *= 3; count -= 1; ratio /= 2; line += 'b';
  WriteLn(point.x, ' ', calls, ' ', count, ' ', ratio:0:1, ' ', line);    // CHECK-NEXT: 15 2 2 1.5 ab

  WriteLn(item is TDerived, item is item.ClassType, TObject(nil) is TBase, ' ', (item as TDerived).Name);
  // CHECK-NEXT: TRUETRUEFALSE named
  WriteLn(TDerived(item) is INamed, TDerived(nil) is INamed, named is INamed, named is IRenamed, INamed(nil) is INamed);
  // CHECK-NEXT: TRUEFALSETRUEFALSEFALSE
  WriteLn(item.GetInterface(nowhere, quiet), quiet = nil);           // CHECK-NEXT: FALSETRUE
  item := TBase.Create;
  WriteLn(item is TDerived, TDerived(item) <> nil);                 // CHECK-NEXT: FALSETRUE
  {$objectchecks on}
  WriteLn(TDerived(item).Name);                                     // CHECK-NEXT: Runtime error 219
end.
