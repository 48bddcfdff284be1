// Which kind of string a mixed operation is done in, and concatenations whose destination is also an operand.
// RUN: %run-everywhere %s
{$mode objvlt}
program string_operators;

var calls: LongInt = 0;

function Next: LongInt;
begin
  Inc(calls); Result := calls;
end;

function Twice(const Value: ShortString): ShortString;
begin
  Result := Value + Value;
end;

procedure Run;
var
  s, t: ShortString; tiny: string[3]; a: AnsiString; w: WideString; u: UnicodeString; c: Char;
  p: PChar; chars: array[0..4] of Char; list: array[1..2] of AnsiString;
begin
  s := 's'; t := 't'; c := 'c'; a := 'a';
  s := t + s + c; a := t + a + c + a; tiny := s + s;
  WriteLn(s, ' ', a, ' ', tiny, ' ', c + c, ' ', c + 'x' + c, ' ', Twice(c) + Twice(s + '-') + c, ' ', Concat(c, s, a));
  // CHECK: tsc taca tsc cc cxc cctsc-tsc-c ctsctaca
  list[1] := 'one'; list[Next] := list[1] + '+' + list[1];
  WriteLn(list[1], calls);                                     // CHECK-NEXT: one+one1
  WriteLn(s = '', '' < s, a <> '', list[2] = '', s > c, c < s, a >= s, 'a' < 'ab');
  // CHECK-NEXT: FALSETRUETRUETRUETRUETRUEFALSETRUE

  chars := 'ab'; p := 'pchar';
  WriteLn(Ord(chars[4]), chars + c, ' ', chars = 'ab', ' ', p + 2, ' ', Length(p), Length(chars), Length(c), Length(''));
  // CHECK-NEXT: 0abc TRUE har 5510

  SetLength(a, 300); FillChar(a[1], 300, 'x'); p := PChar(a); s := a;
  WriteLn(Length(s + s), ' ', Length(s + a), ' ', Length(s + p), ' ', {$H+} Length(s + p) {$H-});
  // CHECK-NEXT: 255 555 255 555

  u := a; w := #$20AC; u := u + w + u;
  WriteLn(Length(u + u), ' ', Ord(u[301]), ' ', Length(Copy(u, 1, 400)), ' ', Ord(Copy(u, 301, 1)[1]), ' ', u + u > u);
  // CHECK-NEXT: 1202 8364 400 8364 TRUE
  w := c + w[1] + a; WriteLn(Length(w), ' ', Ord(w[2]), ' ', w[2] > c);   // CHECK-NEXT: 302 8364 TRUE
end;

var before: LongWord;
begin
  before := HeapBytesInUse;
  Run;
  WriteLn(HeapBytesInUse - before, ' leaked');                 // CHECK-NEXT: {{^}}0 leaked
end.
