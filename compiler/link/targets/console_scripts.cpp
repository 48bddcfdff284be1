// The memory maps of the GameBoy Advance and of the two processors of the Nintendo DS.
//
// What must run from or be written in another memory than the one that the image is loaded into is stored behind the
// rest, at an address called "..._lma", from where the start-up code copies it.
#include "base/text/text.h"
#include "link/targets/ld_script.h"

namespace {

// Each load address is the one before plus the size of that section: .iwram of 0x100 bytes stored
// at 0x08001000 puts .data at 0x08001100. A section added to the chain must enter these sums, or
// two would overlap; .bss takes no space in the image and is left out. The ten overlays share one
// run address but are stored one after another, and NOCROSSREFS forbids references between them.
// __iwram_top is 0x03008000, which puts __sp_irq at 0x03007f00 and __sp_usr at 0x03007e00.
constexpr std::string_view gba_layout = R"ld(
$OUTPUT
MEMORY
{
  rom : ORIGIN = 0x08000000, LENGTH = 32M
  iwram : ORIGIN = 0x03000000, LENGTH = 32K
  ewram : ORIGIN = 0x02000000, LENGTH = 256K
}
__text_start = ORIGIN(rom);
__eheap_end = ORIGIN(ewram) + LENGTH(ewram);
__iwram_start = ORIGIN(iwram);
__iwram_top = ORIGIN(iwram) + LENGTH(iwram);
__sp_irq = __iwram_top - 0x100;
__sp_usr = __sp_irq - 0x100;
__irq_flags = 0x03007ff8;

SECTIONS
{
  . = __text_start;
  .init : { KEEP (*(.init)) . = ALIGN(4); } >rom =0xff
  .plt : { *(.plt) . = ALIGN(4); } >rom
  .text :
  {
    *(EXCLUDE_FILE (*.iwram*) .text)
    $TEXT
  } >rom = 0xff
  __text_end = .;
  .fini : { KEEP (*(.fini)) . = ALIGN(4); } >rom =0
  .rodata :
  {
    $RODATA
  } >rom = 0xff
  .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } >rom
  __exidx_start = .;
  .ARM.exidx : { *(.ARM.exidx* .gnu.linkonce.armexidx.*) } >rom
  __exidx_end = .;
  .ctors :
  {
    $CTORS
  } >rom = 0
  .dtors :
  {
    $DTORS
  } >rom = 0
  .eh_frame : { KEEP (*(.eh_frame)) . = ALIGN(4); } >rom = 0
  .gcc_except_table : { *(.gcc_except_table) . = ALIGN(4); } >rom = 0

  __iwram_lma = .;
  .iwram __iwram_start : AT (__iwram_lma)
  {
    __iwram_start = ABSOLUTE(.);
    *(.iwram)
    *iwram.*(.text)
    . = ALIGN(4);
    __iwram_end = ABSOLUTE(.);
  } >iwram = 0xff
  __data_lma = __iwram_lma + SIZEOF(.iwram) ;
  .bss ALIGN(4) :
  {
    $BSS
    __bss_end = ABSOLUTE(.);
  } >iwram
  __bss_end__ = __bss_end ;
  .data ALIGN(4) : AT (__data_lma)
  {
    $DATA
  } >iwram = 0xff

  __preinit_lma = __data_lma + SIZEOF(.data);
  PROVIDE (__preinit_array_start = .);
  .preinit_array : AT (__preinit_lma) { KEEP (*(.preinit_array)) } >iwram
  PROVIDE (__preinit_array_end = .);
  __init_lma = __preinit_lma + SIZEOF(.preinit_array);
  PROVIDE (__init_array_start = .);
  .init_array : AT (__init_lma) { KEEP (*(.init_array)) } >iwram
  PROVIDE (__init_array_end = .);
  PROVIDE (__fini_array_start = .);
  __fini_lma = __init_lma + SIZEOF(.init_array);
  .fini_array : AT (__fini_lma) { KEEP (*(.fini_array)) } >iwram
  PROVIDE (__fini_array_end = .);
  __jcr_lma = __fini_lma + SIZEOF(.fini_array);
  .jcr : AT (__jcr_lma) { KEEP (*(.jcr)) } >iwram
  __data_end = ABSOLUTE(.);

