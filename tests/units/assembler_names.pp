// The assembler names of routines and variables, on which separately compiled units must agree.
// RUN: kvrarm -Tlinux -s %s -FE. && FileCheck %s < assembler_names.s
{$mode objvlt}
unit assembler_names;
interface
type
  TList = class procedure Add(const items: array of Char); end;
  TWidget = cppclass procedure Move(x: LongInt; var y: Word); end;
  TRatherLongTypeName = type Byte;
var Count: LongInt;                           // CHECK-DAG: U_ASSEMBLER_NAMES_COUNT
const Limit: Byte = 3;                        // CHECK-DAG: TC_ASSEMBLER_NAMES_LIMIT:
implementation

// CHECK-DAG: ASSEMBLER_NAMES_TLIST_$__ADD$array_of_CHAR:
procedure TList.Add(const items: array of Char); begin end;

// CHECK-DAG: _ZN7TWidget4MoveEiRUs:
procedure TWidget.Move(x: LongInt; var y: Word); cppdecl; begin end;

// CHECK-DAG: ASSEMBLER_NAMES_OUTER$LONGINT$$BOOLEAN:
// CHECK-DAG: ASSEMBLER_NAMES_OUTER$LONGINT$$BOOLEAN_INNER:
function Outer(n: LongInt): Boolean;
  procedure Inner; begin end;
begin Result := True end;

// CHECK-DAG: ASSEMBLER_NAMES_LONG$crcE4BE7795:
procedure Long(a, b, c, d: TRatherLongTypeName); begin end;

end.
