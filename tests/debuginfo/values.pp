// gdb shows the right value for each kind of type, constant and parameter.
// RUN: kvrarm -Tlinux -gs -FE. %s && %debug %s values | FileCheck --ignore-case --check-prefixes CHECK,SETS,STABS %s
// RUN: kvrarm -Tlinux -gw -FE. %s && %debug %s values | FileCheck --ignore-case --check-prefixes CHECK,DWARF %s
// RUN: kvrarm -Tlinux -gw -godwarfsets -FE. %s && %debug %s values | FileCheck --ignore-case --check-prefix SETS %s
// RUN: kvrarm -Tlinux -gw3 -FE. %s && %debug %s values | FileCheck --ignore-case --check-prefixes CHECK,DWARF,SETS,V3 %s
{$mode objvlt}
program values;

const
  WithZero = 'a'#0'b'; // must not end its entry early
  Quoted = 'it''s'#9;
  Turn = 6.25;
type
  TColour = (Red, Green, Blue);
  TCounter = object Count: LongInt end;
  TLate = class;
  TEarly = class Next: TLate; Age: Byte end;
  TLate = class(TEarly) Height: LongInt end;
  generic TCell<T> = class Content: T end;
  TWordCell = specialize TCell<Word>;
  IShape = interface end;
var
  Colours: set of TColour;
  Bits: bitpacked record Low: 0..7; Flag: Boolean; Signed: -4..3; High: 0..1023 end;
  Tight: packed record Tag: Byte; Number: LongInt end;
  Small: -5..5;
  Money: Currency;
  Truth: QWordBool;
  Ratio: Single;
  Line: AnsiString;
  Numbers: array of LongInt;
  Anything: Variant;
  Action: procedure;
  Counter: TCounter;
  Late: TLate;
  Cell: TWordCell;
  Shape: IShape;

procedure Halfway;
begin
end;

// The default value is quoted in a comment of the assembler text.
procedure Inspect(Copied: TCounter; var Open: OpenString; var Shade: TColour; const Ending: string = #10'x');
begin
  Halfway;
end;

var
  Name: string[20];
  Colour: TColour;
begin
  Colours := [Red, Blue];
  Bits.Low := 5; Bits.Flag := True; Bits.Signed := -2; Bits.High := 1000;
  Tight.Tag := 1; Tight.Number := 99; Small := -4;
  Money := 1000000.5; Truth := QWordBool(QWord(1) shl 40); Ratio := 2.5; Line := 'counted';
  SetLength(Numbers, 2); Numbers[0] := 77;
  Anything := Ratio; Action := @Halfway; Counter.Count := 9;
  Late := TLate.Create; Late.Age := 3; Late.Height := 8;
  Cell := TWordCell.Create; Cell.Content := 65535;
  Name := 'open'; Colour := Green;
  Inspect(Counter, Name, Colour);
end.

// GDB: break values.pp:46
// GDB: continue
// GDB: info args
// CHECK:      Copied = {Count = 9}
// CHECK-NEXT: Open = {{.*}}'open'
// CHECK-NEXT: Shade = {{.*}}Green

// GDB: print Turn
// CHECK: = 6.25
// GDB: print Quoted
// STABS: = {105, 116, 39, 115, 9, 0}
// DWARF: = 'it''s'#9
// GDB: print Colours
// SETS: = [Red, Blue]
// GDB: print Bits
// CHECK: = {Low = 5, Flag = true, Signed = -2, High = 1000}
// GDB: print Tight
// CHECK: = {Tag = 1, Number = 99}
// GDB: print Small
// CHECK: = -4
// GDB: print Money
// CHECK: = 10000005000
// GDB: print/x Truth
// CHECK: = 0x10000000000
// GDB: print Ratio
// CHECK: = 2.5
// GDB: print Line
// CHECK: 'counted'
// GDB: print Numbers^
// CHECK: = {77}
// GDB: print Anything
// V3: = {vType = 4, vSingle = 2.5}
// GDB: print Action
// CHECK: <Halfway>
// GDB: print Late^
// CHECK: Next = 0x0, Age = 3{{.*}}, Height = 8}
// GDB: print Cell.Content
// CHECK: = 65535
// GDB: print Shape
// CHECK: = ({{\^?}}IShape) 0x0
