// Faulty declarations of types, generics, variables and typed constants.
// RUN: %diagnose %s -Mobjvlt

//--- simple.pp
type
  TSelf = record x: TSelf end;                  // expect: type_incomplete
  PMissing = ^Missing;                          // expect: forward_type_not_resolved "PMissing"
  TReversed = 5..1;                             // expect: high_below_low
  TReals = 1.0..2.0;                            // expect: type_definition_error
  TGaps = (a = 2, b = 1, c = 9);                // expect: enum_values_not_ascending
  TByGaps = array[TGaps] of Byte;               // expect: enum_with_gaps_as_index
  TByLongWord = array[LongWord] of Byte;        // expect: illegal_index_type
  TBackwards = array[5..1] of Byte;             // expect: high_below_low range_reversed
  TTooLong = array[0..3000000000] of Byte;      // expect: array_range_too_large
  TTooLarge = array[0..65535, 0..65535] of Byte;        // expect: data_element_too_large
  TPackedDynamic = bitpacked array of Byte;     // expect: packed_dynamic_array
  TPackedText = bitpacked array[0..1] of AnsiString;    // expect: managed_packed_element
  TBigSet = set of 0..256;                      // expect: illegal_set_element_type
  TManaged = record case Byte of 0: (s: AnsiString) end;        // expect: managed_type_in_variant_part
  TTextFile = file of AnsiString;               // expect: managed_file_element
  TNamed = record n: LongInt; s: UnicodeString end;
  TRecordFile = file of TNamed;                 // expect: managed_file_element
  TLists = array[1..2] of array of Byte;
  TListFile = file of TLists;                   // expect: managed_file_element
  TVariantFile = file of Variant;               // expect: managed_file_element
  TPlain = record n: LongInt; s: string[9]; p: Pointer; o: TObject end;
  TPlainFile = file of TPlain;                  // expect-not: managed_file_element
  TWideTag = record case Int64 of 0: () end;    // expect: ordinal_expected
  TInline = procedure; inline;                  // expect: directive_not_allowed_in_procvar
  TSystemCall = procedure; syscall;             // expect: directive_not_allowed_in_procvar
begin end.

//--- console_alignment.pp -Tgba
// The run-time library loads a managed value as a word through its address, which the consoles cannot misalign.
type
  TAfterByte = packed record tag: Byte; text: AnsiString end;         // expect: managed_misaligned_field "text"
  TAligned = packed record id: LongInt; text: AnsiString end;         // expect-not: managed_misaligned_field
  TOddSize = packed record text: AnsiString; tag: Byte end;           // expect-not: managed_misaligned_field
  TOddSizes = array[1..3] of TOddSize;                                // expect: managed_packed_element
  TOddGrowing = array of TOddSize;                                    // expect: managed_packed_element
  TNested = packed record tag: Byte; inner: TAligned end;             // expect: managed_misaligned_field "inner"
{$packrecords 1}
  TTight = class tag: Byte; list: array of LongInt end;              // expect: managed_misaligned_field "list"
begin end.

//--- linux_alignment.pp
// Linux repairs a misaligned access.
type
  TAfterByte = packed record tag: Byte; text: AnsiString end;         // expect-not: managed_misaligned_field
  TOddSizes = array[1..3] of packed record text: AnsiString; tag: Byte end;   // expect-not: managed_packed_element
begin end.

//--- objects.pp
type
  IThing = interface ['{xyz}']                  // expect: improper_guid
    field: Byte;                                // expect: field_in_interface
  private                                       // expect: access_specifier_in_interface
  end;
  IDispatched = dispinterface                   // expect-anywhere: dispinterface_needs_guid
    procedure Call; dispid 1.5;                 // expect: dispid_not_constant
  end;
  TLater = class;
  TEarly = class(TLater) end;                   // expect: ancestor_is_forward
  TLater = interface end;                       // expect: object_kinds_mixed
  TMixed = object(TObject) end;                 // expect: object_kinds_mixed
  TTwice = class(TInterfacedObject, IUnknown, IUnknown) end;    // expect: duplicate_identifier
  TOld = object
    constructor Init; virtual;                  // expect: virtual_constructor_in_object
    procedure P; override;                      // expect: override_in_object nothing_to_override
    destructor Done(now: Boolean);              // expect: destructor_with_parameters
  end;
  TMembers = class
    procedure P; abstract;                      // expect: abstract_needs_virtual
    procedure Q(m: Byte); message 1;            // expect: illegal_message_parameters
  published
    procedure R;                                // expect: published_not_allowed
  end;
  {$M+}
  TShown = class
  published
    count: LongInt;                             // expect: only_class_fields_published
    plain: TObject;                             // expect: published_class_needs_type_info
    shown: TShown;
  end;
  {$M-}
  TReference = class of Nothing;                // expect: forward_type_not_resolved
  TOrdinalReference = class of LongInt;         // expect: class_type_expected "LongInt"
