// The files that an export writes. The GNU tools read the source text.
#include "fixtures.h"

#include "export/text.h"

#include <map>

namespace {

namespace fs = std::filesystem;

// Runs whole exports in the test's empty folder and examines the files they leave. Exact text is
// compared for one small picture; for larger ones the ARM compiler and assembler turn the source
// back into bytes, so those tools must be on the path. Settings from to_file() share the base name
// `out`, so exports of one type within a test meet in the same file and append to it.
std::string as_text(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

class Output : public ConverterTest {
protected:
    static tconvsettings to_file(OutputType type, const char* symbol, DibPtr picture = solid_tiles({1, 2}))
    {
        tconvsettings settings = map_settings(std::move(picture), 4);
        // Replacing the whole struct also clears prepare_only, which map_settings() had set;
        // otherwise no file would be written.
        settings.file_flags = {.type = type, .header = true, .append = true};
        settings.dst_path = "out";
        settings.symbol = symbol;
        return settings;
    }

    // Works on a copy, so the caller never sees the prepared blocks. Tests that compare those
    // blocks call run_conversion() on their own settings instead.
    static bool run(tconvsettings settings) { return run_conversion(settings); }
    static bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

    // Maps every name in the folder to its content, with an empty string for a folder, so that
    // comparing two maps also reveals files left behind.
    static std::map<std::string, std::string> folder_contents()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator("."))
            files[entry.path().filename()] = entry.is_directory() ? "" : read(entry.path());
        return files;
    }

    // Returns names and contents in directory order, checking the header on the way. Word 20 holds
    // the directory's offset in its low half and the number of objects in its high half. Each
    // entry of 32 bytes is a name of 24, a length and an offset. at() and substr() throw when a
    // start lies past the end, so a directory that points outside the file fails the test.
    static std::vector<std::pair<std::string, std::string>> read_archive()
    {
        const std::string file = read("out.gbfs");
        auto word = [&](size_t at) { return load_u32(reinterpret_cast<const uint8_t*>(&file.at(at))); };
        EXPECT_EQ(file.substr(0, 16), "PinEightGBFS\r\n\x1A\n");
        EXPECT_EQ(word(16), file.size());
        std::vector<std::pair<std::string, std::string>> objects;
        for (size_t at = word(20) & 0xFFFF; objects.size() < word(20) >> 16; at += 32) {
            EXPECT_EQ(word(at + 28) % 16, 0u);
            // c_str() drops the zeros that pad a short name. A name that fills all 24 bytes has no
            // terminator in the file, and substr() supplies it.
            objects.emplace_back(file.substr(at, 24).c_str(), file.substr(word(at + 28), word(at + 24)));
        }
        return objects;
    }
};

TEST_F(Output, ExactText)
{
    // A fixed clock makes the time stamps in the files equal the one in the expected text, so it
    // is restored only after the comparisons.
    const Clock real_clock = set_clock([] { return std::time_t{0}; });
    for (OutputType type : {output_c, output_gas}) {
        tconvsettings settings = to_file(type, "foo");
        settings.gfx_flags.compression = compression_rle;
        settings.pal_flags.unit = unit_u16;
        settings.map_flags.unit = unit_u32;
        settings.pal_end = 2;
        ASSERT_TRUE(run_conversion(settings));
    }
    const std::string ruler = "//" + std::string(70, '=') + "\n";
    // The palette's second entry has red 17 and blue 40, which become 2 and 5 at five bits: 5 <<
    // 10 | 2 = 0x1402. Three tiles of 32 bytes make 0x60, and 0x9D is a run of 29 + 3 = 32 bytes,
    // one whole tile. The ten bytes of the stream are padded to 12.
    EXPECT_EQ(read("out.c"), "\n//{{BLOCK(foo)\n\n" + ruler +
                                 "//\n"
                                 "//\tfoo, 16x8@4, \n"
                                 "//\t+ palette 2 entries, not compressed\n"
                                 "//\t+ 3 tiles (t|f|p reduced) rle compressed\n"
                                 "//\t+ regular map (flat), not compressed, 2x1 \n"
                                 "//\tTotal size: 4 + 12 + 4 = 20\n"
                                 "//\n//\tTime-stamp: " +
                                 time_stamp() +
                                 "\n//\tExported by skarmo, the picture converter for the GBA and the DS.\n"
                                 "//\tThe next export of this symbol replaces the whole block.\n//\n" +
                                 ruler +
                                 "\nconst unsigned short fooPal[2]=\n{\n\t0x0000,0x1402,\n};\n\n"
                                 "const unsigned char fooTiles[12]=\n{\n"
                                 "\t0x30,0x60,0x00,0x00,0x9D,0x00,0x9D,0x11,0x9D,0x22,0x00,0x00,\n};\n\n"
                                 "const unsigned int fooMap[1]=\n{\n\t0x00020001,\n};\n\n"
                                 "//}}BLOCK(foo)\n");
    EXPECT_TRUE(read("out.s").ends_with("\t.section .rodata\n\t.align\t2\n\t.global fooMap\t\t@ 4 unsigned chars\n"
                                        "fooMap:\n\t.word 0x00020001\n\n@}}BLOCK(foo)\n"));
    EXPECT_TRUE(read("out.h").ends_with("#define fooMapLen 4\nextern const unsigned int fooMap[1];\n\n"
                                        "#endif // __FOO__\n\n//}}BLOCK(foo)\n"));
    set_clock(real_clock);
}

