// An unrolled loop runs the same rounds with the same values, whether or not the copies divide their number.
// RUN: %run-everywhere %s -OoLOOPUNROLL
// RUN: kvrarm -Tlinux -FE. -s -OoLOOPUNROLL %s && FileCheck %s --check-prefix=CODE < loop_unrolling.s
program loop_unrolling;
{$mode objvlt} {$inline on} {$goto on} {$R+} {$Q+}
type TColour = (red, green, blue);
var count, sum: LongInt;

procedure Tick; begin Inc(count) end;
procedure Thrice; var i: LongInt; begin for i := 1 to 3 do Tick end;
// CODE-COUNT-3: bl {{.*}}TICK
procedure See(n: LongInt); begin Inc(count); Inc(sum, n * count) end;
procedure Report; begin WriteLn(count, ' ', sum); count := 0; sum := 0 end;
procedure Hundred; inline; var i: LongInt; begin for i := 1 to 101 do See(i) end;

procedure Run;
label skip;
var i, j: LongInt; b: Byte; s: ShortInt; colour: TColour; flag: Boolean; c: Char;
begin
  Thrice; Report;                                       // CHECK: 3 0
  for i := 1 to 101 do See(i); Report;                  // CHECK-NEXT: 101 348551
  Hundred; Report;                                      // CHECK-NEXT: 101 348551
  for i := 101 downto 1 do See(i); Report;              // CHECK-NEXT: 101 176851
  for b := 0 to 255 do See(b); Report;                  // CHECK-NEXT: 256 5592320
  for b := 255 downto 5 do Tick; Report;                // CHECK-NEXT: 251 0
  for s := -128 to 122 do Tick; Report;                 // CHECK-NEXT: 251 0
  for i := High(i) - 100 to High(i) do Tick; Report;    // CHECK-NEXT: 101 0
  for i := 1 to 0 do Tick; for i := 4 to 4 do See(i); Report; // CHECK-NEXT: 1 4
  for colour := red to blue do See(Ord(colour));
  for flag := True downto False do See(Ord(flag));
  for c := 'a' to 'b' do See(Ord(c)); Report;           // CHECK-NEXT: 7 1280
  for i := 1 to 2 do for j := 1 to 37 do Tick; Report;  // CHECK-NEXT: 74 0
  for j := 1 to 2 do
    for i := 1 to 3 do if i = 2 then Break else Tick;
  for i := 1 to 101 do if Odd(i) then Continue else Tick;
  for i := 1 to 2 do asm b .Lover; .Lover: end;
  for i := 1 to 3 do if i = 2 then goto skip else Tick;
skip:
  Report;                                               // CHECK-NEXT: 53 0
end;

begin
  Run;
end.
