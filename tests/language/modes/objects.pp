// The object mode: properties of every kind, interface mappings and delegation, default parameters, aliases.
// RUN: %run-everywhere %s
{$mode objvlt}{$H+}
program object_mode;

type
  INamed = interface ['{A1B2C3D4-0001-0002-0003-A1B2C3D4E5F6}'] function Name: string; end;
  TLabel = class(TInterfacedObject, INamed)
    function INamed.Name = Caption;
    function Caption: string;
  end;

  TGrid = class(TInterfacedObject, INamed)
  strict private
    FCells: array[0..1, Boolean] of record value: Integer end;
    FLabel: INamed;
    function GetCell(row: Integer; right: Boolean): Integer;
    procedure SetCell(row: Integer; right: Boolean; const value: Integer);
    function GetRowSum(row: Integer): Integer;
  public
    constructor Create(fill: Integer = 1; const named: INamed = nil);
    property Cells[row: Integer; right: Boolean]: Integer read GetCell write SetCell;
    property Corner: Integer read FCells[1, True].value write FCells[1][True].value;
    property Top: Integer index 0 read GetRowSum;
    property Bottom: Integer index 1 read GetRowSum;
    property Named: INamed read FLabel implements INamed;
  end;
  TIndexedGrid = class(TGrid) property Cells; default; end;

function TLabel.Caption: string; begin Result := 'label' end;
function TGrid.GetCell(row: Integer; right: Boolean): Integer; begin Result := FCells[row, right].value end;
procedure TGrid.SetCell(row: Integer; right: Boolean; const value: Integer); begin FCells[row, right].value := value end;
function TGrid.GetRowSum(row: Integer): Integer; begin Result := Cells[row, False] + Cells[row, True] end;

constructor TGrid.Create(fill: Integer; const named: INamed);
var i: Integer;
begin
  for i := 0 to 3 do Cells[i div 2, Odd(i)] := fill;
  FLabel := named;
end;

var level: Integer;
function GetLevel: Integer; begin Result := level end;
procedure SetLevel(value: Integer); begin level := value * 2 end;
property Doubling: Integer read GetLevel write SetLevel;

function SwapHalves(value: LongWord; var untyped): LongWord;
var halves: array[0..1] of Word absolute value; swapped: array[0..1] of Word absolute Result; seen: Byte absolute untyped;
begin
  swapped[0] := halves[1]; swapped[1] := halves[0] + seen;
end;

procedure Defaults(s: string = 'text'; r: Double = 1; c: Char = 'c'; p: PChar = nil);
begin
  WriteLn(s, r:4:1, c, p = nil);
end;

var grid: TIndexedGrid; named: INamed; b: Byte = 1;
begin
  grid := TIndexedGrid.Create(2, TLabel.Create); named := grid;
  grid[0, True] := 5; grid.Corner := 10;
  WriteLn(grid.Top, ' ', grid.Bottom, ' ', grid[1, True], ' ', named.Name);     // CHECK: 7 12 10 label
  Doubling := 4; WriteLn(Doubling, ' ', TGrid.Create.Top);                      // CHECK-NEXT: 8 2
  WriteLn(SwapHalves($00010002, b) = $00030001, SizeOf(Integer));               // CHECK-NEXT: TRUE4
  Defaults; Defaults('other', 2.5);                                             // CHECK-NEXT: text 1.0cTRUE
                                                                                // CHECK-NEXT: other 2.5cTRUE
end.
