// Members and labels named where they cannot be reached. A statement that could not be built is also an illegal expression.
// RUN: %diagnose %s -Sc -Sg
{$mode objvlt}
type
  TPoint = record x: LongInt end;
  TOld = object count: LongInt; procedure Run; end;
  TOther = object procedure Run; end;
  TBase = class
    FSize: LongInt;
    procedure Grow;
    class procedure Describe;
    property Size: LongInt read FSize;
    property Width: LongInt read FSize write FSize;
  end;
  TDerived = class(TBase) procedure Shrink; end;
  TEmpty = string[0];             // expect: invalid_string_length

procedure TOld.Run; begin end;
procedure TOther.Run; begin
  TOld.Run;                       // expect: not_a_parent_class illegal_expression
end;
procedure TBase.Grow; begin end;
class procedure TBase.Describe; begin
  FSize := 1;                     // expect: class_method_needs_class_method
  Grow;                           // expect: class_method_needs_class_method
end;
procedure TDerived.Shrink; begin
  inherited Missing(1);           // expect: no_such_member "Missing" illegal_expression
  inherited FSize := 1;           // expect: method_identifier_expected
end;

procedure Outer;
label here, twice;
  procedure Inner;
  var p: Pointer;
  begin
    p := @here;                   // expect: address_of_outer_label
    here:                         // expect: goto_between_routines
  end;
begin
  twice: ;
  twice: ;                        // expect: label_already_defined
  inherited;                      // expect: direct_call_outside_method illegal_expression
end;

var item: TBase; point: TPoint; p: ^TPoint; i: LongInt;
begin
  TBase.Grow;                     // expect: class_reference_needs_class_method
  i := TBase.Size;                // expect: class_reference_needs_class_method
  i := TOld.count;                // expect: only_static_variables
  item.Size := 1;                 // expect: property_has_no_accessor
  item.Width += 1;                // expect: variable_expected
  i := item[1];                   // expect: no_default_property
  i := item.Missing[1].more^;     // expect: no_such_member "Missing"
  i := point.y;                   // expect: unknown_record_field
  i := p.x;                       // expect: illegal_qualifier dereference_may_be_missing
end.