TEST_F(Output, AllTypesHoldTheSameBytes)
{
    for (Unit unit : {unit_u8, unit_u16, unit_u32}) {
        for (OutputType type : {output_c, output_gas, output_binary, output_gbfs}) {
            tconvsettings settings = to_file(type, "bg", tiled_picture(72, 24, 4));
            settings.meta_width = 3; // nine meta-tiles: the last word of both maps is half empty
            settings.pal_flags.unit = settings.gfx_flags.unit = settings.map_flags.unit = unit;
            ASSERT_TRUE(run_conversion(settings));
        }
        // The header is included ahead of the source, so declarations that disagree stop the
        // build. -fdata-sections gives each array a section named after it, which lets objcopy
        // take them out one by one.
        ASSERT_TRUE(shell("arm-linux-gnueabi-gcc -c -fdata-sections -include out.h out.c -o c.o && "
                          "arm-none-eabi-as out.s -o s.o && arm-none-eabi-objcopy -O binary -j .rodata s.o s.raw"));
        const auto objects = read_archive();
        const std::map archive(objects.begin(), objects.end());
        const std::string assembled = read("s.raw");
        // The assembler places all blocks in one section, in the order of the list below, each
        // aligned to four bytes.
        size_t assembled_at = 0;
        for (const auto& [name, file] : {std::pair{"bgPal", "out.pal.bin"},
                                         {"bgTiles", "out.img.bin"},
                                         {"bgMap", "out.map.bin"},
                                         {"bgMetaMap", "out.meta.bin"}}) {
            const std::string raw = read(file);
            ASSERT_FALSE(raw.empty());
            ASSERT_TRUE(shell(format_text("arm-none-eabi-objcopy -O binary -j .rodata.%s c.o c.raw", name)));
            // The C array is made of whole units, so its end is filled with zeros. The unsigned
            // negation gives the gap: 18 bytes in units of 4 leave -18 % 4 = 2.
            EXPECT_EQ(read("c.raw"), raw + std::string(-raw.size() % unit, '\0'));
            EXPECT_EQ(assembled.substr(assembled_at, raw.size()), raw);
            assembled_at += round_up<size_t>(raw.size(), 4);
            EXPECT_EQ(archive.at(name), raw);
            EXPECT_NE(read("out.h").find(format_text("#define %sLen %zu\n", name, raw.size())), raw.npos);
        }
    }
}

