// What `with` evaluates, how often, and which names it shows.
// RUN: %run-everywhere %s
{$mode objvlt}
type
  TInner = record x, y: LongInt end;
  TOuter = record x: LongInt; inner: TInner; name: AnsiString end;
  IThing = interface function Tag: LongInt; end;
  TThing = class(TInterfacedObject, IThing)
    x: LongInt;
    function Tag: LongInt;
    class function Kind: ShortString; virtual;
  end;
  TChild = class(TThing) class function Kind: ShortString; override; end;
  TThingClass = class of TThing;
var
  items: array[0..2] of TOuter;
  calls: LongInt;

function TThing.Tag: LongInt; begin Result := 77 end;
class function TThing.Kind: ShortString; begin Result := 'thing' end;
class function TChild.Kind: ShortString; begin Result := 'child' end;
function Next: LongInt; begin Result := calls; Inc(calls) end;
function Made(n: LongInt): TOuter; begin Inc(calls); Result.x := n; Str(n, Result.name) end;
function Thing: IThing; begin Result := TThing.Create end;

function LeftEarly: LongInt;
begin
  with Made(123) do
    with Thing do
      Exit(Length(name) + Tag);
end;

procedure Run;
var i: LongInt; p: ^TOuter; first, second, current: TThing; thingClass: TThingClass;
begin
  with items[Next], inner do begin x := 1; y := 2; name := '' end;
  WriteLn(calls, ' ', items[0].x, ' ', items[0].inner.x);             // CHECK: 1 0 1

  i := 1; p := @items[2];
  with items[i] do begin i := 2; x := 11 end;
  with p^ do begin p := nil; x := 22 end;
  WriteLn(items[1].x, ' ', items[2].x);                               // CHECK-NEXT: 11 22

  with Made(5) do WriteLn(x, name, ' ', calls);                       // CHECK-NEXT: 55 2
  WriteLn(LeftEarly);                                                 // CHECK-NEXT: 80

  // A plain variable is not copied, so a new value shows.
  first := TThing.Create; second := TChild.Create; current := first;
  with current do begin x := 1; current := second; x := 2 end;
  WriteLn(first.x, second.x);                                         // CHECK-NEXT: 12
  first.Free; second.Free;

  thingClass := TChild;
  with thingClass do Write(Kind, ' ');
  with TThing do WriteLn(Kind, ' ', ClassName);                       // CHECK-NEXT: child thing TThing

  with items[0] do ;
  with items[Next - 3] do ;
  WriteLn(calls);                                                     // CHECK-NEXT: 4
end;

var before: LongInt;
begin
  before := HeapBytesInUse;
  Run;
  WriteLn(HeapBytesInUse - before);                                   // CHECK-NEXT: {{^}}0
end.
