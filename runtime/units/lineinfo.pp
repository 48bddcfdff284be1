{ Loaded by -gl with stabs. Run-time errors give an address; addr2line or a debugger turns it into a line. }

unit lineinfo;

interface

implementation

end.
