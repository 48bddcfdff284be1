// run-wince IMAGE [ARGUMENT...]: loads a WinCE program as the system would, runs it in Unicorn, and exits with its
// code.
//
// The few routines of coredll that the run-time library needs are served here, on top of the host's files. Any other
// DLL is loaded from the current directory, and never at the address that it was linked for, so it runs only if its
// base relocations are right. Sections get the rights that their headers ask for.

#include <unicorn/unicorn.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t page_size = 4096;
constexpr uint32_t stack_top = 0x70000000;
// The loader binds an import from coredll to a word in this page. The program's call lands there,
// the hook set in main runs serve, and the word itself then returns to the caller.
constexpr uint32_t services_page = 0x7F000000; // a word for each routine of coredll
// The last word of the services page, well behind the words that belong to routines. call puts it
// in LR and also gives it to Unicorn as the stopping point, so a routine that returns normally
// ends the emulation there.
constexpr uint32_t return_address = services_page + page_size - 4;
constexpr uint32_t mov_pc_lr = 0xE1A0F00E;
constexpr uint64_t time_limit_in_microseconds = 200'000'000;
constexpr int harness_failure = 125;

// Offsets in an image, from its signature on.
constexpr uint32_t machine_field = 4, section_count_field = 6, entry_field = 40, base_field = 52, size_field = 80,
                   stack_field = 96, directories_field = 120, section_table = 248, section_header_size = 40;
enum Directory : uint8_t { exports = 0, imports = 1, exception_table = 3, base_relocations = 5 };

uc_engine* engine = nullptr;
uint32_t next_free_address = 0x48000000;
// What GetLastError returns. Only a failing host call changes it; a success leaves the earlier
// value in place.
uint32_t last_error = 0;
// The process ends once the thread that is running has stopped, with the code that its first exit gave.
bool exit_requested = false;
// Stays set once it has a value, while exit_requested is cleared before each call into emulated
// code. If a program exits with 3 and a DLL then calls ExitThread(0) on detaching, the process
// still ends with 3.
std::optional<uint32_t> exit_code;
std::string program_name, command_line;

[[noreturn]] void fail(const std::string& reason)
{
    std::fprintf(stderr, "run-wince: %s\n", reason.c_str());
    _exit(harness_failure);
}

void check(uc_err error)
{
    if (error != UC_ERR_OK)
        fail(uc_strerror(error));
}

uint32_t whole_pages(uint32_t size)
{
    return (size + page_size - 1) / page_size * page_size;
}

// Hands out zeroed memory from a rising address and never takes any back. It returns 0 when the
// size is zero, too large or cannot be mapped, which is also what VirtualAlloc gives the program.
uint32_t allocate(uint32_t size)
{
    // The size limit is tested first because whole_pages would wrap to a small number for sizes
    // near 4 GB.
    if (size > 256 << 20 || uc_mem_map(engine, next_free_address, whole_pages(size), UC_PROT_READ | UC_PROT_WRITE))
        return 0;
    const uint32_t address = next_free_address;
    // Whole pages are mapped, but the next address moves on in steps of 64 KB: a size of 0x1234
    // maps 0x2000 bytes and advances by 0x10000. What lies between stays unmapped, so an access
    // there faults.
    next_free_address += (size + 0xFFFF) & ~0xFFFFU;
    return address;
}

// Reads a number from emulated memory; an address that is not mapped ends the harness. The bytes
// are copied as they are, which relies on the host being little-endian like the emulated
// processor.
template <class Number = uint32_t>
Number peek(uint32_t address)
{
    Number value = 0;
    check(uc_mem_read(engine, address, &value, sizeof value));
    return value;
}

// Writes one word by way of uc_mem_write, which disregards the rights of the page. That is why the
// loader can patch sections that are already read-only, and main can fill the services page.
void poke(uint32_t address, uint32_t value)
{
    check(uc_mem_write(engine, address, &value, sizeof value));
}

template <class Character>
std::string peek_text(uint32_t address)
{
    std::string text;
    for (; peek<Character>(address) != 0; address += sizeof(Character))
        text += static_cast<char>(peek<Character>(address));
    return text;
}

// Turns each character into one UTF-16 unit and writes the terminator too, so the target needs 2 *
// (length + 1) bytes: "ab" takes 6.
uint32_t poke_wide_text(uint32_t address, const std::string& text)
{
    const std::u16string wide(text.begin(), text.end());
    check(uc_mem_write(engine, address, wide.c_str(), 2 * (wide.size() + 1)));
    return address;
}

