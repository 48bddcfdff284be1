// A call through a variant or a dispatch interface hands the run-time library a descriptor and a block of arguments.
// RUN: %run-everywhere %s
program late_binding;
{$mode objvlt} {$H+}
type
  IShape = dispinterface ['{00000000-0000-0000-0000-000000000001}']
    function Scaled(n: LongInt; factor: Double): Double; dispid 7;
    procedure Reset; dispid 8;
  end;

// Shows the call kind, then each argument, the last one first. Returns what follows the type bytes.
function ShowArguments(descriptor: PByte; slot: PLongInt): PChar;
var i: LongInt;
begin
  Write('kind ', descriptor[0], ':');
  for i := 3 to descriptor[1] + 2 do begin
    case descriptor[i] of
      varDouble: begin Write(' ', PDouble(slot)^:0:1); Inc(slot) end;
      varOleStr: Write(' wide ', Length(PWideString(slot)^));
      $48: Write(' ', PAnsiString(slot)^);
      $80..$FF: Write(' variant ', PPointer(slot)^ <> nil);
    else
      Write(' ', slot^)
    end;
    Inc(slot)
  end;
  Result := PChar(descriptor + 3 + descriptor[1])
end;

procedure ByName(outcome: PVarData; target, descriptor, arguments: Pointer);
begin
  WriteLn(' ', ShowArguments(descriptor, arguments), ' ', outcome <> nil);
  if outcome <> nil then PVariant(outcome)^ := 42
end;

procedure ById(outcome: PVarData; target, descriptor, arguments: Pointer);
begin
  ShowArguments(descriptor + 4, arguments);
  WriteLn(' id ', PLongInt(descriptor)^);
  if outcome <> nil then PVariant(outcome)^ := 2.5
end;

var v: Variant; shape: IShape; n: LongInt; s: AnsiString; d: Double;
begin
  VariantDispatchHandler := @ByName; DispatchByIDHandler := @ById;
  s := 'ansi'; d := 1.5;
  v.Draw(1, d, 'abc', s, v);   // CHECK: kind 1: variant TRUE ansi wide 3 1.5 1{{ *}}{{Draw|DRAW}} FALSE
  v.Name('x', 'yz');           // CHECK-NEXT: kind 1: wide 2 wide 1{{ *}}{{Name|NAME}} FALSE
  n := v.Count(1, , 3);        // CHECK-NEXT: kind 1: 3 0 1
  WriteLn(n);                  // CHECK-NEXT: 42
  v.Width := 5;                // CHECK-NEXT: kind 4: 5
  WriteLn(shape = nil, ' ', nil <> shape);   // CHECK-NEXT: TRUE FALSE
  d := shape.Scaled(2, d);     // CHECK-NEXT: kind 1: 1.5 2 id 7
  WriteLn(d:0:1);              // CHECK-NEXT: 2.5
  shape.Reset;                 // CHECK-NEXT: kind 1: id 8
end.
