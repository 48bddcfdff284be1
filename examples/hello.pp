program hello;

begin
  WriteLn('Hello from Pascal on ARM!');
end.
