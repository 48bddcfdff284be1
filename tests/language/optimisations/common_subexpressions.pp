// A value that occurs twice is computed once; values that only look alike, or are guarded, are left alone.
// RUN: %run-everywhere %s -OoCSE
// RUN: kvrarm -Tlinux -FE. -s -al %s && FileCheck %s --check-prefix=TWICE < common_subexpressions.s
// RUN: kvrarm -Tlinux -FE. -s -al -OoCSE %s && FileCheck %s --check-prefix=ONCE < common_subexpressions.s
program common_subexpressions;
{$mode objvlt} {$H+}
type
  PCell = ^TCell;
  TCell = record a: LongInt; next: PCell; small: array[0..3] of Byte end;

function Mixed(x, y: LongInt): LongInt;
begin
  Result := (x xor y) + (x xor y) shl 4
end;
// TWICE-COUNT-2: {{^[[:space:]]*}}eor
// ONCE-LABEL: Result := (x xor y)
// ONCE:       {{^[[:space:]]*}}eor
// ONCE-NOT:   {{^[[:space:]]*}}eor
// ONCE:       end;

procedure Run(x, y: LongInt; none: PCell; r: Double);
var cell: TCell; p: PCell; big: Int64; s: AnsiString; i, sum: LongInt; ok: Boolean;
begin
  WriteLn(((x + y) * 2 + 1) * ((x + y) * 2 + 1) + (x + y));                 // CHECK: 363910
  WriteLn(Byte(x + y) + Word(x + y), ' ', Int64(x * y) shl 32 + x * y);     // CHECK-NEXT: 346 1288490189100
  ok := (none <> nil) and (none^.a + none^.a > 0);
  WriteLn(ok, ' ', (y = 1) or (x div (y - 1) > x div (y - 1)));             // CHECK-NEXT: FALSE TRUE
  WriteLn(((x > y) = (x > y)) and ((x > y) or (x > y)));                    // CHECK-NEXT: TRUE
  p := @cell; cell.next := p; cell.a := 2; cell.small[0] := 1; cell.small[1] := 0;
  p^.next^.small[p^.next^.small[0]] := 7; Inc(p^.next^.small[p^.next^.a - p^.next^.a]);
  WriteLn(cell.small[0], cell.small[1]);                                    // CHECK-NEXT: 27
  big := x; s := 'ab';
  WriteLn((big + y) shl 33 - (big + y), ' ', (r * r + 1) / (r * r):0:2);    // CHECK-NEXT: 2585570311891 1.25
  WriteLn(Ord(PChar('ab')[y]) - Ord(PChar('ac')[y]), ' ', s[y + 1] = s[y + 1]); // CHECK-NEXT: -1 TRUE
  sum := 0; i := 0;
  while (i + y) * (i + y) < 20 do begin sum := (sum + i) + (sum + i); Inc(i) end;
  WriteLn(sum);                                                             // CHECK-NEXT: 22
end;

begin
  Run(300, 1, nil, 2);
  WriteLn(Mixed(6, 3));                                                     // CHECK-NEXT: 85
end.
