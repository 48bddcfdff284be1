// The room that carries an inline function's result to the expression that reads it is given back as soon as the
// value is read, so four such calls in a row need no more of the frame than one, and each still gets its own value.
// RUN: %run-everywhere %s
// RUN: kvrarm -Tlinux -O- -al -s %s -FE. && FileCheck %s --check-prefix FRAME < released_temporaries.s
// RUN: kvrarm -Tlinux -O2 -al -s %s -FE. && FileCheck %s --check-prefix FRAME < released_temporaries.s
{$mode objvlt}{$inline on}
program released_temporaries;

function Twice(n: Int64): Int64; inline;
begin
  Result := n * 2
end;

procedure Show(n: Int64);
begin
  Write(n, ' ')
end;

// FRAME-LABEL: ONE$INT64:
// FRAME: Temps allocated between [[LOW:r1[13][-+][0-9]+]] and [[HIGH:r1[13][-+][0-9]+]]
procedure One(a: Int64);
begin
  Show(Twice(a) + 1)
end;

// FRAME-LABEL: FOUR$INT64:
// FRAME: Temps allocated between [[LOW]] and [[HIGH]]
procedure Four(a: Int64);
begin
  Show(Twice(a) + 1); Show(Twice(a) + 2); Show(Twice(a) + 3); Show(Twice(a) + 4)
end;

begin
  One(5000000000); Four(-3); WriteLn;   // CHECK: 10000000001 -5 -4 -3 -2
end.