uint32_t read_register(int number)
{
    uint32_t value = 0;
    uc_reg_read(engine, number, &value);
    return value;
}

void write_register(int number, uint32_t value)
{
    uc_reg_write(engine, number, &value);
}

// coredll. A file's handle is its descriptor.

uint32_t argument(int index)
{
    // The ARM convention passes four arguments in R0 to R3 and the rest on the stack. The hook
    // runs before the routine's first instruction, so SP is still the caller's, and argument 4 is
    // the word right at SP.
    return index < 4 ? read_register(UC_ARM_REG_R0 + index) : peek(read_register(UC_ARM_REG_SP) + 4 * (index - 4));
}

int handle()
{
    // The cast keeps a failed open recognisable: 0xFFFFFFFF becomes -1, which the host refuses
    // with EBADF, and the program sees an invalid handle.
    return static_cast<int>(argument(0));
}

// Passes a host call's result through and records the Windows error if it is negative. It has to
// wrap the call directly, since it reads errno, which another library call could change.
int64_t noting_error(int64_t result)
{
    constexpr uint32_t file_not_found = 2, access_denied = 5, invalid_handle = 6;
    if (result < 0)
        last_error = errno == ENOENT ? file_not_found : errno == EBADF ? invalid_handle : access_denied;
    return result;
}

int64_t create_file()
{
    constexpr uint32_t reading = 0x80000000, writing = 0x40000000, create_always = 2;
    const int access = argument(1) == reading ? O_RDONLY : argument(1) == writing ? O_WRONLY : O_RDWR;
    const int creation = argument(4) == create_always ? O_CREAT | O_TRUNC : 0;
    // A failed open gives -1, which serve cuts to 0xFFFFFFFF in R0, the value of
    // INVALID_HANDLE_VALUE.
    return noting_error(open(peek_text<char16_t>(argument(0)).c_str(), access | creation, 0666));
}

int64_t read_file()
{
    std::vector<char> buffer(argument(2));
    const int64_t count = noting_error(read(handle(), buffer.data(), buffer.size()));
    if (count > 0)
        check(uc_mem_write(engine, argument(1), buffer.data(), count));
    // The count is written in every case, as 0 after a failure. At the end of a file the count is
    // also 0 but the result is true, and that is how the program tells the two apart.
    poke(argument(3), std::max<int64_t>(count, 0));
    return count >= 0;
}

int64_t write_file()
{
    std::vector<char> buffer(argument(2));
    check(uc_mem_read(engine, argument(1), buffer.data(), buffer.size()));
    const int64_t count = noting_error(write(handle(), buffer.data(), buffer.size()));
    poke(argument(3), std::max<int64_t>(count, 0));
    return count >= 0;
}

struct Service {
    std::string_view name;
    int64_t (*run)();
};

// The position in this table fixes a routine's address, so find_service and serve must both count
// from its start. _getstdfilex and _fileno return their argument unchanged: stream 1 becomes
// handle 1, the host's standard output.
const Service services[] = {
    {"CreateFileW", create_file},
    {"ReadFile", read_file},
    {"WriteFile", write_file},
    {"SetFilePointer",
     []() -> int64_t {
         // The program's origins 0, 1 and 2 equal the host's SEEK_SET, SEEK_CUR and SEEK_END, so
         // they pass unchanged. The distance is signed, for moves backwards; the pointer to its
         // upper half, argument 2, is not read.
         return noting_error(lseek(handle(), static_cast<int32_t>(argument(1)), static_cast<int>(argument(3))));
     }},
    {"CloseHandle", []() -> int64_t { return noting_error(close(handle())) == 0; }},
    {"DeleteFileW", []() -> int64_t { return noting_error(unlink(peek_text<char16_t>(argument(0)).c_str())) == 0; }},
    {"GetLastError", []() -> int64_t { return last_error; }},
    {"_getstdfilex", []() -> int64_t { return argument(0); }},
    {"_fileno", []() -> int64_t { return argument(0); }},
    {"VirtualAlloc", []() -> int64_t { return allocate(argument(1)); }},
    {"GetTickCount", []() -> int64_t { return getpid(); }},
    {"GetCommandLineW",
     []() -> int64_t {
         // Being static, the text is allocated and written at the first call only; later calls
         // return the same address.
         static const uint32_t text = poke_wide_text(allocate(2 * command_line.size() + 2), command_line);
         return text;
     }},
    {"GetModuleFileNameW",
     []() -> int64_t {
         poke_wide_text(argument(1), program_name);
         return std::ssize(program_name);
     }},
    {"ExitThread",
     []() -> int64_t {
         exit_code = exit_code.value_or(handle());
         exit_requested = true;
         check(uc_emu_stop(engine));
         return 0;
     }},
};

