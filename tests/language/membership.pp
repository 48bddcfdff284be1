// "in" with a set type as its operand, and with elements that no set can hold.
// RUN: %run-everywhere %s
program membership;
type
  TColour = (red, green, blue, black);
  TMiddle = set of green..blue;
  TLetters = set of 'a'..'z';
  TForty = (f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19,
            f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39);
  TControls = set of #0..#31;
  {$packset 4}
  TFewLetters = set of 'a'..'z';
  {$packset default}
  // The bytes behind each set are all ones, so a test that reads past the set finds every element there.
  TFenced = record
    controls: TControls; fence1: array[0..63] of Byte;
    few: TFewLetters; fence2: array[0..63] of Byte;
    some: set of f2..f5; fence3: array[0..63] of Byte;
  end;
var fenced: TFenced; f: TForty; colour: TColour; c: Char; letters: TLetters; middle: TMiddle; n: LongInt; small: set of 0..7; q: Int64; u: QWord; calls: LongInt;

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
  FillChar(fenced, SizeOf(fenced), $FF);
  fenced.controls := [#9, #10, #13]; fenced.few := ['a', 'z']; fenced.some := [f3, f5];
  n := 0; for c := #0 to #255 do if c in fenced.controls then Inc(n, Ord(c)); Write(n, ' ');
  n := 0; for c := #0 to #255 do if c in fenced.few then Inc(n, Ord(c)); Write(n, ' ');
  n := 0; for f := f0 to f39 do if f in fenced.some then Inc(n, Ord(f)); WriteLn(n);   // CHECK-NEXT: 32 219 8
  {$R+}
  letters := ['b']; middle := [blue]; c := 'A'; colour := red;
  WriteLn(c in letters, ' ', 'A' in letters, ' ', colour in middle, ' ', black in middle, ' ', blue in middle);
  // CHECK-NEXT: FALSE FALSE FALSE FALSE TRUE
end.
