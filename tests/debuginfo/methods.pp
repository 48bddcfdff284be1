// Inside a method gdb reaches Self and the fields that the method names without it, and knows the main program.
// RUN: check() { kvrarm -Tlinux $1 -FE. %s && %debug %s methods | FileCheck --ignore-case %s; }
// RUN: check -gs
// RUN: check -gw
// RUN: check -gw3
{$mode objvlt}
program methods;

type
  TCounter = class
    Count: LongInt;
    function Next(Step: LongInt): LongInt;
  end;

function TCounter.Next(Step: LongInt): LongInt;
begin
  Inc(Count, Step);
  Result := Count;
end;

var Counter: TCounter;
begin
  Counter := TCounter.Create;
  Counter.Count := 40;
  WriteLn(Counter.Next(2));
end.

// GDB: break methods.pp:18
// GDB: continue
// GDB: backtrace
// GDB: print Count
// GDB: print self.Count
// GDB: break main
// GDB: ptype TCounter
// CHECK:      #0 {{.*}}Next ({{.*}}Step=2{{.*}}) at {{.*}}methods.pp:18
// CHECK-NEXT: #1 {{.*}} in main () at {{.*}}methods.pp:25
// CHECK:      $1 = 42
// CHECK:      $2 = 42
// CHECK:      Breakpoint 2 at {{.*}}methods.pp, line
// CHECK:      type = {{.*}}TCounter = class : public TObject
// CHECK:      Count : LongInt;
// CHECK:      function {{ *}}Next ({{.*}}) : LongInt;
// CHECK-NEXT: end