void serve(uc_engine*, uint64_t address, uint32_t, void*)
{
    // An address of 0x7F000008 is index 2, WriteFile. The result is cut to 32 bits and put in R0,
    // and the instruction at the address then returns to the caller.
    write_register(UC_ARM_REG_R0, static_cast<uint32_t>(services[(address - services_page) / 4].run()));
}

uint32_t find_service(const std::string& name)
{
    for (uint32_t index = 0; index < std::size(services); ++index)
        if (services[index].name == name)
            return services_page + 4 * index;
    fail("coredll has no " + name);
}

// The loader.

// A program lies at the address its header asks for; a DLL wherever there is room, and is relocated there.
enum ImageRole : uint8_t { image_program, image_dll };

class Image {
public:
    Image(const std::string& name, ImageRole role);

    // Reads from emulated memory, so it works only once the constructor has set signature and
    // written the headers there.
    uint32_t header(uint32_t field) const { return peek(signature + field); }
    uint32_t entry_point() const { return base + header(entry_field); }
    uint32_t find_export(uint32_t ordinal) const;
    uint32_t find_export(const std::string& name) const;
    // 0 if no entry of the exception table covers the address.
    uint32_t find_fault_handler(uint32_t address) const;

    uint32_t base = 0;

private:
    // 0 if the image has none.
    uint32_t start_of(Directory which) const
    {
        return size_of(which) ? base + header(directories_field + 8 * which) : 0;
    }
    uint32_t size_of(Directory which) const { return header(directories_field + 8 * which + 4); }
    void load_sections(std::string_view file) const;
    void relocate() const;
    void bind_imports() const;

    uint32_t signature = 0;
};

std::map<std::string, Image> loaded_dlls;
// The DLLs in the order of their attach calls; end_process walks it backwards. The pointers stay
// valid because a std::map does not move its elements.
std::vector<const Image*> start_order;

const Image& load_dll(const std::string& name)
{
    // Constructing the image also binds its imports, which loads further DLLs through this
    // function. A DLL joins start_order only after that, so those it brought in stand before it
    // and are started first.
    const auto [dll, is_new] = loaded_dlls.try_emplace(name, name, image_dll);
    if (is_new)
        start_order.push_back(&dll->second);
    return dll->second;
}

Image::Image(const std::string& name, ImageRole role)
{
    const bool is_dll = role == image_dll;
    std::ifstream stream(name, std::ios::binary);
    // A file that cannot be opened gives an empty string, which the first word_at then reports.
    const std::string file(std::istreambuf_iterator<char>(stream), {});
    const auto word_at = [&](size_t offset) {
        uint32_t word = 0;
        if (offset + sizeof word > file.size())
            fail(name + " is missing or cut short");
        std::memcpy(&word, &file[offset], sizeof word);
        return word;
    };
    // The word at offset 60 of the DOS header says where the PE signature lies. Until the headers
    // are in emulated memory, fields are read from the file through word_at.
    const uint32_t position = word_at(60);
    if (word_at(position) != 0x4550 || (word_at(position + machine_field) & 0xFFFF) != 0x01C0)
        fail(name + " is no PE image for ARM");

    const uint32_t size = word_at(position + size_field);
    base = is_dll ? allocate(size) : word_at(position + base_field);
    if (!is_dll)
        check(uc_mem_map(engine, base, size, UC_PROT_READ));
    signature = base + position;
    // The first page of the file holds the headers, which the later steps read back through
    // header().
    check(uc_mem_write(engine, base, file.data(), std::min<size_t>(file.size(), page_size)));
    load_sections(file);
    if (is_dll)
        relocate();
    bind_imports();
}

void Image::load_sections(std::string_view file) const
{
    constexpr uint32_t executable = 0x20000000, writable = 0x80000000;
    for (uint32_t index = 0; index < peek<uint16_t>(signature + section_count_field); ++index) {
        const auto field = [&](uint32_t offset) {
            return header(section_table + index * section_header_size + offset);
        };
        const uint32_t size = field(8), address = base + field(12), flags = field(36);
        // The smaller size counts. Data in the file is padded, so 0x200 bytes there may stand for
        // a section of 0x134; a section larger than its data keeps zeros in the rest.
        const std::string_view data = file.substr(field(20), std::min(field(16), size));
        check(uc_mem_write(engine, address, data.data(), data.size()));
        check(uc_mem_protect(engine, address, whole_pages(size),
                             UC_PROT_READ | (flags & executable ? UC_PROT_EXEC : 0) |
                                 (flags & writable ? UC_PROT_WRITE : 0)));
    }
}

