{ Loaded into every module of the object and Delphi modes, where Integer has 32 bits. }

{$mode objvlt}
{$I-}
{$W+} { for the climb out of the library's code to the user's, see InLibraryCode in the system unit }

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

procedure OmnarCodeStart; assembler; nostackframe;
asm
end;

procedure OmnarCodeEnd; forward;
procedure AddLibraryCode(Start, Stop: Pointer); external name 'VLT_ADD_LIBRARY_CODE';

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

{ Nothing but the unit's initialisation may follow. }
procedure OmnarCodeEnd; assembler; nostackframe;
asm
end;

initialization
  AddLibraryCode(@OmnarCodeStart, @OmnarCodeEnd);
end.
