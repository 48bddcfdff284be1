// Every form of New and Dispose, and the other routines that the parser expands for managed types.
// RUN: %run-everywhere %s
{$mode objvlt}
program new_and_dispose;

type
  PEntry = ^TEntry;
  TEntry = record name: AnsiString; count: LongInt end;
  PShape = ^TShape;
  TShape = object
    sides: LongInt;
    constructor Init(Count: LongInt);
    destructor Done; virtual;
  end;
  PSquare = ^TSquare;
  TSquare = object(TShape)
    extra: array[1..10] of LongInt;
    destructor Done; virtual;
  end;

constructor TShape.Init(Count: LongInt);
begin
  if Count < 0 then
    Fail;
  sides := Count;
end;

destructor TShape.Done; begin Write('shape', sides, ' ') end;
destructor TSquare.Done; begin Write('square '); TShape.Done end;

var stack: array[1..2] of PEntry; depth: LongInt = 0;

function Repeated(Letter: Char; Count: LongInt): AnsiString;
begin
  SetLength(Result, Count); FillChar(Result[1], Count, Letter);
end;

function Push: LongInt; begin Inc(depth); Result := depth end;
function Pop: PEntry; begin Result := stack[depth]; Dec(depth) end;

procedure Records;
var block: PEntry;
begin
  New(stack[Push]); stack[Push] := New(PEntry);
  stack[1]^.name := Repeated('a', 3); stack[2]^.name := stack[1]^.name + 'b';
  Dispose(Pop); WriteLn(depth, stack[1]^.name); Dispose(Pop);       // CHECK: 1aaa

  GetMem(block, 2 * SizeOf(TEntry)); FillChar(block^, 2 * SizeOf(TEntry), $FF);
  Initialize(block[0]); Initialize(block[1]);
  block[0].name := Repeated('x', 5); block[1].name := Repeated('y', 5);
  Finalize(block^, 2); Finalize(depth); Finalize(depth, 1); Initialize(depth); FreeMem(block);
end;

procedure Objects;
var shapes: array[1..3] of PShape;
begin
  New(shapes[Push], Init(3)); shapes[2] := New(PSquare, Init(4)); New(shapes[3], Init(-1));
  WriteLn(depth, ' ', SizeOf(shapes[2]^), ' ', TypeOf(shapes[2]^) = TypeOf(TSquare), ' ', shapes[3] = nil);   // CHECK-NEXT: 1 48 TRUE TRUE
  Dispose(shapes[Push], Done); Dispose(shapes[1], Done()); WriteLn(depth);   // CHECK-NEXT: square shape4 shape3 2
end;

procedure DynamicArrays;
var grid, whole: array of array of AnsiString; row: array of LongInt; b: Byte;
begin
  b := 3; SetLength(grid, b, 4); grid[2, 3] := Repeated('z', 2);
  whole := Copy(grid); SetLength(grid, 1);
  SetLength(row, 5); row[2] := 7; row := Copy(row, 2, 2);
  WriteLn(Length(whole), High(whole[0]), whole[2][3], Length(grid), ' ', Length(row), row[0], ' ', whole = grid, row <> nil);
  // CHECK-NEXT: 33zz1 27 FALSETRUE
end;

var before: LongWord;
begin
  before := HeapBytesInUse;
  Records; Objects; DynamicArrays;
  WriteLn(HeapBytesInUse - before, ' leaked');                      // CHECK-NEXT: {{^}}0 leaked
end.