void Image::relocate() const
{
    // Unsigned, so it also works for a move downwards, by wrapping. An image linked for 0x10000000
    // and loaded at 0x48000000 gets 0x38000000 added to each relocated word.
    const uint32_t distance = base - header(base_field);
    const uint32_t end = start_of(base_relocations) + size_of(base_relocations);
    if (end == 0)
        fail("a DLL has no base relocations");
    // Each block starts with the offset of its page and its own size in bytes, which includes
    // these two words.
    for (uint32_t block = start_of(base_relocations); block < end; block += peek(block + 4)) {
        for (uint32_t entry = block + 8; entry < block + peek(block + 4); entry += 2) {
            // The low 12 bits are the offset in the page and the upper 4 the type: 0x3014 is type
            // 3 at offset 0x14. Type 0 is only padding; an entry of another type is patched as a
            // whole word.
            const uint32_t place = base + peek(block) + peek<uint16_t>(entry) % page_size;
            if (peek<uint16_t>(entry) / page_size != 0)
                poke(place, peek(place) + distance);
        }
    }
}

void Image::bind_imports() const
{
    constexpr uint32_t by_ordinal = 0x80000000, directory_entry_size = 20;
    // The directory ends at an entry without a DLL name. In each entry, word 0 leads to the list
    // of wanted routines, word 12 to the name, and word 16 to the table that the program calls
    // through.
    for (uint32_t entry = start_of(imports); entry != 0 && peek(entry + 12) != 0; entry += directory_entry_size) {
        std::string name = peek_text<char>(base + peek(entry + 12));
        if (name.find('.') == std::string::npos)
            name += ".dll";
        const Image* dll = name == "coredll.dll" ? nullptr : &load_dll(name);
        for (uint32_t offset = 0; const uint32_t wanted = peek(base + peek(entry) + offset); offset += 4) {
            // A name follows a two-byte hint, which is skipped. An ordinal wanted from coredll
            // ends in find_service's failure, as no service is called "ordinals".
            const std::string routine = wanted & by_ordinal ? "ordinals" : peek_text<char>(base + wanted + 2);
            poke(base + peek(entry + 16) + offset, !dll                  ? find_service(routine)
                                                   : wanted & by_ordinal ? dll->find_export(wanted - by_ordinal)
                                                                         : dll->find_export(routine));
        }
    }
}

uint32_t Image::find_export(uint32_t ordinal) const
{
    const uint32_t table = start_of(exports);
    // The unsigned difference catches ordinals on both sides: with a first ordinal of 1, ordinal 0
    // wraps to 0xFFFFFFFF and is refused like one past the end.
    if (table == 0 || ordinal - peek(table + 16) >= peek(table + 20))
        fail("no export has the ordinal " + std::to_string(ordinal));
    // peek reads from any address, so a misaligned table would go unnoticed unless it is tested
    // here.
    if (peek(table + 28) % 4 != 0)
        fail("the table of exported addresses is not aligned");
    return base + peek(base + peek(table + 28) + 4 * (ordinal - peek(table + 16)));
}

uint32_t Image::find_export(const std::string& name) const
{
    const uint32_t table = start_of(exports);
    for (uint32_t index = 0; table != 0 && index < peek(table + 24); ++index)
        if (peek_text<char>(base + peek(base + peek(table + 32) + 4 * index)) == name)
            return find_export(peek(table + 16) + peek<uint16_t>(base + peek(table + 36) + 2 * index));
    fail("no export has the name " + name);
}

// The handler's address lies two words in front of the code that it guards.
uint32_t Image::find_fault_handler(uint32_t address) const
{
    const uint32_t table = start_of(exception_table);
    // Only the first entry is read: everything from its start to the end of the image counts as
    // guarded by its handler.
    return table != 0 && address >= peek(table) && address < base + header(size_field) ? peek(peek(table) - 8) : 0;
}

