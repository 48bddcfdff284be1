// Parameters that the optimiser keeps in registers can be printed, Self included.
// RUN: check() { kvrarm -Tlinux -O2 $1 -FE. %s && %debug %s register_variables | FileCheck %s; }
// RUN: check -gs
// RUN: check -gw
{$mode objvlt}
program register_variables;

type
  TTally = object
    Total: LongInt;
    procedure Add(Amount: LongInt);
  end;
  TAccount = class
    Tally: TTally;
    procedure Pay(Amount: LongInt);
  end;

procedure TTally.Add(Amount: LongInt);
begin
  Inc(Total, Amount);
  WriteLn(Total);
  Inc(Total, Amount);
end;

procedure TAccount.Pay(Amount: LongInt);
begin
  Tally.Add(Amount + 1);
  WriteLn(Tally.Total);
end;

begin
  TAccount.Create.Pay(4);
end.

// GDB: break register_variables.pp:22
// GDB: continue
// GDB: info address this
// CHECK: {{register|variable in \$r}}
// GDB: print TOTAL + 100 * AMOUNT
// CHECK: $1 = 505
// GDB: up
// GDB: print TALLY.TOTAL
// CHECK: $2 = 5
