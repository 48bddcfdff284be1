// An old-style object that merely inherits a managed field has it initialised, copied by reference and finalised.
// RUN: %run-everywhere %s
{$mode objvlt}
program inherited_managed_fields;
type
  TNamed = object name: AnsiString end;
  TPlain = object(TNamed) n: LongInt end;
  TTitled = object(TPlain) title: AnsiString end;

procedure SoilStack;
var junk: array[0..99] of Byte;
begin
  FillChar(junk, SizeOf(junk), $55);
end;

procedure Use;
var a, b: TPlain; c, d: TTitled;
begin
  WriteLn(Length(a.name), Length(c.name), Length(c.title));   // CHECK: 000
  SetLength(a.name, 3); b := a; a.name := '';
  SetLength(c.name, 4); SetLength(c.title, 5); d := c; c.name := '';
  WriteLn(Length(b.name), Length(d.name), Length(d.title));   // CHECK-NEXT: 345
end;

var before: LongInt;
begin
  before := HeapBytesInUse;
  SoilStack; Use;
  WriteLn(HeapBytesInUse - before);                           // CHECK-NEXT: {{^}}0
end.
