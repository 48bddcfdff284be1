// run-nds IMAGE: loads the ARM9 program of a cartridge image as the firmware would, runs it in Unicorn on the memory
// map of a Nintendo DS, relays the debug port, and exits with the program's code.

#include <unicorn/unicorn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t halt_mark = 0x48414C54;
constexpr uint32_t debug_character = 0x04FFFA1C;
constexpr size_t arm9_header_offset = 0x20;
constexpr size_t instructions_per_slice = 1'000'000;
constexpr int slice_limit = 2000;
constexpr int harness_failure = 125;

struct ProgramHeader {
    uint32_t offset, entry, address, size;
};

struct Region {
    uint32_t address, size;
};

constexpr Region memory_map[] = {
    {0x01000000, 32 << 10}, // instruction memory
    {0x02000000, 4 << 20},  // main memory
    {0x04000000, 4 << 10},  // registers
    {0x04FFF000, 4 << 10},  // the debug port
    {0x0B000000, 16 << 10}, // data memory
};

void relay_character(uc_engine*, uc_mem_type, uint64_t, int, int64_t value, void*)
{
    std::putchar(static_cast<int>(value));
}

uint32_t read_register(uc_engine* engine, int number)
{
    uint32_t value = 0;
    uc_reg_read(engine, number, &value);
    return value;
}

int fail(const char* reason)
{
    std::fprintf(stderr, "run-nds: %s\n", reason);
    return harness_failure;
}

// Unicorn's ARM946 lacks the registers that place the tightly coupled memories; the map above has them in place.
bool places_coupled_memory(uc_engine* engine, uint32_t address)
{
    uint32_t instruction = 0;
    uc_mem_read(engine, address, &instruction, sizeof instruction);
    return (instruction & 0xFFFF0FDF) == 0xEE090F11; // mcr p15, 0, rN, c9, c1, 0 or 1
}

int run_until_stopped(uc_engine* engine, uint32_t address)
{
    for (int slice = 0; slice < slice_limit; ++slice) {
        const uc_err error = uc_emu_start(engine, address, 0, 0, instructions_per_slice);
        address = read_register(engine, UC_ARM_REG_PC);
        if (error == UC_ERR_INSN_INVALID && places_coupled_memory(engine, address))
            address += 4;
        else if (error)
            return fail(uc_strerror(error));
        else if (read_register(engine, UC_ARM_REG_R1) == halt_mark)
            return static_cast<int>(read_register(engine, UC_ARM_REG_R0) & 0xFF);
    }
    return fail("the program is still running");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: run-nds IMAGE: runs a cartridge image and exits with the program's code\n", stderr);
        return harness_failure;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> image(std::istreambuf_iterator<char>(file), {});
    ProgramHeader arm9{};
    if (image.size() < arm9_header_offset + sizeof arm9)
        return fail("no cartridge image");
    std::memcpy(&arm9, &image[arm9_header_offset], sizeof arm9);
    if (size_t{arm9.offset} + arm9.size > image.size())
        return fail("the program lies outside the image");

    uc_engine* engine = nullptr;
    uc_open(UC_ARCH_ARM, UC_MODE_ARM, &engine);
    uc_ctl_set_cpu_model(engine, UC_CPU_ARM_946);
    for (const Region& memory : memory_map)
        uc_mem_map(engine, memory.address, memory.size, UC_PROT_ALL);
    uc_mem_write(engine, arm9.address, &image[arm9.offset], arm9.size);
    uc_hook hook = 0;
    uc_hook_add(engine, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(relay_character), nullptr,
                uint64_t{debug_character}, uint64_t{debug_character});

    const int code = run_until_stopped(engine, arm9.entry);
    uc_close(engine);
    return code;
}
