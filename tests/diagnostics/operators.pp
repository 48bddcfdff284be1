// Operands that an operator or a conversion refuses, and those that it accepts with a warning.
// RUN: %diagnose %s
//--- operands.pp
{$mode objvlt}
type
  TColour = (red, green);
  TAnimal = class end; TPlant = class end; TOld = object end;
  IThing = interface ['{11111111-2222-3333-4444-555555555555}'] end;
  INameless = interface end; INamelessChild = interface(INameless) end;
  TNameless = class(TInterfacedObject, INameless) end;
  {$interfaces corba} ILoose = interface end; ILooser = interface(ILoose) end; {$interfaces com}
  TFour = record value: LongInt end; TBytes = array of Byte;
var
  loose: ILoose;
  b: Byte; w: Word; i: LongInt; d: LongWord; big: Int64; huge: QWord; r: Double; truth: Boolean; c: Char;
  wide: WideChar;
  s: string; a: AnsiString; bytes: set of Byte; p: Pointer; pw: PWord; pl: PLongInt; list: TBytes; colour: TColour;
  animal: TAnimal; plant: TPlant; old: TOld; thing: IThing; four: TFour;
  nameless: INameless; holder: TNameless;
procedure Run; begin end;
begin
  truth := True + True;           // expect: operation_unsupported_for_types
  c := c * c;                     // expect: operation_unsupported_for_types
  i := i >< i;                    // expect: operation_unsupported_for_types
  truth := bytes < bytes;         // expect: illegal_set_operation
  truth := pw = pl;               // expect: incompatible_types
  truth := animal = plant;        // expect: incompatible_types
  i := -four;                     // expect: operator_not_overloaded
  i := 7 div 0;                   // expect: division_by_zero
  big := High(QWord) + 1;         // expect: arithmetic_overflow
  big := -High(QWord);            // expect: arithmetic_overflow
  big := d + i;                   // expect: mixed_signs_give_64bit
  big := i div d;                 // expect: mixed_signs_give_64bit
  big := d - 1;                   // expect-not: mixed_signs_give_64bit
  truth := -1 < $FFFFFFFF;        // expect-not: mixed_signs_give_64bit
  truth := w < -1;                // expect: comparison_always_false
  truth := -1 <> w;               // expect: comparison_always_true
  {$R+} truth := huge < -1; {$R-} // expect: comparison_always_false
  {$R+} truth := -1 < huge; {$R-} // expect: comparison_always_true
  p := @i + 1;                    // expect: untyped_pointer_arithmetic
  r := 1 / 0;                     // expect-not: division_by_zero
  {$R+} r := 1 / 0; {$R-}         // expect: division_by_zero

  bytes := [1, 2, 2];             // expect: illegal_set_constructor
  bytes := [300];                 // expect: illegal_set_constructor
  bytes := [-1];                  // expect: illegal_set_constructor
  bytes := [1.5];                 // expect: ordinal_expected
  bytes := [s];                   // expect: ordinal_expected
  truth := c in [wide];           // expect: incompatible_types
  truth := c in ['a'..'c', 1..2]; // expect: set_element_conflict
  bytes := [1] ^ [2];             // expect: illegal_expression

  i := i / 2;                     // expect: incompatible_types use_div_instead
  big := i * i;                   // expect: widen_before_multiply
  b := 300;                       // expect: constant_range_warning
  b := Byte(300);                 // expect-not: constant_range_warning
  {$R+} b := 300; {$R-}           // expect: constant_range_error
  {$R+} c := Succ(#255); {$R-}    // expect: constant_range_error
  {$R+} i := 1 shl Cardinal($FFFFFFFF); {$R-}  // expect: constant_range_error
  w := Word(four);                // expect: illegal_type_conversion
  colour := TColour(Run);         // expect: illegal_type_conversion
  TBytes(Pointer(4)) := list;     // expect: assignment_to_address
  four := TFour(5);               // expect: illegal_type_conversion
  d := LongWord(p);               // expect: pointer_ordinal_cast_hint
  big := Int64(p);                // expect: pointer_ordinal_cast_warning
  plant := TPlant(animal);        // expect: class_types_unrelated
  thing := IThing(animal);        // expect: object_types_unrelated
  truth := animal is TPlant;      // expect: object_types_unrelated
  truth := i is TPlant;           // expect: class_type_expected
  truth := animal is i;           // expect: class_or_interface_expected
  truth := animal is IThing;      // expect: object_types_unrelated
  truth := loose is ILooser;      // expect: class_or_com_interface_expected
  thing := old as IThing;         // expect: class_or_com_interface_expected
  nameless := animal as INameless;            // expect: interface_has_no_guid "INameless"
  truth := nameless is INamelessChild;        // expect: interface_has_no_guid "INamelessChild"
  i := thing.QueryInterface(INameless, p);    // expect: interface_has_no_guid
  truth := holder is INameless;               // expect-not: interface_has_no_guid

  p := @5;                        // expect: address_of_constant
  i := i^;                        // expect: illegal_qualifier
  i := i[1];                      // expect: illegal_qualifier
  i := p[1];                      // expect: array_type_required
  c := a[0];                      // expect: string_element_zero
  i := 1 + ;                      // expect: illegal_expression
end.
//--- first_pass.pp -Mobjvlt
var p: Pointer; list: array[1..3] of Byte; four: record value: LongInt end;
procedure Variadic(const Values: array of const); begin end;
begin
  WriteLn(LongInt(p) < 0);        // expect: pointer_to_signed_integer
  WriteLn(Slice(list, 2)[1]);     // expect: illegal_expression
  WriteLn(list[1..2][1]);         // expect: illegal_expression
  Variadic([four]);               // expect: wrong_array_constructor_type
end.
//--- delphi_pointers.pp -Mdelphi
var pw: PWord; d: LongWord;
begin
  d := pw[1];                     // expect: array_type_required
  d := Lo(d);                     // expect: lo_hi_of_wide_value
end.
//--- tp_pointers.pp -Mtp
var pw: PWord; text: PChar;
begin
  text := text + 1;
  pw := pw + 1;                   // expect: operation_unsupported_for_types
end.
//--- real_range.pp
var narrow: Single; wide: Double;
begin
  {$R+} narrow := 1e300; {$R-}    // expect: constant_range_error
  {$R+} narrow := -1e300; {$R-}   // expect: constant_range_error
  {$Q+} wide := -1e300 * 1e300;   // expect: constant_range_error
  {$Q-} narrow := -1e300;         // expect-not: constant_range_error
end.
//--- currency_range.pp
// A folded Currency sum, difference, negation or Abs, or an integer made Currency, overflows where the exact value
// leaves Currency's range.
const
  Sum = High(Currency) + 0.0001;            // expect: arithmetic_overflow
  Typed: Currency = Low(Currency) - 1;      // expect: arithmetic_overflow
  Edge: Currency = -High(Currency) - 0.0001;
var c: Currency;
begin
  c := Currency(500000000000000) - Currency(-500000000000000);  // expect: arithmetic_overflow
  c := -Low(Currency);                      // expect: arithmetic_overflow
  c := Abs(Low(Currency));                  // expect: arithmetic_overflow
  c := -(-922337203685477.5808);            // expect: constant_range_error
  c := Low(Currency) + 1 + Edge + Abs(Currency(-0.0001)) - -High(Currency);
  c := Currency(QWord($FFFFFFFFFFFFFFFF));  // expect: arithmetic_overflow
  c := Currency(Int64(1000000000000000));   // expect: arithmetic_overflow
  c := Currency(1.5) + QWord($FFFFFFFFFFFFFFFF) - Int64(Low(Int64));  // expect: arithmetic_overflow
  c := Currency(QWord(922337203685477)) + Currency(Int64(-922337203685477)) + c * QWord(922337203685477);
  // A quotient is a real, which a Currency must hold when the quotient is made one: the Double nearest -High(Currency)
  // lies beyond Low(Currency), as at run time.
  c := Currency(1) / Currency(0);           // expect: constant_range_error
  c := Low(Currency) / -1;                  // expect: constant_range_error
  c := High(Currency) / -1;                 // expect: constant_range_error
  c := Currency(1) / Currency(3) + Low(Currency) / 2 - Currency(0.0003) / 2;
end.
//--- without_fpu.pp
// No code can be generated for these FPUs, so they are refused where they are named, also by -Cf.
{$FPUTYPE VFP}                    // expect: text "Illegal FPU type"
{$FPUTYPE LIBGCC}                 // expect: text "Illegal FPU type"
{$FPUTYPE FPA11}                  // expect-not: text "Illegal FPU type"
var x, y: Double; n: LongInt;
begin
  x := y + 1;
  if x < y then n := 0;
end.
