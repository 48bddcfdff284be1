// A routine answers to each of its alias names as well; an empty one is no name and is dropped.
// RUN: %run-everywhere %s
program alias_names;

function Twice(Value: LongInt): LongInt; alias: 'ALIAS_TWICE'; alias: '';
begin
  Twice := 2 * Value;
end;

procedure Quiet; alias: '';
begin
end;

function ThroughAlias(Value: LongInt): LongInt; external name 'ALIAS_TWICE';

begin
  Quiet;
  WriteLn(Twice(4), ' ', ThroughAlias(21)); // CHECK: 8 42
end.