  __iwram_overlay_lma = __jcr_lma + SIZEOF(.jcr);
  __iwram_overlay_start = . ;
  OVERLAY ALIGN(4) : NOCROSSREFS AT (__iwram_overlay_lma)
  {
    .iwram0 { *(.iwram0) . = ALIGN(4);}
    .iwram1 { *(.iwram1) . = ALIGN(4);}
    .iwram2 { *(.iwram2) . = ALIGN(4);}
    .iwram3 { *(.iwram3) . = ALIGN(4);}
    .iwram4 { *(.iwram4) . = ALIGN(4);}
    .iwram5 { *(.iwram5) . = ALIGN(4);}
    .iwram6 { *(.iwram6) . = ALIGN(4);}
    .iwram7 { *(.iwram7) . = ALIGN(4);}
    .iwram8 { *(.iwram8) . = ALIGN(4);}
    .iwram9 { *(.iwram9) . = ALIGN(4);}
  } >iwram = 0xff
  /* Not __load_stop_iwram9: for an empty overlay that is an address in RAM. */
  __ewram_lma = __iwram_overlay_lma + SIZEOF(.iwram0) + SIZEOF(.iwram1) + SIZEOF(.iwram2) + SIZEOF(.iwram3)
    + SIZEOF(.iwram4) + SIZEOF(.iwram5) + SIZEOF(.iwram6) + SIZEOF(.iwram7) + SIZEOF(.iwram8) + SIZEOF(.iwram9);
  __iwram_overlay_end = . ;
  __iheap_start = . ;

  __ewram_start = ORIGIN(ewram);
  .ewram __ewram_start : AT (__ewram_lma) { *(.ewram) . = ALIGN(4); } >ewram = 0xff
  __pad_lma = __ewram_lma + SIZEOF(.ewram);
  .sbss ALIGN(4) :
  {
    __sbss_start = ABSOLUTE(.);
    *(.sbss)
    . = ALIGN(4);
    __sbss_end = ABSOLUTE(.);
  } >ewram
  __ewram_end = __sbss_end ;
  __eheap_start = __sbss_end;
  __end__ = __sbss_end;
  end = __sbss_end;
  /* Some tools cut trailing 0xff bytes off an image. */
  .pad ALIGN(4) : AT (__pad_lma) { LONG(1) LONG(0) . = ALIGN(4); } = 0xff

$DEBUG_SECTIONS
  .stack 0x80000 : { _stack = .; *(.stack) }
  .note.gnu.arm.ident 0 : { KEEP (*(.note.gnu.arm.ident)) }
  .ARM.attributes 0 : { KEEP (*(.ARM.attributes)) }
  /DISCARD/ : { *(.note.GNU-stack) }
}
)ld";

// The program runs in ewram, where it is loaded; .dtcm and .itcm are stored behind .data, one
// after the other, and run elsewhere. .bss must start behind those stored copies, at __itcm_lma +
// SIZEOF(.itcm), since clearing it could otherwise wipe them before they are copied. __dtcm_top is
// 0x0b004000, so the interrupt vector is at 0x0b003ffc, the flags are at 0x0b003ff8, and the
// stacks start at 0x0b003f00, 0x0b003e00 and 0x0b003d00. .sbss shares this memory and grows
// towards them.
constexpr std::string_view arm9_layout = R"ld(
$OUTPUT
MEMORY
{
  rom : ORIGIN = 0x08000000, LENGTH = 32M
  ewram : ORIGIN = 0x02000000, LENGTH = 4M - 4k
  dtcm : ORIGIN = 0x0b000000, LENGTH = 16K
  itcm : ORIGIN = 0x01000000, LENGTH = 32K
}
__itcm_start = ORIGIN(itcm);
__ewram_end = ORIGIN(ewram) + LENGTH(ewram);
__eheap_end = ORIGIN(ewram) + LENGTH(ewram);
__dtcm_start = ORIGIN(dtcm);
__dtcm_top = ORIGIN(dtcm) + LENGTH(dtcm);
__irq_flags = __dtcm_top - 0x08;
__irq_vector = __dtcm_top - 0x04;
__sp_svc = __dtcm_top - 0x100;
__sp_irq = __sp_svc - 0x100;
__sp_usr = __sp_irq - 0x100;

