// RUN: %run-everywhere %s
{$mode objvlt}
program strings;

procedure Editing;
var s: string[10]; a, shared: AnsiString; w: WideString;
begin
  s := 'abcdef'; a := s; w := a; shared := a;
  Insert('XYZ12', s, 3); Insert('XY', a, 99); Insert('XY', w, 0);
  WriteLn(s, ' ', a, ' ', w, ' ', shared);                            // CHECK: abXYZ12cde abcdefXY XYabcdef abcdef
  Delete(s, 2, 3); Delete(a, 7, 99); Delete(w, 0, 2); Delete(w, 1, 1);
  WriteLn(s, ' ', a, ' ', w);                                         // CHECK-NEXT: aZ12cde abcdef Yabcdef
  WriteLn(Pos('12', s), Pos('f', a), Pos('cd', w), Pos('', a), Pos('fg', a));   // CHECK-NEXT: 36400
  WriteLn(Copy(s, 0, 2), Copy(a, 5, 9), Copy(w, 2, 2), Copy(a, 9, 1), Copy(s[1], 1, 5));   // CHECK-NEXT: aZefaba
  shared := a; a[1] := '*'; w[1] := '*';
  WriteLn(a, ' ', shared, ' ', w, ' ', UpCase(a));                    // CHECK-NEXT: *bcdef abcdef *abcdef *BCDEF
  SetLength(s, 99); SetLength(a, 2); SetLength(w, 3);
  WriteLn(Length(s), a, w);                                           // CHECK-NEXT: 10*b*ab
  a := a + a; a := a + '-' + a; w := '<' + w + w; w := w + w; s := 'ab'; s := 'c' + s; s := s + s + s + s;
  WriteLn(a, ' ', w, ' ', s);                                         // CHECK-NEXT: *b*b-*b*b <*ab*ab<*ab*ab cabcabcabc
  WriteLn(a < shared, a = a + '', s > 'cab', w >= '<+', w <> w + 'x');   // CHECK-NEXT: TRUETRUETRUEFALSETRUE
end;

procedure Conversions;
var
  s: ShortString; a: AnsiString; w: WideString; u: UnicodeString; c: Char; wc: WideChar;
  chars: array[0..5] of Char; fixed: array[1..3] of Char; wides: array[0..5] of WideChar;
  procedure Show;
  begin
    WriteLn(s, ' ', a, ' ', w, ' ', u);
  end;
begin
  c := 'c'; a := c; w := c; u := c; wc := c; s := wc; Show;           // CHECK-NEXT: c c c c
  wc := WideChar($3A9); s := wc; a := wc; w := wc; u := wc; c := wc; Show;   // CHECK-NEXT: ? ? ? ?
  WriteLn(Ord(w[1]), ' ', Ord(u[1]), ' ', c, wc);                     // CHECK-NEXT: 937 937 ??
  s := 'short'; chars := s; s := chars; a := chars; w := chars; u := chars; Show;   // CHECK-NEXT: short short short short
  a := 'ansi'; wides := a; s := wides; a := wides; w := wides; u := wides; Show;    // CHECK-NEXT: ansi ansi ansi ansi
  w := 'wide'; chars := w; s := PChar(@chars); a := PChar(@chars); w := PChar(@chars); u := PChar(@chars);
  Show;                                                               // CHECK-NEXT: wide wide wide wide
  u := 'uni'; wides := u; s := PWideChar(@wides); a := PWideChar(@wides); w := PWideChar(@wides);
  u := PWideChar(@wides); Show;                                       // CHECK-NEXT: uni uni uni uni
  s := 's'; u := s; w := u; a := w; s := a; Show;                     // CHECK-NEXT: s s s s
  a := 'a'; u := a; s := u; w := s; a := u; u := w; s := w; Show;     // CHECK-NEXT: a a a a
  a := 'toolong'; fixed := a; u := u + u + 'x'; chars := u; wides := s; wides := w; SetLength(u, 2);
  WriteLn(fixed, chars:5, u, u < 'b', Length(PChar(a)), Length(PWideChar(w)), PChar(a):8);   // CHECK-NEXT: too  aaxaaTRUE71 toolong
  a := ''; w := ''; u := '';                                          { each empty kind points to a #0 }
  WriteLn(Ord(PChar(a)^), Ord(PWideChar(w)^), Ord(PWideChar(u)^), Length(PWideChar(u)));   // CHECK-NEXT: 0000
  u := 'a' + WideChar($D83D) + WideChar($DE00) + 'b' + WideChar($DE00) + WideChar($D83D);   { a pair is one character }
  a := u; s := u; w := u; chars := u; fixed := u;
  WriteLn(a, ' ', s, ' ', chars, ' ', fixed, ' ', Length(a), Length(w));   // CHECK-NEXT: a?b?? a?b?? a?b?? a?b 56
end;

{ Characters above #255 print as '?', so their codes are shown. }
procedure ShowCodes(const s: UnicodeString);
var i: LongInt;
begin
  for i := 1 to Length(s) do Write(' ', Ord(s[i]));
  WriteLn;
end;

{ Through the routines for another string type, these characters would be lost. }
procedure WideEditing;
var u, smile: UnicodeString; w: WideString;
begin
  u := 'a' + WideChar($263B) + 'b'; smile := WideChar($263A);
  WriteLn(Pos(smile, u), Pos(WideChar($263B), u), Pos(UnicodeString(WideChar($263B)) + 'b', u));   // CHECK-NEXT: 022
  w := u; WriteLn(Pos('b', u), Pos('b', w));                          // CHECK-NEXT: 33
  Delete(u, 1, 1); Insert(smile + 'c', u, 2); UniqueString(u); ShowCodes(u);   // CHECK-NEXT: 9787 9786 99 98
  w := u; ShowCodes(UpCase(u)); ShowCodes(UpCase(w));                 // CHECK-NEXT: 9787 9786 67 66
                                                                      // CHECK-NEXT: 9787 9786 67 66
  WriteLn(Ord(UpCase(WideChar($263B))), UpCase(WideChar('q')));      // CHECK-NEXT: 9787Q
end;

begin
  Editing;
  Conversions;
  WideEditing;
  WriteLn(HeapBytesInUse);                                            // CHECK-NEXT: {{^}}0
end.
