{ Loaded by -gl with DWARF. Run-time errors give an address; addr2line or a debugger turns it into a line. }

unit morvek;

interface

implementation

end.
