{ Loaded into every module of the object and Delphi modes, where Integer has 32 bits. }

{$mode objvlt}
{$I-}

unit omnar;

interface

type
  Integer = LongInt;
  PInteger = ^Integer;

const
  MaxInt = MaxLongInt;

{ Names that do not clash with the methods Assign and Close of so many classes. }
procedure AssignFile(out F: Text; const Name: AnsiString);
procedure AssignFile(out F: File; const Name: AnsiString);
procedure CloseFile(var F: Text);
procedure CloseFile(var F: File);

implementation

procedure AssignFile(out F: Text; const Name: AnsiString);
begin
  Assign(F, Name);
end;

procedure AssignFile(out F: File; const Name: AnsiString);
begin
  Assign(F, Name);
end;

procedure CloseFile(var F: Text); iocheck;
begin
  Close(F);
end;

procedure CloseFile(var F: File); iocheck;
begin
  Close(F);
end;

end.
