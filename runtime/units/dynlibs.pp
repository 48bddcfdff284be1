{ Loaded by -Sk. It declares nothing; a unit of this name earlier on the unit path takes its place. }

unit dynlibs;

interface

implementation

end.
