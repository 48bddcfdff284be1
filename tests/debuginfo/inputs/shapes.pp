// A unit for the debugger to stop in. The tests name its lines by number.
{$mode objvlt}
unit Shapes;

interface

type
  TPoint = record X, Y: LongInt end;
  TShape = class
    Origin: TPoint;
    function Area: LongInt; virtual; abstract;
  end;
  TBox = class(TShape)
    Width, Height: LongInt;
    function Area: LongInt; override;
  end;

function Measure(Box: TBox; Scale: LongInt; var Corner: TPoint): LongInt;

implementation

function TBox.Area: LongInt;
begin
  Result := Width * Height;
end;

function Measure(Box: TBox; Scale: LongInt; var Corner: TPoint): LongInt;
var
  Steps: array[1..3] of SmallInt;
  Title: string[40];
begin
  Steps[1] := 10; Steps[2] := -20; Steps[3] := 30;
  Title := 'longer than eight characters';
  Corner.Y := 4;
  Result := Box.Area * Scale;
end;

end.
