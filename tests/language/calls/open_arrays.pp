// Everything that can be passed as an open array arrives whole, and is computed once.
// RUN: %run-everywhere %s
program open_arrays;
{$mode objvlt} {$H+}
type
  TThree = array[5..7] of LongInt;
  TTiny = array[0..1] of Byte;
  TList = array of LongInt;
  TColour = (red, green, blue);
  TShelf = class
    list: TList;
    property Items: TList read list;
  end;
var calls: LongInt;

function Joined(const a: array of LongInt): AnsiString;
var i: LongInt; digits: AnsiString;
begin
  Result := '[';
  for i := 0 to High(a) do begin Str(a[i], digits); Result := Result + digits end;
  Result := Result + ']'
end;
function Both(const a, b: array of LongInt): AnsiString; begin Result := Joined(a) + Joined(b) end;
function Bytes(const a, b: array of Byte): LongInt; begin Result := a[0] * 1000 + a[High(a)] * 100 + b[0] * 10 + b[1] end;
function Spoiled(a: array of LongInt): AnsiString; begin a[0] := 0; Result := Joined(a) end;
function Chars(const a: array of Char): AnsiString; begin Result := a[0] + a[High(a)] + Chr(48 + Length(a)) end;
function Words(a: array of AnsiString): AnsiString; begin a[0] := a[0] + '-'; Result := a[0] + a[High(a)] end;
procedure Fill(var a: array of LongInt; n: LongInt); var i: LongInt; begin for i := 0 to High(a) do a[i] := n end;
function Room(var s: OpenString): LongInt; begin s := 'abcdefgh'; Result := High(s) end;

function Three(n: LongInt): TThree; begin Inc(calls); Result[5] := n; Result[6] := n + 1; Result[7] := n + 2 end;
function InlinedThree(n: LongInt): TThree; inline; begin Result := Three(n) end;
function Tiny(n: Byte): TTiny; begin Inc(calls); Result[0] := n; Result[1] := n + 1 end;
function List(n: LongInt): TList; begin Inc(calls); SetLength(Result, n); Fill(Result, n) end;
function Text(n: LongInt): AnsiString; begin Inc(calls); Result := Copy('abcdef', 1, n) end;
function One: LongInt; begin Inc(calls); Result := 1 end;

procedure Show(const a: array of const);
var i: LongInt;
begin
  for i := 0 to High(a) do
    case a[i].VType of
      vtInteger: Write(a[i].VInteger, ' ');
      vtBoolean: Write(a[i].VBoolean, ' ');
      vtChar: Write(a[i].VChar, ' ');
      vtExtended: Write(a[i].VExtended^:0:1, ' ');
      vtString: Write(a[i].VString^, ' ');
      vtAnsiString: Write(AnsiString(a[i].VAnsiString), ' ');
      vtInt64: Write(a[i].VInt64^, ' ');
      vtPointer: Write(a[i].VPointer = nil, ' ');
      vtClass: Write(a[i].VClass.ClassName, ' ');
    end;
  WriteLn(Length(a))
end;

procedure Run;
var t: TThree; grid: array[0..1] of TThree; byColour: array[TColour] of LongInt; l: TList; shelf: TShelf;
  b: Byte; s: string[5]; big: Int64;
begin
  t := Three(1); b := 9; l := nil; Fill(byColour, 4);
  WriteLn(Joined(t), Joined([]), Joined([b, 2]), Joined(t[6]), Joined(l), Joined(byColour)); // CHECK: [123][][92][2][][444]
  WriteLn(Spoiled(t), Joined(t), Joined(Slice(t, 2)), Joined(t[6..7]));  // CHECK-NEXT: [023][123][12][23]
  calls := 0;
  WriteLn(Both(Three(1), Three(4)), Both(InlinedThree(1), InlinedThree(4)), Both(List(2), List(3)), calls);
  // CHECK-NEXT: [123][456][123][456][22][333]6
  WriteLn(Bytes(Tiny(1), Tiny(3)), Both(Slice(Three(1), One), Slice(List(3), 2)), calls); // CHECK-NEXT: 1234[1][33]11
  calls := 0; grid[0] := t; grid[1] := t;
  Fill(grid[One], 7); Fill(grid[0][One + 5..7], 8);
  WriteLn(Both(grid[0], grid[One]), calls);                              // CHECK-NEXT: [188][777]3
  WriteLn(Chars('xyz'), Chars('q'));                                     // CHECK-NEXT: xz3qq1
  WriteLn(Words([Text(1), 'b', Text(2) + 'z']), ' ', Words(Text(3)));    // CHECK-NEXT: a-abz abc-abc-
  shelf := TShelf.Create; shelf.list := List(2);
  WriteLn(Both(shelf.list, shelf.Items), Room(s), s);                    // CHECK-NEXT: [22][22]5abcde
  shelf.Free;
  big := 5000000000;
  Show([b, True, 'c', 1.5, s, Text(2), 'text', big + 1, nil, TShelf, b / 2]);
  // CHECK-NEXT: 9 TRUE c 1.5 abcde ab text 5000000001 TRUE TShelf 4.5 11
  Show([]);                                                              // CHECK-NEXT: {{^}}0
end;

var before: LongInt;
begin
  before := HeapBytesInUse;
  Run;
  WriteLn(HeapBytesInUse - before);                                      // CHECK-NEXT: {{^}}0
end.
