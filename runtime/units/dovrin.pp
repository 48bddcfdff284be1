{ Loaded into every module of the Macintosh mode, which needs nothing beyond the system unit. }

unit dovrin;

interface

implementation

end.
