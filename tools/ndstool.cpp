// A stand-in for the tool that wraps a Nintendo DS program into a cartridge image, for the one command that the
// compiler gives:
//
//     ndstool -c game.nds -9 game.arm9.bin
//
// The image is a header, the ARM9 program, and a loop that keeps the ARM7 idle. It has no file system and no logo,
// which is enough for emulators but not for a real console.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Offsets in the header.
constexpr size_t title_offset = 0x00;
constexpr size_t game_code_offset = 0x0C;
constexpr size_t capacity_offset = 0x14;
constexpr size_t arm9_record_offset = 0x20;
constexpr size_t arm7_record_offset = 0x30;
constexpr size_t used_size_offset = 0x80;
constexpr size_t header_size_offset = 0x84;
constexpr size_t checksum_offset = 0x15E;
constexpr size_t header_size = 0x200;

constexpr size_t block_size = 0x200; ///< The unit in which a cartridge is read.
constexpr size_t smallest_capacity = 128 * 1024;

constexpr uint32_t arm9_address = 0x02000000;
constexpr size_t arm9_max_size = 0x3BFE00;
constexpr uint32_t arm7_address = 0x037F8000;
constexpr std::string_view arm7_idle_loop = "\xFE\xFF\xFF\xEA"; // b .

void store(std::string& image, size_t offset, size_t value, int size = 4)
{
    for (int i = 0; i < size; ++i)
        image[offset + i] = static_cast<char>(value >> (8 * i));
}

uint16_t crc16(std::string_view bytes)
{
    constexpr uint16_t reflected_polynomial = 0xA001;
    uint16_t crc = 0xFFFF;
    for (char byte : bytes) {
        crc ^= static_cast<uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? reflected_polynomial : 0);
    }
    return crc;
}

/// A processor's record: where its program is in the image, its entry point, its load address and its size.
void append_program(std::string& image, size_t record, std::string_view program, uint32_t address)
{
    store(image, record, image.size());
    store(image, record + 4, address);
    store(image, record + 8, address);
    store(image, record + 12, program.size());
    image += program;
    image.resize((image.size() + block_size - 1) / block_size * block_size);
}

std::string build_cartridge(std::string_view arm9_program)
{
    std::string image(header_size, '\0');
    image.replace(title_offset, 8, "HOMEBREW");
    image.replace(game_code_offset, 4, "####");
    append_program(image, arm9_record_offset, arm9_program, arm9_address);
    append_program(image, arm7_record_offset, arm7_idle_loop, arm7_address);

    while (smallest_capacity << image[capacity_offset] < image.size())
        ++image[capacity_offset];
    store(image, used_size_offset, image.size());
    store(image, header_size_offset, header_size);
    store(image, checksum_offset, crc16(std::string_view(image).substr(0, checksum_offset)), 2);
    return image;
}

int fail(const std::string& reason)
{
    std::cerr << "ndstool: " << reason << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::string_view(argv[1]) != "-c" || std::string_view(argv[3]) != "-9")
        return fail("usage: ndstool -c CARTRIDGE -9 ARM9-IMAGE");
    const std::string output_name = argv[2];
    const std::string input_name = argv[4];

    std::ifstream input(input_name, std::ios::binary);
    if (!input)
        return fail("cannot open " + input_name);
    const std::string program(std::istreambuf_iterator<char>(input), {});
    if (program.empty() || program.size() > arm9_max_size)
        return fail(input_name + " is empty or too large to be loaded");

    std::ofstream output(output_name, std::ios::binary);
    output << build_cartridge(program);
    output.close();
    return output ? 0 : fail("cannot write " + output_name);
}
