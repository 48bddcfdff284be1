// What is found only when the method tables are built or the code is generated.
// RUN: %diagnose %s -Mobjvlt -Sg

//--- overriding.pp
unit overriding;
interface
type
  TBase = class
    procedure Hidden; virtual; abstract;
    procedure Renewed; virtual; abstract;
    procedure Changed(n: Byte); virtual; abstract;
    procedure Overloaded; virtual; abstract;
  end;
  TChild = class(TBase)
    procedure Hidden; virtual; abstract;                  // expect: inherited_method_hidden
    procedure Renewed; reintroduce; virtual; abstract;    // expect-not: inherited_method_hidden
    procedure Overloaded(n: Byte); overload; virtual; abstract;   // expect-not: inherited_method_hidden
    procedure Changed(var n: Byte); override; abstract;   // expect: header_differs_from_forward
    procedure Unheard; override; abstract;                // expect: nothing_to_override "Unheard"
  end;
  TUnmade = object procedure Act; virtual; abstract; end; // expect: virtuals_without_constructor "TUnmade"
  IBoth = interface procedure Present; procedure Absent(n: Byte); end;
  THalf = class(TInterfacedObject, IBoth)
    procedure Present; virtual; abstract;
    procedure Absent(n: Char); virtual; abstract;
  end;                                                    // expect: interface_method_not_implemented "Absent"
implementation
end.

//--- messages.pp
program messages;
type
  TWindow = class
    procedure One(var m); message 1;
    procedure Uno(var m); message 1;                      // expect-anywhere: duplicate_message_label "1"
  end;
procedure TWindow.One(var m); begin end;
procedure TWindow.Uno(var m); begin end;
begin
end.

//--- jumps.pp
program jumps;
var a: array[1..3] of Byte;
begin
  a[4] := 0;                                              // expect: constant_range_warning
  Break;                                                  // expect: break_not_allowed
  Continue;                                               // expect: continue_not_allowed
  while a[1] = 0 do
    try a[1] := 1 finally Break end;                      // expect: control_flow_in_finally
  try a[1] := 1 finally Exit end;                         // expect: control_flow_in_finally
  try a[1] := 1 finally repeat Break until False end;
end.

//--- reraise.pp
program reraise;
begin
  try
  except
    try raise; finally end;                               // expect-not: reraise_not_possible
  end;
end.
