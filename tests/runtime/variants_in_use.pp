// RUN: %run-everywhere %s
{$mode objvlt}
program variants_in_use;
uses variants;
type
  TNumbers = array of LongInt; TTexts = array of AnsiString; TGrid = array of TNumbers;
  TWideTexts = array of UnicodeString;

function Twice(v: Variant): Variant;
begin
  v := v + v; Result := v;
end;

procedure Values;
var a, b: Variant; i: LongInt; r: Double; s: AnsiString; flag: Boolean;
begin
  a := 7; b := 2.5;
  WriteLn(a + b, ' ', a * a, ' ', a / 2, ' ', a div 2, ' ', a mod 4, ' ', -a, ' ', a shl 40, ' ', a and 5);
  // CHECK: 9.5 49 3.5 3 3 -7 7696581394432 5
  b := '12'; i := b; r := b; s := a; flag := a;
  WriteLn(i, r:5:1, ' ', s, ' ', flag, ' ', a + b, ' ', Twice(b), ' ', b);   // CHECK-NEXT: 12 12.0 7 TRUE 19 1212 12
  WriteLn(a < b, a = 7, b > '2', a <> b, not Variant(flag));                 // CHECK-NEXT: TRUETRUEFALSETRUEFALSE
  a := Null; VarClear(b);
  WriteLn(VarIsNull(a + 1), VarIsEmpty(b), a = 0);                           // CHECK-NEXT: TRUETRUEFALSE
  ReadStr('read', b); WriteLn(b:6);                                          // CHECK-NEXT: read
end;

procedure Containers;
var v, other: Variant; numbers: TNumbers; texts: TTexts; grid: TGrid; intf: IUnknown; disp: IDispatch;
begin
  SetLength(numbers, 3); numbers[1] := 5;
  v := numbers; other := v; v[2] := 9; texts := v;
  WriteLn(v[1], v[2], other[2], numbers[2], ' ', texts[1] + texts[2]);       // CHECK-NEXT: 5900 59
  SetLength(grid, 2, 3); v := grid; v[1, 2] := '8'; grid := v;
  WriteLn(grid[1, 2], Length(grid[0]));                                      // CHECK-NEXT: 83
  intf := TInterfacedObject.Create; v := intf; intf := nil; intf := v; other := disp; disp := other;
  WriteLn(intf <> nil, disp = nil);                                          // CHECK-NEXT: TRUETRUE
end;

{ A UnicodeString goes in as one and comes out whole, also inside a variant array. }
procedure WideTexts;
var v, twice: Variant; u, back: UnicodeString; list: TWideTexts;
begin
  u := 'a' + WideChar($263B);
  v := u; back := v; twice := v + v;
  WriteLn(VarType(v) = varUnicodeStr, Ord(back[2]), Length(back), v = u, Ord(UnicodeString(twice)[4]));
  // CHECK-NEXT: TRUE97872TRUE9787
  SetLength(list, 2); list[1] := u; v := list; back := v[1]; v[0] := back + 'c'; list := v;
  WriteLn(VarType(v) = varArray + varUnicodeStr, Ord(back[2]), Ord(list[0][2]), Length(list[0]));
  // CHECK-NEXT: TRUE978797873
end;

{ Int64 and QWord results keep their value, taking a wider type as a LongInt result does; comparisons see it. }
procedure WideIntegers;
var top, big, least, minus, money: Variant; q: QWord; i: Int64; c: Currency;
  procedure Show(const v: Variant);
  begin
    Write(' ', VarType(v), ':', v);
  end;
begin
  q := High(QWord); top := q; i := High(Int64); big := i; i := Low(Int64); least := i; minus := -1;
  Show(top + 0); Show(top - 1); Show(top + minus); Show(top div 3); Show(top mod 10); Show(top xor minus); WriteLn;
  // CHECK-NEXT: 21:18446744073709551615 21:18446744073709551614 21:18446744073709551614 20:6148914691236517205 3:5 3:0
  Show(big * 2); Show(big + 1); Show(least div minus); Show(least + big); Show(Variant(High(LongInt)) + 1); WriteLn;
  // CHECK-NEXT: 21:18446744073709551614 21:9223372036854775808 21:9223372036854775808 3:-1 20:2147483648
  Show(least - 1); Show(top + top); Show(top * minus); Show(least * 0); WriteLn;
  // CHECK-NEXT: 5:-9.22337203685478E+18 5:3.68934881474191E+19 5:-1.84467440737096E+19 3:0
  WriteLn(top > minus, top > 5, top > big, 0 < top, least < minus, big < top, top = q, top <> big);
  // CHECK-NEXT: TRUETRUETRUETRUETRUETRUETRUETRUE
  c := 2.5; money := c; Show(money * 3); Show(3 * money); Show(money * money); Show(money + 3); WriteLn;
  // CHECK-NEXT: 6:7.5 6:7.5 6:6.25 6:5.5
end;

begin
  Values; Containers; WideTexts; WideIntegers;
  WriteLn(HeapBytesInUse);                                                   // CHECK-NEXT: {{^}}0
end.