TEST_F(Output, AppendingReplacesOnlyItsOwnBlock)
{
    // The markers of `a` have blanks and CRLF line ends around them and must still be found, while
    // the lower-case line for `b` is no marker. So `a` is replaced in place, both times, and `b`
    // is added at the end.
    write("real.c", "before\r\n \t//{{BLOCK(a)\r\nold\r\n//}}BLOCK(a) \r\n//{{block(b)\nafter");
    fs::permissions("real.c", fs::perms::owner_read | fs::perms::owner_write);
    // The export has to write through the link: real.c gets the new text and keeps its
    // permissions.
    fs::create_symlink("real.c", "out.c");
    for (const char* symbol : {"a", "b", "a"})
        ASSERT_TRUE(run(to_file(output_c, symbol)));

    // Deletes what stands between the markers and keeps the markers, so only the order of blocks
    // and the text around them are compared.
    ASSERT_TRUE(shell("sed '/^..{{BLOCK/,/^..}}BLOCK/{/BLOCK/!d}' real.c > outline"));
    EXPECT_EQ(read("outline"),
              "before\r\n//{{BLOCK(a)\n//}}BLOCK(a)\n//{{block(b)\nafter\n\n//{{BLOCK(b)\n//}}BLOCK(b)\n");
    EXPECT_EQ(fs::status("real.c").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    tconvsettings overwrite = to_file(output_c, "c");
    overwrite.file_flags.append = false;
    ASSERT_TRUE(run_conversion(overwrite));
    EXPECT_TRUE(read("out.c").starts_with("\n//{{BLOCK(c)"));
}

TEST_F(Output, AppendingToAnArchiveKeepsOtherObjects)
{
    write("out.gbfs", "a foreign file, which is replaced");
    // Names are cut to 24 characters by shortening the symbol to 21 and the suffix to three
    // letters, which still tell `Map` from `Til`.
    tconvsettings other = to_file(output_gbfs, "a_symbol_of_thirty_characters_", solid_tiles({5}));
    tconvsettings last = to_file(output_gbfs, "z", solid_tiles({1, 2, 3}));
    other.pal_flags = {};
    ASSERT_TRUE(run(to_file(output_gbfs, "z")) && run_conversion(other) && run_conversion(last));
    // Objects are sorted by name, not by time of export, and the second export of `z` has replaced
    // the objects of the first.
    const decltype(read_archive()) expected{{"a_symbol_of_thirty_chMap", as_text(other.map)},
                                            {"a_symbol_of_thirty_chTil", as_text(other.gfx)},
                                            {"zMap", as_text(last.map)},
                                            {"zPal", as_text(last.pal)},
                                            {"zTiles", as_text(last.gfx)}};
    EXPECT_EQ(read_archive(), expected);
}

// Whatever an archive holds, appending to it gives a sound archive or leaves the file as it was.
TEST_F(Output, AppendingToADamagedArchive)
{
    ASSERT_TRUE(run(to_file(output_gbfs, "first")) && run(to_file(output_gbfs, "second")));
    const std::string sound = read("out.gbfs");
    std::mt19937 random(7);
    for (int attempt = 0; attempt < 400; ++attempt) {
        std::string damaged = sound;
        if (attempt % 8 == 0)
            damaged.resize(random() % sound.size());
        // Makes one to four changes, since the loop also runs for 0, and stops at once if the cut
        // left no bytes.
        for (int change = random() % 4; change >= 0 && !damaged.empty(); --change) {
            // Mostly the header and the directory, where the numbers are.
            const size_t at = random() % std::min<size_t>(damaged.size(), random() % 2 ? 128 : damaged.size());
            damaged[at] = static_cast<char>(random() % 3 ? random() : random() % 2 ? 0xFF : 0);
        }
        write("out.gbfs", damaged);
        if (run(to_file(output_gbfs, "third"))) {
            const size_t objects = read_archive().size();
            // Three objects mean that the file was taken for a foreign one and replaced. More mean
            // that old objects were kept, which is right only if the 16 signature bytes were still
            // intact.
            EXPECT_TRUE(objects == 3 || (objects > 3 && damaged.starts_with(sound.substr(0, 16)))) << attempt;
        } else
            EXPECT_EQ(read("out.gbfs"), damaged) << attempt;
    }
}

TEST_F(Output, AFailedExportChangesNothing)
{
    // Each type gets its own obstacle: an archive cut short, a block without an end marker, and
    // folders that occupy the names of the map file and the assembly file. The older palette shows
    // whether a binary export that fails at its map has already touched another file.
    ASSERT_TRUE(run(to_file(output_gbfs, "old")));
    fs::resize_file("out.gbfs", 200);
    write("out.c", "//{{BLOCK(a)\nhand-written text, and no end marker\n");
    write("out.pal.bin", "older palette");
    fs::create_directory("out.map.bin");
    fs::create_directory("out.s");
    const auto before = folder_contents();

    for (OutputType type : {output_c, output_gas, output_binary, output_gbfs}) {
        EXPECT_FALSE(run(to_file(type, "a"))) << type;
        EXPECT_EQ(folder_contents(), before) << type;
    }
    tconvsettings nowhere = to_file(output_c, "a");
    // The path contains conversion specifiers, which must reach the log as plain text and never
    // serve as a format.
    nowhere.dst_path = "missing/%s%n";
    EXPECT_FALSE(run_conversion(nowhere));
    EXPECT_TRUE(logged("ERROR:   Can't create missing/%s%n.h: No such file or directory.\n"));
}

} // namespace
