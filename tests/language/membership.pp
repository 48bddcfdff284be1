// "in" with a set type as its operand, and with elements that no set can hold.
// RUN: %run-everywhere %s
program membership;
type
  TColour = (red, green, blue, black);
  TMiddle = set of green..blue;
  TLetters = set of 'a'..'z';
var colour: TColour; c: Char; letters: TLetters; middle: TMiddle; n: LongInt; small: set of 0..7; q: Int64; u: QWord; calls: LongInt;

function Next: Int64; begin Inc(calls); Next := $100000000 + calls end;

begin
  for colour := red to black do Write(Ord(colour in TMiddle));
  c := '{'; WriteLn(' ', 'b' in TLetters, ' ', c in TLetters);                  // CHECK: 0110 TRUE FALSE
  n := 257; small := [1];
  WriteLn(n in [1], ' ', n in small, ' ', -255 in small, ' ', 257 in [1], ' ', n - 256 in small);
  // CHECK-NEXT: FALSE FALSE FALSE FALSE TRUE
  q := $100000003; u := q;
  WriteLn(q in [3], ' ', u in [3], ' ', q in small, ' ', $100000003 in [3], ' ', q - $100000000 in [3]);
  // CHECK-NEXT: FALSE FALSE FALSE FALSE TRUE
  q := -253;
  WriteLn(q in [3], ' ', q + 256 in [3], ' ', Next in [1], ' ', calls);        // CHECK-NEXT: FALSE TRUE FALSE 1
  {$R+}
  letters := ['b']; middle := [blue]; c := 'A'; colour := red;
  WriteLn(c in letters, ' ', 'A' in letters, ' ', colour in middle, ' ', black in middle, ' ', blue in middle);
  // CHECK-NEXT: FALSE FALSE FALSE FALSE TRUE
end.
