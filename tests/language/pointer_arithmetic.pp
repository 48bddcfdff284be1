// Pointers step by their element's size, can be indexed, and compare with arrays, nil and each other.
// RUN: %run-everywhere %s
{$mode objvlt}
program pointer_arithmetic;

type
  TTriple = record x, y, z: LongInt end;
  PTriple = ^TTriple;
var
  triples: array[0..3] of TTriple; letters: array[0..5] of Char = 'hello';
  first, p: PTriple; untyped: Pointer; text: PChar; back: LongInt = -1; i: LongInt;

begin
  for i := 0 to 3 do
    triples[i].y := 10 * i;
  first := @triples[0]; p := 3 + first;
  WriteLn(p^.y, ' ', (p + back)^.y, ' ', (p - 2)^.y, ' ', p[back].y, ' ', p - first, ' ', first - p);   // CHECK: 30 20 10 20 3 -3
  Dec(p, 2); Inc(p); Inc(p, back);
  untyped := p; Inc(untyped, 4);
  WriteLn(p^.y, ' ', PLongInt(untyped)^, ' ', untyped - Pointer(first), ' ', Ofs(p^.z) - Ofs(triples));   // CHECK-NEXT: 10 10 16 20
  WriteLn(p > first, p = @triples[1], p <> nil, Assigned(p), Addr(p^) = @(p^));   // CHECK-NEXT: TRUETRUETRUETRUETRUE
  text := letters + 1;
  WriteLn(text, ' ', text - letters, ' ', text = letters, ' ', text - 1 = letters, ' ', text[3]);   // CHECK-NEXT: ello 1 FALSE TRUE o
  {$T+} WriteLn((@triples[1] + 1)^.y, ' ', @triples[3] - @triples[1]);            // CHECK-NEXT: 20 2
end.