var reference: TReference;
procedure Local;
type TInner = class end;                        // expect: local_class_not_allowed
begin
  reference.Create;                             // expect: illegal_qualifier illegal_expression
end;
var anonymous: class end;                       // expect: anonymous_class_not_allowed

//--- properties.pp
type
  IThing = interface end;
  TOwner = class(TInterfacedObject, IThing)
    b: Byte; r: TGUID;
    function Get(i: LongInt): Byte; virtual; abstract;
    function GetThing: IThing; virtual; abstract;
    property P1: Byte read missing;                     // expect: unknown_field_or_method
    property P2: Word read b;                           // expect: incompatible_types
    property P3: Byte read Get;                         // expect: illegal_property_accessor
    property P4[i: LongInt]: Byte read b;               // expect: illegal_property_accessor
    property P5: Byte read r.D9;                        // expect: unknown_record_field
    property P6: Byte read b stored b;                  // expect: stored_must_be_boolean
    property P7: TGUID read r default 0;                // expect: property_cannot_have_default
    property P8;                                        // expect: no_property_to_override
    property P9: Byte read b; default;                  // expect: default_property_needs_index
    property Thing: IThing read GetThing implements IThing;     // expect: text "must read from a field"
  end;
begin end.

//--- generics.pp
type
  generic TBox<T> = class value: T; name: AnsiString end;
  generic TRow<T> = array of Byte;              // expect-anywhere: type_cannot_be_generic
  TByValue = specialize TBox<1>;                // expect: type_identifier_expected
  TByAnonymous = specialize TBox<string[10]>;   // expect: type_identifier_expected
  TByGeneric = specialize TBox<TBox>;           // expect: generic_as_generic_argument
  TNotGeneric = specialize TObject<Byte>;       // expect: specialization_of_non_generic
  TTooEarly = class box: specialize TBox<TTooEarly> end;        // expect: type_incomplete
  TInTime = class;
  TInTime = class box: specialize TBox<TInTime> end;
  TInVariant = record case Byte of 0: (box: specialize TBox<Byte>) end;
  TPlain = class type TNested = Byte; end;      // expect: var_and_type_only_in_generics
var unbound: TBox;                              // expect: unspecialized_generic_variable
begin end.

//--- variables.pp
var
  a, b: Byte = 1;                               // expect: only_one_initialized_variable
  c, d: Byte absolute a;                        // expect: absolute_only_one_variable
  e: Byte absolute 1 + a;                       // expect: absolute_needs_var_or_const
  f: Byte absolute $80000000;                   // expect: constant_range_error
  g: Byte; external; export;                    // expect: export_and_external
threadvar t: Byte = 1;                          // expect: initialized_threadvar
resourcestring r = 1;                           // expect: illegal_expression
procedure Local;
var
  a: Byte absolute a;                           // expect: absolute_needs_var_or_const
  x: Byte; external name 'x';                   // expect: local_external_variable
threadvar t: Byte;                              // expect: local_threadvar
label l;                                        // expect: goto_unsupported
begin end;
begin end.

//--- constants.pp
type
  TPair = record a, b: Byte end;
  TOverlay = record case Byte of 0: (a: Byte); 1: (b: Byte) end;
  TVirtual = object procedure P; virtual; abstract; end;
  TInstance = class field: Byte end;
var s: AnsiString; d: array of Byte; o: TInstance;
threadvar t: Byte;
const
  notConstant = s;                              // expect: illegal_expression
  number: Byte = 1.5;                           // expect: incompatible_types
  short: string[2] = 'abc';                     // expect: string_too_long_for_type
  chars: array[1..2] of Char = 'abc';           // expect: string_too_long_for_array
  wide: WideString = s;                         // expect: illegal_expression
  unknown: TPair = (c: 1);                      // expect: unknown_record_field
  skipped: TPair = (b: 1);                      // expect: earlier_fields_missing
  partial: TPair = (a: 1);                      // expect: later_fields_skipped
  both: TOverlay = (a: 1; b: 2);                // expect: illegal_field_order
  withVmt: TVirtual = ();                       // expect: object_constant_with_vmt
  instance: TObject = 1;                        // expect: typed_constant_of_class
  guid: TGUID = '{xyz}';                        // expect: improper_guid
  method: procedure of object = @o.Free;        // expect: method_pointer_constant_not_nil
  noBody: Pointer = @TVirtual.P;                // expect: address_of_abstract_method
  inString: PChar = @s[1];                      // expect: illegal_expression
  inArray: Pointer = @d[0];                     // expect: illegal_expression
  inInstance: Pointer = @o.field;               // expect: illegal_expression
  perThread: Pointer = @t;                      // expect: variable_expected
  huge: array[0..High(LongInt)] of Char = 'a';  // expect: data_element_too_large
{$R+}
  spills: bitpacked array[0..1] of 0..7 = (9, 0);       // expect: constant_range_error
begin end.
