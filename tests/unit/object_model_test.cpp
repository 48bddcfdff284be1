// The object model in memory: sections by name, the definition of symbols across the assembler's passes, and the
// header that completes a stab table.
#include "asm/object/stab_table.h"
#include "base/messages.h"
#include "link/coff/coff_data.h"

#include <gtest/gtest.h>

namespace {

// Drives an object file's in-memory model directly, without running the assembler over a source.
// Each test gets a fresh object data, writes bytes or zeros into its current section, and then
// looks at the sections, symbols or stab entries that result. Offsets come from how far the
// current section has been filled, so the order of the writes and definitions matters. The message
// system is started once for the suite.
class ObjectModelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { start_message_system(); }

    TPECoffObjData objdata{"dir/unit.o"};
};

TEST_F(ObjectModelTest, SectionsAreReusedByNameUnlessAddedAnew)
{
    // Creating a kind again finds the section by its name, while adding makes another one even
    // under a name in use. From then on the name leads to the newer section, which is also the
    // current one.
    TObjSection& code = objdata.create_section(sk_code);
    EXPECT_EQ(&objdata.create_section(sk_code), &code);
    EXPECT_EQ(code.get_full_name(), "unit.o(.text)");
    TObjSection& second = objdata.add_section(".text", 4, {sopt_data});
    EXPECT_NE(&second, &code);
    EXPECT_EQ(objdata.find_section(".text"), &second);
    EXPECT_EQ(objdata.current_section, &second);
}

TEST_F(ObjectModelTest, FormatNeutralNamesJoinKindOrderAndName)
{
    // The order letter (b, n or z) goes with the name, so without a name the order leaves no
    // trace, as the last row shows.
    const struct {
        tsectionkind kind;
        std::string_view name;
        tsectionorder order;
        std::string_view expected;
    } cases[] = {
        {sk_code, "", sord_normal, "code"},     {sk_code, "foo", sord_normal, "code.n_foo"},
        {sk_data, "x", sord_begin, "Data.b_x"}, {sk_bss, "x", sord_end, "bss.z_x"},
        {sk_none, "x", sord_normal, ".n_x"},    {sk_rodata_norel, "", sord_end, "roData"},
    };
    // Qualifying the call selects the TObjData version of the function, whatever the COFF class
    // defines for itself.
    for (const auto& [kind, name, order, expected] : cases)
        EXPECT_EQ(objdata.TObjData::make_section_name(kind, name, order), expected);
}

TEST_F(ObjectModelTest, SectionWithoutDataOnlyGrows)
{
    TObjSection& bss = objdata.create_section(sk_bss);
    // Zeros merely raise the size here, while real bytes have nowhere to go and abort.
    bss.write_section_zeros(20);
    EXPECT_EQ(bss.size, 20u);
    EXPECT_TRUE(bss.data.empty());
    EXPECT_THROW(bss.write_section_bytes("x"), ECompilerAbort);
}

TEST_F(ObjectModelTest, SymbolTakesItsFirstDefinitionAndMovesInLaterPasses)
{
    TObjSection& code = objdata.create_section(sk_code);
    // The reference comes before any definition, and defining the name must fill in this same
    // object, since references already point to it.
    TObjSymbol& symbol = objdata.reference_obj_symbol("f");
    code.write_section_zeros(8);
    EXPECT_EQ(&objdata.define_obj_symbol("f", sb_global, st_function), &symbol);
    EXPECT_EQ(symbol.bind, sb_global);
    EXPECT_EQ(symbol.symbol_type, st_function);
    EXPECT_EQ(symbol.offset, 8u);

    // The error count is global and carries over between tests, so it is compared with its value
    // here.
    const int errors_before = get_error_count();
    // The section now stands at 12. A second definition in the same pass is an error and leaves
    // offset 8 and the binding alone.
    code.write_section_zeros(4);
    objdata.define_obj_symbol("f", sb_local, st_label);
    EXPECT_EQ(get_error_count(), errors_before + 1);
    EXPECT_EQ(symbol.offset, 8u);
    EXPECT_EQ(symbol.bind, sb_global);

    // In a later pass the same call is no error: it moves the symbol to 4, the size set by hand,
    // but keeps its first binding.
    objdata.current_pass = 1;
    code.size = 4;
    objdata.define_obj_symbol("f", sb_local, st_label);
    EXPECT_EQ(get_error_count(), errors_before + 1);
    EXPECT_EQ(symbol.offset, 4u);
    EXPECT_EQ(symbol.bind, sb_global);
    EXPECT_THROW(objdata.define_obj_symbol("g", sb_external, st_none), ECompilerAbort);
}

TEST_F(ObjectModelTest, StabHeaderCountsEntriesAndStrings)
{
    StabTable stabs(objdata);
    for (int entry = 0; entry < 4; ++entry)
        stabs.parse_stab_directive("\"name\",36,0,0,0");
    // This extra byte is written before the header, so it has to be part of the size recorded
    // there.
    stabs.stabstr_section->write_section_zeros(1);
    stabs.write_header();
    const StabEntry header = StabEntry::decode(stabs.stab_section->data);
    EXPECT_EQ(header.string_offset, 1u);
    EXPECT_EQ(header.type, 0);
    EXPECT_EQ(header.description, 4);
    // The value is 22: one byte ahead of the strings, four times the name with its closing zero,
    // and the extra byte. The description counts the four entries without the header.
    EXPECT_EQ(header.value, 1 + 4 * 5 + 1u);
}

TEST_F(ObjectModelTest, AfterWritePadsSectionsWithDataToTheirAlignment)
{
    TObjSection& code = objdata.create_section(sk_code);
    code.write_section_bytes("abc");
    TObjSection& bss = objdata.create_section(sk_bss);
    bss.write_section_zeros(3);
    objdata.after_write();
    // Three bytes are padded with 13 zeros to 16, while the section without data keeps its size of
    // 3.
    EXPECT_EQ(code.data, std::string("abc") + std::string(13, '\0'));
    EXPECT_EQ(bss.size, 3u);
}

} // namespace
