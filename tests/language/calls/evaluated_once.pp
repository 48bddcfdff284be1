// The expression in front of a call supplies both the code and self, but runs only once.
// RUN: %run-everywhere %s
program evaluated_once;
{$mode objvlt} {$H+}
type
  THandler = procedure(n: LongInt) of object;
  IGreeter = interface procedure Greet(const whom: AnsiString); end;
  TThing = class(TInterfacedObject, IGreeter)
    id: LongInt;
    procedure Handle(n: LongInt); virtual;
    procedure Greet(const whom: AnsiString);
    class function Kind: ShortString; virtual;
    destructor Destroy; override;
  end;
  TSpecial = class(TThing) function ParentKind: ShortString; class function Kind: ShortString; override; end;
  TThingClass = class of TThing;
  TPoint = object x, y: LongInt; function Plus(n: LongInt): LongInt; end;
var calls: LongInt; thing: TThing; handlers: array[0..1] of THandler;

procedure TThing.Handle(n: LongInt); begin Write(id + n, ' ') end;
procedure TThing.Greet(const whom: AnsiString); begin Write('hello ', whom, ' ') end;
class function TThing.Kind: ShortString; begin Result := ClassName end;
destructor TThing.Destroy; begin WriteLn('gone') end;
class function TSpecial.Kind: ShortString; begin Result := 'special' end;
function TSpecial.ParentKind: ShortString; begin Result := inherited Kind end;
function TPoint.Plus(n: LongInt): LongInt; begin Result := x + y + n end;

function Next: LongInt; begin Inc(calls); Result := calls mod 2 end;
function GetThing: TThing; begin Next; Result := thing end;
function GetHandler: THandler; begin Next; Result := @thing.Handle end;
function GetClass: TThingClass; begin Next; Result := TSpecial end;
function GetGreeter: IGreeter; begin Next; Result := TThing.Create end;
function Point(n: LongInt): TPoint; begin Next; Result.x := n; Result.y := n end;
procedure Greet; begin GetGreeter.Greet('you') end;

begin
  thing := GetClass.Create; thing.id := 10; handlers[0] := @thing.Handle; handlers[1] := handlers[0];
  GetThing.Handle(1); GetHandler()(2); handlers[Next](3); WriteLn(calls);        // CHECK: 11 12 13 4
  WriteLn(GetClass.Kind, ' ', GetThing.Kind, ' ', (GetThing as TSpecial).ParentKind, ' ', calls);
  // CHECK-NEXT: special special TSpecial 7
  WriteLn(Point(1).Plus(Point(10).Plus(Point(100).x)), ' ', calls);              // CHECK-NEXT: 122 10
  Greet;                                                                         // CHECK-NEXT: hello you gone
end.
