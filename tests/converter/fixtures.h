// Pictures, settings and scratch folders for the converter's tests.
#pragma once

#include "export/conversion.h"
#include "export/log.h"
#include "image/bits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

// An 8-bpp picture whose palette entries stay distinct at 5 bits per channel.
template <typename Pixel>
DibPtr paletted_picture(int width, int height, Pixel index_at)
{
    DibPtr dib = dib_create(width, height, 8);
    for (int i = 0; i < 256; ++i)
        dib->palette[i] = make_color(i % 16 * 17, i / 16 * 17, i * 40 % 256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib->row(y)[x] = index_at(x, y);
    return dib;
}

// A row of tiles, each filled with one index.
inline DibPtr solid_tiles(const Bytes& indices)
{
    return paletted_picture(8 * indices.size(), 8, [&](int x, int) { return indices[x / 8]; });
}

// A few random 16-colour tiles, laid out at random with every flip and in `banks` palette banks.
inline DibPtr tiled_picture(int width, int height, int banks, unsigned seed = 1)
{
    std::mt19937 random(seed);
    Bytes shapes(12 * 64);
    for (uint8_t& pixel : shapes)
        pixel = 1 + random() % 15;
    std::vector<unsigned> cells(width / 8 * height / 8);
    for (unsigned& cell : cells)
        cell = random();
    return paletted_picture(width, height, [&](int x, int y) {
        const unsigned cell = cells[y / 8 * (width / 8) + x / 8];
        const int column = x % 8 ^ (cell & 1 ? 7 : 0), row = y % 8 ^ (cell & 2 ? 7 : 0);
        return (cell >> 16) % banks * 16 + shapes[(cell >> 2) % 12 * 64 + row * 8 + column];
    });
}

// Tiles, a fully reduced map and the whole palette, prepared but not written.
inline tconvsettings map_settings(DibPtr picture, int bpp)
{
    tconvsettings settings;
    settings.src_dib = std::move(picture);
    settings.file_flags.prepare_only = true;
    settings.gfx_bpp = bpp;
    settings.gfx_flags.exported = settings.map_flags.exported = settings.pal_flags.exported = true;
    settings.map_flags.reduce = settings.map_flags.reduce_flips = settings.map_flags.reduce_banks = true;
    settings.pal_end = 256;
    return settings;
}

inline std::vector<int> halfwords(const Bytes& block)
{
    std::vector<int> values;
    for (size_t i = 0; i + 1 < block.size(); i += 2)
        values.push_back(load_u16(&block[i]));
    return values;
}

// Runs each test in an empty folder and catches its log.
class ConverterTest : public testing::Test {
protected:
    ConverterTest()
    {
        std::filesystem::current_path(mkdtemp(folder.data()));
        log_open(log_status, log_stream);
    }

    ~ConverterTest() override
    {
        log_close();
        std::fclose(log_stream);
        std::free(log_text);
        std::filesystem::current_path(old_folder);
        std::filesystem::remove_all(folder);
    }

    testing::AssertionResult logged(std::string_view text)
    {
        std::fflush(log_stream);
        return testing::AssertionResult(std::string_view(log_text).find(text) != text.npos) << log_text;
    }

    static std::string read(const std::string& path)
    {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    static void write(const std::string& path, std::string_view text) { std::ofstream(path) << text; }

private:
    std::filesystem::path old_folder = std::filesystem::current_path();
    std::string folder = testing::TempDir() + "skarmo-XXXXXX";
    char* log_text = nullptr;
    size_t log_size = 0;
    std::FILE* log_stream = open_memstream(&log_text, &log_size);
};
