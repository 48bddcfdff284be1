// RUN: %run-everywhere %s --skip gba,nds
{$mode objvlt}
program files;
type TColour = (Red, Green); TPoint = record x, y: SmallInt end;

procedure TextFiles;
var
  t: Text; buffer: array[1..7] of Char; i: LongInt; b: Byte; big: Int64; q: QWord; r: Double; money: Currency;
  colour: TColour; c: Char; wc: WideChar; s: string[3]; a: AnsiString; w: WideString; u: UnicodeString;
  chars: array[0..3] of Char;
begin
  Assign(t, 'text.txt'); SetTextBuf(t, buffer); Rewrite(t);
  WriteLn(t, -5, 200:4, ' ', Low(Int64)); WriteLn(t, High(QWord), 1.5:6:1, ' 2.25 green');
  Close(t); Append(t);
  Write(t, 'xyabcdefghi'#13#10, 'z':600, #10'wide'#10'last'); Flush(t);
  Reset(t);
  Read(t, i, b, big, q, r, money); ReadLn(t, colour);
  WriteLn(i, ' ', b, ' ', big, ' ', q, ' ', r:0:1, ' ', money, ' ', colour);
  // CHECK: -5 200 -9223372036854775808 18446744073709551615 1.5 2.2500 Green
  Read(t, c, wc, s, chars); WriteLn(c, wc, ' ', s, ' ', chars, ' ', Eoln(t));   // CHECK-NEXT: xy abc def FALSE
  ReadLn(t); ReadLn(t, a); ReadLn(t, w); Read(t, u);
  WriteLn(Length(a), w, u, Eoln(t), Eof(t));                                    // CHECK-NEXT: 600widelastTRUETRUE
  Close(t); Erase(t);
end;

procedure BinaryFiles;
var f: file of TPoint; raw: File; p: TPoint; i, done: LongInt; bytes: array[0..99] of Byte;
begin
  AssignFile(f, 'points.bin'); Rewrite(f);
  for i := 1 to 5 do begin p.x := i; p.y := -i; Write(f, p) end;
  Reset(f); Seek(f, 3); Read(f, p);
  WriteLn(p.x, p.y, ' ', FilePos(f), ' ', FileSize(f), ' ', Eof(f));            // CHECK-NEXT: 4-4 4 5 FALSE
  CloseFile(f);
  Assign(raw, 'points.bin'); Reset(raw, 1);
  BlockRead(raw, bytes, SizeOf(bytes), done); BlockWrite(raw, bytes, 4);
  WriteLn(done, ' ', bytes[4], ' ', FileSize(raw), ' ', Eof(raw));              // CHECK-NEXT: 20 2 24 TRUE
  Close(raw);
end;

{ Output given a new name while it holds text, and another file opened on standard output, lose nothing and keep the
  order in which the text was written; standard output is a pipe here, which holds text longest. }
procedure Redirection;
var t: Text; line: AnsiString;
begin
  Write('held '); WriteLn('before');
  Assign(Output, 'out.txt'); Rewrite(Output); WriteLn('into the file');
  Assign(Output, ''); Rewrite(Output); WriteLn('on standard output');
  Assign(t, ''); Rewrite(t); WriteLn(t, 'through another file'); WriteLn('Output again'); Write(t, 'and t'); Close(t);
  Assign(t, 'out.txt'); Reset(t); ReadLn(t, line); Close(t); WriteLn(' ', line);
  // CHECK-NEXT: held before
  // CHECK-NEXT: on standard output
  // CHECK-NEXT: through another file
  // CHECK-NEXT: Output again
  // CHECK-NEXT: and t into the file
end;

{$I-}
procedure Failures;
var t: Text; f: file of TPoint; p: TPoint; i: LongInt;
  procedure Report;
  var code: Word;
  begin
    code := IOResult; Write(code, ' ');
  end;
begin
  Assign(t, 'text.txt'); Reset(t); Report; WriteLn(t); Report;
  Rewrite(t); Read(t, i); Report; WriteLn(t, 'x'); Reset(t); Write(t, 1); Report; Read(t, i); Report; Close(t);
  Assign(f, 'points.bin'); Reset(f); Seek(f, 6); Read(f, p); Report; Close(f); Report;
  Rewrite(t); Erase(t); Report; Close(t); Erase(t); Report; Erase(t); Report;
  WriteLn;                                                                      // CHECK-NEXT: 2 103 104 105 106 100 0 5 0 2
end;

begin
  TextFiles; BinaryFiles; Redirection; Failures;
  WriteLn(HeapBytesInUse);                                                      // CHECK-NEXT: {{^}}0
end.
