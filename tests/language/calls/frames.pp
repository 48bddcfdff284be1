// A routine finds the frames of its callers and the addresses that they return to.
// RUN: %run-everywhere %s
{$mode objvlt}
program frames;

var OuterFrame, InnerFrame: Pointer;

function ReturnAddress: PtrUInt; begin Result := PtrUInt(Get_Caller_Addr(Get_Frame)) end;

procedure Innermost;
begin
  Write(Get_Caller_Frame(Get_Frame) = InnerFrame, ' ');
  Write(Get_Caller_Frame(Get_Caller_Frame(Get_Frame)) = OuterFrame, ' ');
end;

procedure Inner;
begin
  InnerFrame := Get_Frame;
  Innermost;
end;

procedure Outer;
var Here, Back: PtrUInt;
begin
  OuterFrame := Get_Frame;
  Inner;
  Here := PtrUInt(@Outer); Back := ReturnAddress;
  WriteLn((Back > Here) and (Back < Here + 200));
end;

begin
  Outer;                          // CHECK: TRUE TRUE TRUE
end.
