{ Classes, an interface, a generic and an exception. }
program shapes;

{$mode objvlt}{$H+}

type
  IShape = interface
    function Area: Double;
  end;

  TCircle = class(TInterfacedObject, IShape)
    Radius: Double;
    constructor Create(ARadius: Double);
    function Area: Double;
  end;

  EBadShape = class
    Reason: string;
    constructor Create(const AReason: string);
  end;

  generic TStack<T> = class
    Items: array of T;
    procedure Push(const Item: T);
  end;

  TShapes = specialize TStack<IShape>;

constructor EBadShape.Create(const AReason: string);
begin
  Reason := AReason;
end;

constructor TCircle.Create(ARadius: Double);
begin
  if ARadius < 0 then
    raise EBadShape.Create('a radius cannot be negative');
  Radius := ARadius;
end;

function TCircle.Area: Double;
begin
  Result := Pi * Sqr(Radius);
end;

procedure TStack.Push(const Item: T);
begin
  SetLength(Items, Length(Items) + 1);
  Items[High(Items)] := Item;
end;

var
  All: TShapes;
  I: Integer;

begin
  All := TShapes.Create;
  try
    for I := 2 downto -1 do
      All.Push(TCircle.Create(I));
  except
    on E: EBadShape do
      WriteLn('Stopped: ', E.Reason);
  end;
  for I := 0 to High(All.Items) do
    WriteLn('Area ', All.Items[I].Area:8:4);
  All.Free;
end.
