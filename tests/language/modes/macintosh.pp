// The Macintosh mode: objects are references with virtual methods, "packed" packs bits, and parameters may be headers.
// RUN: %run-everywhere %s
{$mode dovrin}
program macintosh_mode;

type
  Animal = object
    legs: Integer;
    procedure Describe;
  end;
  Bird = object(Animal) procedure Describe; override; end;
  Flags = packed record visible, locked: Boolean; level: 0..63 end;
  Suit = (Clubs, Hearts);

procedure Animal.Describe; begin Write(legs, ' legs') end;
procedure Bird.Describe; begin inherited Describe; Write(' and wings') end;

function Square(n: Integer): Integer; begin return n * n end;
procedure Print(n: Integer); begin Write(n, ' ') end;

procedure Tabulate(function f(n: Integer): Integer; procedure show(n: Integer); last: univ Integer);
var n: Integer;
begin
  for n := 1 to last do begin
    if (n > 1) & (n < 3) | (n = 9) then Cycle;
    if n = 5 then Leave;
    show(f(n));
  end;
end;

const Initial: Flags = (visible: True; locked: False; level: 33);
var pet: Animal; robin: Bird;
begin
  New(robin); robin.legs := 2; pet := robin;
  pet.Describe; WriteLn;                                        // CHECK: 2 legs and wings
  Dispose(robin);
  Tabulate(Square, Print, 8); WriteLn;                          // CHECK-NEXT: 1 9 16
  WriteLn(SizeOf(Flags), ' ', Initial.level, ' ', SizeOf(Suit));        // CHECK-NEXT: 1 33 2
end.