SECTIONS
{
$DS_PROGRAM
  .got : { *(.got.plt) *(.got) *(.rel.got) } >ewram = 0
  .ewram ALIGN(4) :
  {
    __ewram_start = ABSOLUTE(.) ;
    *(.ewram)
    *ewram.*(.text)
    . = ALIGN(4);
  } >ewram = 0xff
  .data ALIGN(4) :
  {
    $DATA
    __data_end = ABSOLUTE(.) ;
  } >ewram = 0xff

  __dtcm_lma = . ;
  .dtcm __dtcm_start : AT (__dtcm_lma)
  {
    *(.dtcm)
    *(.dtcm.*)
    . = ALIGN(4);
    __dtcm_end = ABSOLUTE(.);
  } >dtcm = 0xff
  __itcm_lma = __dtcm_lma + SIZEOF(.dtcm);
  .itcm __itcm_start : AT (__itcm_lma)
  {
    *(.itcm)
    *itcm.*(.text)
    . = ALIGN(4);
    __itcm_end = ABSOLUTE(.);
  } >itcm = 0xff
  .sbss __dtcm_end :
  {
    __sbss_start = ABSOLUTE(.);
    __sbss_start__ = ABSOLUTE(.);
    *(.sbss)
    . = ALIGN(4);
    __sbss_end = ABSOLUTE(.);
  } >dtcm

  __bss_lma = __itcm_lma + SIZEOF(.itcm) ;
  __appended_data = __itcm_lma + SIZEOF(.itcm) ;
  .bss __bss_lma : AT (__bss_lma)
  {
    $BSS
    __bss_end = ABSOLUTE(.) ;
    __bss_end__ = __bss_end ;
  } >ewram
  _end = . ;
  __end__ = . ;
  PROVIDE (end = _end);

$DEBUG_SECTIONS
  .stack 0x80000 : { _stack = .; *(.stack) }
}
)ld";

constexpr std::string_view arm7_layout = R"ld(
$OUTPUT
MEMORY
{
  rom : ORIGIN = 0x08000000, LENGTH = 32M
  iwram : ORIGIN = 0x037f8000, LENGTH = 96K
}
__iwram_start = ORIGIN(iwram);
__iwram_top = ORIGIN(iwram)+ LENGTH(iwram);
__sp_irq = __iwram_top - 0x60;
__sp_svc = __sp_irq - 0x100;
__sp_usr = __sp_svc - 0x100;
__irq_flags = __iwram_top - 8;
__irq_vector = __iwram_top - 4;

SECTIONS
{
$DS_PROGRAM
  .got : { *(.got.plt) *(.got) } >iwram = 0
  .iwram ALIGN(4) :
  {
    __iwram_start = ABSOLUTE(.) ;
    *(.iwram)
    *iwram.*(.text)
    . = ALIGN(4);
    __iwram_end = ABSOLUTE(.) ;
  } >iwram = 0xff
  .data ALIGN(4) :
  {
    $DATA
    __data_end = ABSOLUTE(.) ;
  } >iwram = 0xff
  .bss ALIGN(4) :
  {
    $BSS
  } >iwram
  __bss_end = . ;
  __bss_end__ = . ;
  _end = . ;
  __end__ = . ;
  PROVIDE (end = _end);

$DEBUG_SECTIONS
  .stack 0x80000 : { _stack = .; *(.stack) }
}
)ld";

/// Code and constants, which the two processors of the DS lay out alike.
constexpr std::string_view ds_program = R"ld(
  .init : { __text_start = . ; KEEP (*(.init)) . = ALIGN(4); } >$MEMORY = 0xff
  .plt : { *(.plt) } >$MEMORY = 0xff
  .text :
  {$PLAIN_TEXT
    $TEXT
  } >$MEMORY = 0xff
  .fini : { KEEP (*(.fini)) } >$MEMORY =0xff
  __text_end = . ;
  .rodata :
  {
    $RODATA
  } >$MEMORY = 0xff
  .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } >$MEMORY
  __exidx_start = .;
  .ARM.exidx : { *(.ARM.exidx* .gnu.linkonce.armexidx.*) } >$MEMORY
  __exidx_end = .;
  . = ALIGN(32 / 8);
  PROVIDE (__preinit_array_start = .);
  .preinit_array : { KEEP (*(.preinit_array)) } >$MEMORY = 0xff
  PROVIDE (__preinit_array_end = .);
  PROVIDE (__init_array_start = .);
  .init_array : { KEEP (*(.init_array)) } >$MEMORY = 0xff
  PROVIDE (__init_array_end = .);
  PROVIDE (__fini_array_start = .);
  .fini_array : { KEEP (*(.fini_array)) } >$MEMORY = 0xff
  PROVIDE (__fini_array_end = .);
  .ctors :
  {
    $CTORS
  } >$MEMORY = 0xff
  .dtors :
  {
    $DTORS
  } >$MEMORY = 0xff
  .eh_frame : { KEEP (*(.eh_frame)) . = ALIGN(4); } >$MEMORY = 0xff
  .gcc_except_table : { *(.gcc_except_table) . = ALIGN(4); } >$MEMORY = 0xff
  .jcr : { KEEP (*(.jcr)) } >$MEMORY = 0
)ld";

