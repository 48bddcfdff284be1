// The code that the compiler puts around constructors and destructors, also when a construction goes wrong.
// RUN: %run-everywhere %s
{$mode objvlt}
type
  TOutcome = (Succeeds, Fails, Raises);
  TBase = class
    name: AnsiString;
    constructor Create(outcome: TOutcome; given: AnsiString);
    destructor Destroy; override;
    procedure AfterConstruction; override;
    procedure BeforeDestruction; override;
  end;
  TChild = class(TBase)
    constructor Create(outcome: TOutcome; given: AnsiString);
    destructor Destroy; override;
  end;
  { Made by the run-time library's constructor. }
  TTouchy = class
    procedure AfterConstruction; override;
    procedure BeforeDestruction; override;
    destructor Destroy; override;
  end;
  { Destroyed by the run-time library's destructor. }
  TWary = class
    name: AnsiString;
    procedure BeforeDestruction; override;
  end;
  { Their own fields and those of the parent are finalised once, when the parent's part raises. }
  TWaryChild = class(TWary)
    extra: AnsiString;
    destructor Destroy; override;
  end;
  TTouchyChild = class(TTouchy)
    extra: AnsiString;
    destructor Destroy; override;
  end;
  TStage = (Nowhere, InAfterConstruction, InBeforeDestruction, InDestructor);
  PPlain = ^TPlain;
  TPlain = object
    name: AnsiString;
    constructor Init(outcome: TOutcome; given: AnsiString);
    destructor Done; virtual;
  end;

constructor TBase.Create(outcome: TOutcome; given: AnsiString);
begin
  name := given;
  if outcome = Raises then raise TObject.Create;
end;
destructor TBase.Destroy; begin Write('base ') end;
procedure TBase.AfterConstruction; begin Write('after '); if name = 'late' then raise TObject.Create end;
procedure TBase.BeforeDestruction; begin Write('before ') end;

constructor TChild.Create(outcome: TOutcome; given: AnsiString);
begin
  inherited Create(outcome, given);
  if outcome = Fails then Fail;
  Write('built ');
end;
destructor TChild.Destroy; begin Write('child '); inherited end;

constructor TPlain.Init(outcome: TOutcome; given: AnsiString);
begin
  if outcome = Fails then Fail;
  name := given;
end;
destructor TPlain.Done; begin Write('done ') end;

var RaiseIn: TStage;
procedure TTouchy.AfterConstruction; begin if RaiseIn = InAfterConstruction then raise TObject.Create end;
destructor TTouchy.Destroy; begin Write('touchy '); if RaiseIn = InDestructor then raise TObject.Create end;
procedure TTouchy.BeforeDestruction; begin if RaiseIn = InBeforeDestruction then raise TObject.Create end;
procedure TWary.BeforeDestruction; begin Write('wary '); raise TObject.Create end;
destructor TWaryChild.Destroy; begin Write('never '); inherited end;
destructor TTouchyChild.Destroy; begin Write('child '); inherited; Write('never ') end;

function Fresh: AnsiString; begin Str(1234, Result) end;
function Interrupted: AnsiString; begin Result := Fresh; raise TObject.Create end;

procedure Run;
var child: TChild; plain: PPlain; fail: AnsiString; touchy: TTouchy; wary: TWary; waryChild: TWaryChild;
  touchyChild: TTouchyChild;
begin
  child := TChild.Create(Succeeds, Fresh); WriteLn;           // CHECK:      {{^}}built after
  child.Create(Succeeds, Fresh); WriteLn;                     // CHECK-NEXT: {{^}}built after
  child.Free; WriteLn;                                        // CHECK-NEXT: {{^}}before child base
  WriteLn(TChild.Create(Fails, Fresh) = nil);                 // CHECK-NEXT: {{^}}TRUE
  try TChild.Create(Raises, Fresh) except WriteLn('caught') end;   // CHECK-NEXT: {{^}}child base caught
  try TChild.Create(Succeeds, 'late') except WriteLn('caught') end;   // CHECK-NEXT: {{^}}built after child base caught
  RaiseIn := InAfterConstruction;
  try TTouchy.Create except WriteLn('caught') end;            // CHECK-NEXT: {{^}}touchy caught
  RaiseIn := InDestructor;
  touchy := TTouchy.Create;
  try touchy.Free except WriteLn('caught') end;               // CHECK-NEXT: {{^}}touchy caught
  RaiseIn := InBeforeDestruction;
  touchy := TTouchy.Create;
  try touchy.Free except WriteLn('caught') end;               // CHECK-NEXT: {{^}}caught
  wary := TWary.Create; wary.name := Fresh;
  try wary.Free except WriteLn('caught') end;                 // CHECK-NEXT: {{^}}wary caught
  waryChild := TWaryChild.Create; waryChild.name := Fresh; waryChild.extra := Fresh;
  try waryChild.Free except WriteLn('caught') end;            // CHECK-NEXT: {{^}}wary caught
  RaiseIn := InDestructor;
  touchyChild := TTouchyChild.Create; touchyChild.extra := Fresh;
  try touchyChild.Free except WriteLn('caught') end;          // CHECK-NEXT: {{^}}child touchy caught

  New(plain, Init(Succeeds, Fresh)); Dispose(plain, Done);
  New(plain, Init(Fails, Fresh)); WriteLn(plain = nil);       // CHECK-NEXT: {{^}}done TRUE
  try fail := Interrupted except end;
end;

var before: LongInt;
begin
  before := HeapBytesInUse;
  Run;
  WriteLn(HeapBytesInUse - before);                           // CHECK-NEXT: {{^}}0
end.
