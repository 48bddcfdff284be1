// Where the fields of variant records lie under each packing, and that they can be used wherever that is.
// RUN: %run-everywhere %s
{$mode objvlt}{$macro on}
program record_layout;

{$define Fields :=
  b: Byte;
  case Byte of
    0: (i: LongInt);
    1: (c: Char; case tag: Boolean of True: (w: Word); False: (q: LongInt; last: Byte))}
{$define Report :=
  Write(SizeOf(r), ': ', Offset(r, r.i), ' ', Offset(r, r.tag), ' ', Offset(r, r.w), ' ', Offset(r, r.last));
  r.i := $01020304; Write(' ', Ord(r.c)); r.q := $05060708; r.last := 9; WriteLn(' ', r.w, ' ', r.q + r.last)}

function Offset(const whole, field): Integer;
begin
  Result := PtrUInt(@field) - PtrUInt(@whole);
end;

procedure Natural; var r: record Fields end; begin Report end;
procedure Bytes; var r: packed record Fields end; begin Report end;
{$packrecords 2}
procedure Words; var r: record Fields end; begin Report end;
{$packrecords c}
procedure LikeC; var r: record Fields end; begin Report end;
{$packrecords default}

type
  TRegister = bitpacked record
    case Boolean of
      False: (raw: Word);
      True: (mode: 0..7; enabled: Boolean; case Byte of 0: (layers: 0..255); 1: (first: Boolean));
  end;
  TList = record value: Byte; next: ^TList end;
  // The elements of an enumeration belong to the scope around the record, and its fields hide no type.
  TTagged = record Byte: Word; case kind: (One, Two) of One: (size: (Small, Large); count: Byte) end;

var reg: TRegister; list: TList; tagged: TTagged;
begin
  Natural;                                                     // CHECK: 16: 4 5 8 12 4 1800 84281105
  Bytes;                                                       // CHECK-NEXT: 8: 1 2 3 7 4 1800 84281105
  Words;                                                       // CHECK-NEXT: 10: 2 3 4 8 4 1800 84281105
  LikeC;                                                       // CHECK-NEXT: 16: 4 5 8 12 4 1800 84281105
  reg.raw := 0; reg.mode := 5; reg.enabled := True; reg.first := True;
  WriteLn(SizeOf(reg), ' ', reg.raw, ' ', reg.layers);         // CHECK-NEXT: 2 269 1
  list.value := 3; list.next := @list; tagged.kind := Two; tagged.size := Large;
  WriteLn(list.next^.next^.value, tagged.kind, tagged.size);   // CHECK-NEXT: 3TwoLarge
end.
