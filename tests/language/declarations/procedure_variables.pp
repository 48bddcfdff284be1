// The directives of a procedure type may stand on either side of the semicolon, and a value may follow them.
// RUN: %run-everywhere %s
{$mode objvlt}
program procedure_variables;

function Twice(i: Integer): Integer; cdecl; begin Result := 2 * i end;
function Next(i: Integer): Integer; begin Result := i + 1 end;

type
  TBefore = function(i: Integer): Integer cdecl;
  TAfter = function(i: Integer): Integer; cdecl;
  TListed = function(i: Integer): Integer; [cdecl];
  TPlain = function(i: Integer): Integer;
  C = Byte;
  TTable = array[0..2] of function(i: Integer): Integer cdecl;
  TFields = record
    before: function(i: Integer): Integer cdecl;
    after: function(i: Integer): Integer; cdecl;
    plain: function(i: Integer): Integer;
    case tag: Boolean of
      False: (inVariant: function(i: Integer): Integer; cdecl);
      True: (last: function(i: Integer): Integer cdecl)
  end;
  THolder = class
    after: function(i: Integer): Integer; cdecl;
  public
    method: function(i: Integer): Integer of object; cdecl;
    function Thrice(i: Integer): Integer; cdecl;
  end;

function THolder.Thrice(i: Integer): Integer; cdecl; begin Result := 3 * i end;

const
  constBefore: function(i: Integer): Integer cdecl = @Twice;
  constAfter: function(i: Integer): Integer; cdecl = @Twice;
  table: array[0..1] of function(i: Integer): Integer cdecl = (@Twice, nil);
  fields: TFields = (before: @Twice; after: @Twice; plain: @Next; tag: True; last: @Twice);
var
  varBefore: function(i: Integer): Integer cdecl = @Twice;
  varAfter: function(i: Integer): Integer; cdecl = @Twice;
  varPlain: function(i: Integer): Integer = @Next;
  first, second: function(i: Integer): Integer; cdecl;
  exported: function(i: Integer): Integer; cvar; public;
  overlay: function(i: Integer): Integer absolute varPlain;
  named: TTable;
  holder: THolder;

procedure Locals;
var local: function(i: Integer): Integer; cdecl = @Twice;
begin
  WriteLn(local(9));
end;

begin
  WriteLn(constBefore(1), constAfter(2), table[0](3), varBefore(4), varAfter(5), varPlain(6));   // CHECK: 2468107
  with fields do WriteLn(before(1), after(2), plain(3), inVariant(4));                           // CHECK-NEXT: 2448
  first := @Twice; second := first; exported := @Next;
  named[0] := TAfter(second); named[1] := TListed(TBefore(second));
  WriteLn(second(1), exported(2), overlay(3), named[0](4), named[1](5));                         // CHECK-NEXT: 234810
  holder := THolder.Create; holder.after := @Twice; holder.method := @holder.Thrice;
  WriteLn(holder.after(1), holder.method(2));                                                    // CHECK-NEXT: 26
  Locals;                                                                                        // CHECK-NEXT: 18
end.
