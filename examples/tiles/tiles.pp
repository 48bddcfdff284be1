{ Shows scene.png on the GameBoy Advance as a tiled background.

  Open the picture in skarmo and export it as GNU assembler to scene.s: tiles at 4 bpp with LZ77, a map in screen
  blocks reduced with flips, and the first 16 colours. Without a display, build/tests/export-scene scene.png copy.ppm
  makes the same choices. Then:

    arm-none-eabi-as scene.s -o scene.o
    kvrarm -Tgba tiles.pp }
program tiles;

{$L scene.o}

const
  DisplayControl = PWord($4000000);
  Background0Control = PWord($4000008);
  BackgroundPalette = PWord($5000000);
  VideoMemory = PByte($6000000);

  ShowBackground0 = $100;
  ScreenBlockSize = 2048;
  MapBlock = 31;

var
  sceneTiles: Byte; cvar; external;
  sceneMap: array[0..31, 0..31] of Word; cvar; external;
  scenePal: array[0..15] of Word; cvar; external;

{ The BIOS does the work. }
procedure UnpackToVideoMemory(const Source; var Dest); assembler;
asm
  swi #0x120000
end;

begin
  UnpackToVideoMemory(sceneTiles, VideoMemory^);
  Move(sceneMap, VideoMemory[MapBlock * ScreenBlockSize], SizeOf(sceneMap));
  Move(scenePal, BackgroundPalette^, SizeOf(scenePal));
  Background0Control^ := MapBlock shl 8;
  DisplayControl^ := ShowBackground0;
end.