// Runs a routine with up to three arguments until it returns, exits or faults. A fault comes back
// as the error, for the caller to judge. SP is left as it is, so the caller chooses the stack.
uc_err call(uint32_t routine, std::array<uint32_t, 3> arguments)
{
    write_register(UC_ARM_REG_R0, arguments[0]);
    write_register(UC_ARM_REG_R1, arguments[1]);
    write_register(UC_ARM_REG_R2, arguments[2]);
    write_register(UC_ARM_REG_LR, return_address);
    exit_requested = false;
    const uc_err error = uc_emu_start(engine, routine, return_address, time_limit_in_microseconds, 0);
    // Unicorn reports no error when the time limit stops it, so a stop that is neither an exit nor
    // a return must be the limit.
    if (error == UC_ERR_OK && !exit_requested && read_register(UC_ARM_REG_PC) != return_address)
        fail("the program is still running");
    return error;
}

// As the system does at the end of a process: each DLL that was started hears that it is detached, the last started
// first, on a fresh stack.
[[noreturn]] void end_process(size_t started_dlls)
{
    constexpr uint32_t process_detach = 0;
    const uint32_t code = exit_code.value_or(0);
    while (started_dlls > 0) {
        // The count drops before the call, so each DLL is detached once, even if it calls
        // ExitThread while doing so.
        const Image& dll = *start_order[--started_dlls];
        write_register(UC_ARM_REG_SP, stack_top);
        check(call(dll.entry_point(), {dll.base, process_detach}));
    }
    _exit(static_cast<int>(code));
}

void run(const Image& program)
{
    constexpr uint32_t process_attach = 1, access_violation = 0xC0000005;
    const uint32_t stack_size = whole_pages(program.header(stack_field));
    // The stack grows downwards from stack_top, which is itself the first address outside the
    // mapping.
    check(uc_mem_map(engine, stack_top - stack_size, stack_size, UC_PROT_READ | UC_PROT_WRITE));
    write_register(UC_ARM_REG_SP, stack_top);
    for (size_t started = 0; started < start_order.size(); ++started) {
        check(call(start_order[started]->entry_point(), {start_order[started]->base, process_attach}));
        // A DLL may end the process while attaching. It counts as started, hence the + 1, and
        // those behind it are neither attached nor detached.
        if (exit_requested)
            end_process(started + 1);
    }

    // As the system does, a fault inside the handler, which runs the program's finalisers, goes to the handler again,
    // on the stack that the fault left.
    uc_err error = call(program.entry_point(), {program.base, 0});
    // Allocated once and filled anew for each fault.
    const uint32_t record = allocate(page_size), context = allocate(page_size);
    while (!exit_requested) {
        const uint32_t address = read_register(UC_ARM_REG_PC);
        const uint32_t handler = error == UC_ERR_OK ? 0 : program.find_fault_handler(address);
        if (handler == 0)
            break;
        // The exception record, and the context record of the registers where the fault happened.
        poke(record, access_violation);
        poke(record + 12, address);
        // Register n lies at 4 + 4 * n in the context record, so R11 is at 48 and the PC at 64.
        // The registers that are not written here read as zero.
        poke(context + 48, read_register(UC_ARM_REG_R11));
        poke(context + 56, read_register(UC_ARM_REG_SP));
        poke(context + 60, read_register(UC_ARM_REG_LR));
        poke(context + 64, address);
        error = call(handler, {record, 0, context});
    }
    if (exit_requested)
        end_process(start_order.size());
    // Reached without an exit: a fault that has no handler ends here with Unicorn's message, while
    // a plain return goes back to main.
    check(error);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: run-wince IMAGE [ARGUMENT...]: runs a WinCE program and exits with its code\n", stderr);
        return harness_failure;
    }
    program_name = argv[1];
    // Each argument is quoted and preceded by a space, so a and b give ' "a" "b"'. The program's
    // own name is not part of it.
    for (int index = 2; index < argc; ++index)
        command_line += std::string(" \"") + argv[index] + '"';

    check(uc_open(UC_ARCH_ARM, UC_MODE_ARM, &engine));
    uc_ctl_set_cpu_model(engine, UC_CPU_ARM_926);
    check(uc_mem_map(engine, services_page, page_size, UC_PROT_READ | UC_PROT_EXEC));
    for (uint32_t offset = 0; offset < page_size; offset += 4)
        poke(services_page + offset, mov_pc_lr);
    uc_hook hook = 0;
    // The end of the range is inclusive: 14 services take 56 bytes, up to 0x7F000037. The return
    // address lies outside, so reaching it calls no service.
    check(uc_hook_add(engine, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(serve), nullptr, uint64_t{services_page},
                      uint64_t{services_page + 4 * std::size(services) - 1}));

    run(Image(program_name, image_program));
    // A program is expected to end through ExitThread, after which run does not return.
    fail("the program has returned from its entry point");
}