// The pieces that all three layouts share.

constexpr std::string_view output_format = R"ld(OUTPUT_FORMAT("elf32-littlearm", "elf32-bigarm", "elf32-littlearm")
OUTPUT_ARCH(arm)
ENTRY(_start))ld";

constexpr std::string_view text_contents = R"ld(*(.text.*)
    *(.stub)
    *(.gnu.warning)
    *(.gnu.linkonce.t*)
    *(.glue_7)
    *(.glue_7t)
    . = ALIGN(4);)ld";

// *all.rodata*(*) takes whole files by name, whatever their sections are called, except for what
// the text patterns further up in the layouts have claimed already.
constexpr std::string_view rodata_contents = R"ld(*(.rodata)
    *all.rodata*(*)
    *(.roda)
    *(.rodata.*)
    *(.gnu.linkonce.r*)
    SORT(CONSTRUCTORS)
    . = ALIGN(4);)ld";

// ld places a section at its first match, so the four lines give a fixed order. With .ctors in
// crtbegin.o, a.o and crtend.o, and .ctors.00100 in b.o, the result is crtbegin.o, a.o, b.o,
// crtend.o: the opening mark, the routines, the closing mark. The last line picks up what the
// second has excluded. KEEP is needed because nothing refers to the entries by name, and
// --gc-sections would drop them.
constexpr std::string_view routine_list_contents = R"ld(KEEP (*crtbegin.o($LIST))
    KEEP (*(EXCLUDE_FILE (*crtend.o) $LIST))
    KEEP (*(SORT($LIST.*)))
    KEEP (*($LIST))
    . = ALIGN(4);)ld";

/// Nothing refers to the links section, but it is what keeps the labels of the debug information alive.
constexpr std::string_view data_contents = R"ld(__data_start = ABSOLUTE(.);
    *(.data)
    *(.data.*)
    *(.gnu.linkonce.d*)
    KEEP (*(.vlt.n_links))
    *(.vlt*)
    CONSTRUCTORS
    . = ALIGN(4);)ld";

// Sets the start under two spellings; the layouts set the end themselves, after this piece. COMMON
// takes uninitialized globals that have no section of their own. The alignment rounds the end up
// to a word, from 0x0e to 0x10 for example.
constexpr std::string_view bss_contents = R"ld(__bss_start = ABSOLUTE(.);
    __bss_start__ = ABSOLUTE(.);
    *(.dynbss)
    *(.gnu.linkonce.b*)
    *(.bss*)
    *(COMMON)
    . = ALIGN(4);)ld";

std::string with_shared_pieces(std::string_view layout)
{
    // The two routine lists are filled in beforehand, because one piece with its own marker $LIST
    // serves both.
    return fill_template(layout, {{"$OUTPUT", output_format},
                                  {"$TEXT", text_contents},
                                  {"$RODATA", rodata_contents},
                                  {"$CTORS", fill_template(routine_list_contents, {{"$LIST", ".ctors"}})},
                                  {"$DTORS", fill_template(routine_list_contents, {{"$LIST", ".dtors"}})},
                                  {"$DATA", data_contents},
                                  {"$BSS", bss_contents},
                                  {"$DEBUG_SECTIONS", debug_sections_script}});
}

std::string ds_script(std::string_view layout, std::string_view memory, std::string_view plain_text)
{
    // $PLAIN_TEXT stands directly behind a brace, so its text brings its own line break, and an
    // empty one leaves no blank line.
    const std::string program = fill_template(ds_program, {{"$MEMORY", memory}, {"$PLAIN_TEXT", plain_text}});
    // The program goes in first because it contains shared markers itself, such as $TEXT and
    // $CTORS; the other way round they would stay unfilled.
    return with_shared_pieces(fill_template(layout, {{"$DS_PROGRAM", program}}));
}

} // namespace

std::string gba_script()
{
    return with_shared_pieces(gba_layout);
}

// A file called "fast.itcm.o" is kept out of .text so that *itcm.*(.text), further down the
// layout, can claim it; without the exclusion the earlier pattern would win. This holds for
// sections called exactly .text: its .text.* sections still go to ewram.
std::string nds_arm9_script()
{
    return ds_script(arm9_layout, "ewram", "\n    *(EXCLUDE_FILE (*.itcm*) .text)");
}

// Leaving plain .text out lets *iwram.*(.text) further down claim the files named for it, since ld
// places unlisted sections only after the patterns have been tried.
std::string nds_arm7_script()
{
    // Sections called just ".text" are not listed; ld adds them to the output section of that name.
    return ds_script(arm7_layout, "iwram", "");
}
