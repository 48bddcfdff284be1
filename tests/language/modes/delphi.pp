// The Delphi mode: short headers, routines as values without "@", implied "^", long strings, small enumerations.
// RUN: %run-everywhere %s
{$mode delphi}
program delphi_mode;

type
  PItem = ^TItem;
  TItem = record key: Integer; name: string; next: PItem end;
  TCompare = function(a, b: PItem): Boolean;
  TSortedClass = class of TSorted;
  TSorted = class
    head: PItem;
    before: TCompare;
    procedure Add(key: Integer; const name: string); overload;
    procedure Add(const name: string); overload;
    function Joined(const separator: string = ','): string; cdecl;
  end;
  TSuit = (Clubs, Hearts);
  TShape = object size: Byte; function Area: Integer; virtual; end;

function ByKey(a, b: PItem): Boolean; begin Result := a.key < b.key end;
function ByName(a, b: PItem): Boolean; begin Result := a.name < b.name end;
function TShape.Area; begin Result := size * size end;

procedure TSorted.Add(key: Integer; const name: string);
var item: PItem; link: ^PItem;
begin
  New(item); item.key := key; item.name := name;
  link := @head;
  while (link^ <> nil) and before(link^, item) do link := @link^.next;
  item.next := link^; link^ := item;
end;

procedure TSorted.Add(const name: string); begin Add(Length(name), name) end;

function TSorted.Joined;
var item: PItem; joined: string;
begin
  joined := ''; item := head;
  while item <> nil do begin joined := joined + item.name + separator; item := item.next end;
  Result := joined;
end;

const
  Orders: array[Boolean] of TCompare = (ByKey, ByName);
  Maker: TSortedClass = TSorted;
  Unnamed: TItem = (key: 1; next: nil);
  Square: TShape = (size: 7);
var alphabetic: Boolean; list: TSorted; shape: ^TShape; operator: string;
begin
  for alphabetic := False to True do begin
    list := Maker.Create; list.before := Orders[alphabetic];
    list.Add('pear'); list.Add('banana'); list.Add(1, 'quince');
    WriteLn(list.Joined);                                       // CHECK: quince,pear,banana,
  end;                                                          // CHECK-NEXT: banana,pear,quince,
  shape := @Square; SetLength(operator, 300);
  WriteLn(shape.Area, ' ', Length(operator), ' ', Unnamed.name = '', SizeOf(TSuit));   // CHECK-NEXT: 49 300 TRUE1
  { comments { do not nest }
end.
