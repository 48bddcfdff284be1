// The bytes of a unit file. All integers are little-endian, whatever the host.

#include "symbols/unitfile/container.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/host/file.h"
#include "base/numbers.h"
#include "base/text/text.h"

namespace {

// An entry starts with the size of its data, its type and its number.
constexpr size_t entry_header_size = 6;
constexpr size_t entry_type_offset = 4;
constexpr size_t entry_number_offset = 5;

// Reals are stored in the 80-bit format of the x87.
constexpr size_t stored_real_size = 10;
constexpr int real_exponent_bias = 16383;
constexpr uint16_t real_exponent_mask = 0x7FFF;
constexpr uint16_t real_sign_bit = 0x8000;
// The x87 format stores the leading 1 of the mantissa, so a normal number has this bit set. 1.0 is
// this mantissa with exponent 16383.
constexpr uint64_t real_integer_bit = uint64_t{1} << 63;

uint64_t load_integer(std::string_view data)
{
    uint64_t value = 0;
    // Starts at the last byte, the most significant: 34 12 gives 0x1234. Empty data gives 0, which
    // is how a failed read becomes zero. The cast keeps bytes above 0x7F from being sign-extended.
    for (size_t i = data.size(); i-- > 0;)
        value = value << 8 | static_cast<uint8_t>(data[i]);
    return value;
}

uint64_t load_swapped_integer(std::string_view data)
{
    uint64_t value = 0;
    for (const char byte : data)
        value = value << 8 | static_cast<uint8_t>(byte);
    return value;
}

void store_integer(char* destination, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i, value >>= 8)
        destination[i] = static_cast<char>(value);
}

/// Calls `transfer(field, offset)` for the numbers in the header.
template <typename Transfer>
void for_each_header_field(tunitfileheader& header, Transfer transfer)
{
    // The flags pass through a plain integer, so that one list of offsets serves both loading and
    // storing. The value goes back into the header afterwards.
    auto flags = static_cast<uint32_t>(header.flags.bits());
    transfer(header.compiler, 6);
    transfer(header.cpu, 8);
    transfer(header.target, 10);
    transfer(flags, 12);
    transfer(header.size, 16);
    transfer(header.checksum, 20);
    transfer(header.interface_checksum, 24);
    transfer(header.def_count, 28);
    transfer(header.sym_count, 32);
    transfer(header.seal, 36);
    header.flags = tunitfileflags::from_bits(flags);
}

// The units of a build are written one after another, and each file takes about as much room as the last. So the
// room of a file that has been written is handed on to the next one, which then neither grows from a few bytes nor
// clears what it overwrites anyway.
std::string room_of_last_written_file;

} // namespace

tppufile::~tppufile()
{
    // Only a larger buffer replaces the kept one. A buffer filled by `open` is not handed on.
    if (direction == ufd_writing && bytes.size() > room_of_last_written_file.size())
        room_of_last_written_file = std::move(bytes);
}

bool tppufile::open()
{
    std::optional<std::string> contents = read_whole_file(file_name);
    // The size check comes before any field is loaded, so the header offsets below lie within the
    // bytes. A failed open leaves the object as it was.
    if (!contents || contents->size() < tunitfileheader::stored_size)
        return false;
    bytes = std::move(*contents);
    data_end = bytes.size();
    bytes.copy(header.id.data(), header.id.size(), 0);
    bytes.copy(header.version.data(), header.version.size(), header.id.size());
    for_each_header_field(header, [this]<typename T>(T& field, size_t offset) {
        field = static_cast<T>(load_integer(std::string_view(bytes).substr(offset, sizeof(T))));
    });
    // The header fields above are loaded as little-endian even when this flag is set; swapping
    // applies to what is read through `get_integer`, `get_set_bits` and `get_real`.
    swap_bytes = header.flags.has(uf_big_endian);
    // `read_entry` continues from `entry_end`, so this makes the first entry start at byte 40.
    position = entry_start = entry_end = tunitfileheader::stored_size;
    error = false;
    direction = ufd_reading;
    return true;
}

bool tppufile::check_file_id() const
{
    return header.id == tunitfileheader{}.id;
}

int32_t tppufile::get_file_version() const
{
    // The three characters are parsed as decimal digits: "087" gives 87.
    return parse_int32({header.version.data(), header.version.size()}).value_or(0);
}

uint32_t tppufile::compute_seal() const
{
    // Stops at `data_end`, because a buffer used for writing may hold spare room with old bytes
    // after it.
    const std::string_view entries =
        std::string_view(bytes).substr(tunitfileheader::stored_size, data_end - tunitfileheader::stored_size);
    return update_crc32(0xFFFFFFFF, entries.data(), entries.size());
}

UnitEntry tppufile::read_entry()
{
    position = entry_start = entry_end;
    if (data_end - position >= entry_header_size) {
        // The entry is first taken to be just its header, so that the getters below pass their
        // bounds check. Its data is added once the size has proved to fit. A bad entry therefore
        // has no bytes left to read.
        entry_end += entry_header_size;
        const size_t size = get_dword();
        const uint8_t type = get_byte();
        const uint8_t number = get_byte();
        entry_start = position;
        if ((type == uet_main || type == uet_sub) && size <= data_end - position) {
            entry_end += size;
            return static_cast<UnitEntry>(number);
        }
    }
    error = true;
    return ue_invalid;
}

UnitEntryType tppufile::get_entry_type() const
{
    return static_cast<UnitEntryType>(bytes[entry_start - entry_header_size + entry_type_offset]);
}

std::string_view tppufile::get_bytes(size_t count)
{
    // Compares with what is left instead of adding to `position`, so a huge count cannot wrap
    // around. A failed read does not move `position`.
    if (count > bytes_left_in_entry()) {
        error = true;
        return {};
    }
    position += count;
    return {bytes.data() + position - count, count};
}

void tppufile::get_data(void* destination, size_t count)
{
    std::ranges::copy(get_bytes(count), static_cast<char*>(destination));
}

uint64_t tppufile::get_integer(size_t width)
{
    const std::string_view data = get_bytes(width);
    return swap_bytes ? load_swapped_integer(data) : load_integer(data);
}

// A big-endian writer keeps the bytes of a set in order, but numbers the bits of each from the top.
uint64_t tppufile::get_set_bits(size_t width)
{
    const std::string_view data = get_bytes(width);
    if (!swap_bytes)
        return load_integer(data);
    std::string reversed(data);
    // Element 0 is the top bit of the first byte in such a file: 0x80 becomes 0x01, which is bit 0
    // after loading.
    std::ranges::transform(reversed, reversed.begin(), reverse_byte_bits);
    return load_integer(reversed);
}

long double tppufile::get_real()
{
    std::string data(get_bytes(stored_real_size));
    // A failed read gives no bytes; padding them with zeros makes the result 0.
    data.resize(stored_real_size);
    if (swap_bytes)
        std::ranges::reverse(data);
    const uint64_t mantissa = load_integer(std::string_view(data).substr(0, 8));
    const auto sign_and_exponent = static_cast<uint16_t>(load_integer(std::string_view(data).substr(8)));
    const int exponent = sign_and_exponent & real_exponent_mask;

    using Limits = std::numeric_limits<long double>;
    long double magnitude = mantissa == real_integer_bit ? Limits::infinity() : Limits::quiet_NaN();
    // The mantissa counts as an integer, hence the extra 63: for 1.0 it is 2^63, scaled by
    // 2^(16383 - 16383 - 63). Exponent 0 marks a denormal, which has the scale of exponent 1.
    if (exponent != real_exponent_mask)
        magnitude = std::ldexp(static_cast<long double>(mantissa), std::max(exponent, 1) - real_exponent_bias - 63);
    return sign_and_exponent & real_sign_bit ? -magnitude : magnitude;
}

void tppufile::put_real(long double value)
{
    uint64_t mantissa = 0;
    int exponent = 0;
    if (!std::isfinite(value)) {
        mantissa = std::isnan(value) ? real_integer_bit | real_integer_bit >> 1 : real_integer_bit;
        exponent = real_exponent_mask;
    } else if (value != 0) {
        // A value below the normal range gets exponent 0 and is scaled as if it were 1, matching
        // `get_real`. For -2.5, `ilogb` gives 1, so the exponent is 16384, the mantissa 1.25 *
        // 2^63 and the last word 0xC000 with the sign.
        exponent = std::max(std::ilogb(value) + real_exponent_bias, 0);
        mantissa = static_cast<uint64_t>(std::ldexp(std::fabs(value), 63 + real_exponent_bias - std::max(exponent, 1)));
    }
    put_integer(mantissa, 8);
    // `signbit` also sees the sign of negative zero, which a comparison with 0 would lose.
    put_word(static_cast<uint16_t>(exponent | (std::signbit(value) ? real_sign_bit : 0)));
}

bool tppufile::create_file()
{
    if (!checksum_only && !make_writable_file(file_name))
        return false;
    start_writing();
    return true;
}

void tppufile::start_writing()
{
    crc_sum.reset();
    interface_crc_sum.reset();
    crc_enabled = interface_crc_enabled = true;
    error = false;
    next_entry_type = uet_main;
    // What a file that was read holds is its own.
    if (direction == ufd_writing && bytes.size() < room_of_last_written_file.size())
        bytes.swap(room_of_last_written_file);
    direction = ufd_writing;
    bytes.resize(std::max(bytes.size(), tunitfileheader::stored_size));
    // The buffer may come from an earlier file, so the header's place is cleared until
    // `write_header` fills it.
    std::fill_n(bytes.begin(), tunitfileheader::stored_size, '\0');
    data_end = tunitfileheader::stored_size;
    start_entry();
}

// An entry that is never closed ends the file.
void tppufile::start_entry()
{
    // Puts down a provisional header with size 0, which `write_entry` overwrites when the entry is
    // closed. The buffer may hold old bytes, so each field is set.
    char* entry_header = room_for(entry_header_size);
    std::memset(entry_header, 0, entry_type_offset);
    entry_header[entry_type_offset] = static_cast<char>(next_entry_type);
    entry_header[entry_number_offset] = static_cast<char>(ue_file_end);
    data_end += entry_header_size;
    entry_start = data_end;
}

void tppufile::write_entry(UnitEntry number)
{
    // Found again from its offset, since growing the buffer may have moved it. With `entry_start`
    // at 46 and three bytes written, the header at 40 gets size 3 and the next header starts at
    // 49.
    char* entry_header = &bytes[entry_start - entry_header_size];
    store_integer(entry_header, data_end - entry_start, 4);
    // Stored again because `next_entry_type` may have changed since the entry was started.
    entry_header[entry_type_offset] = static_cast<char>(next_entry_type);
    entry_header[entry_number_offset] = static_cast<char>(number);
    start_entry();
}

bool tppufile::write_header()
{
    if (checksum_only)
        return true;
    // Size and seal must be set before the header is copied into the buffer. The seal leaves out
    // the header, so storing it there does not change what it covers. The entry left open at the
    // end is included in both.
    header.size = static_cast<uint32_t>(data_end - tunitfileheader::stored_size);
    header.seal = compute_seal();
    header.flags.add(uf_little_endian);
    std::ranges::copy(header.version, std::ranges::copy(header.id, bytes.begin()).out);
    for_each_header_field(header,
                          [this](auto field, size_t offset) { store_integer(&bytes[offset], field, sizeof field); });
    return write_whole_file(file_name, std::string_view(bytes).substr(0, data_end));
}

bool tppufile::replace_dword(size_t offset, uint32_t expected, uint32_t value)
{
    constexpr size_t width = sizeof value;
    // The offset counts from the start of the file. It is compared with `data_end` before the
    // subtraction, which would otherwise wrap around.
    if (offset < tunitfileheader::stored_size || offset > data_end || data_end - offset < width ||
        load_integer(std::string_view(bytes).substr(offset, width)) != expected)
        return false;
    store_integer(&bytes[offset], value, width);
    return true;
}

uint32_t tppufile::running_crc()
{
    // Folds what is pending first, so this is not const. Writing can go on afterwards and the sum
    // continues.
    return crc_sum.value();
}

uint32_t tppufile::running_interface_crc()
{
    return interface_crc_sum.value();
}

void tppufile::PendingSum::fold()
{
    crc = update_crc32(crc, data.data(), size);
    size = 0;
}

void tppufile::PendingSum::add(const void* source, size_t count)
{
    // An empty field may point nowhere, which memcpy does not allow even for no bytes.
    if (count == 0)
        return;
    // What is pending must be summed before newer bytes, as a CRC depends on their order. With
    // 1000 bytes pending, 30 more do not fit in 1024, so the 1000 are folded first.
    if (count > data.size() - size)
        fold();
    // A block larger than the whole run is summed straight from its source; the run is already
    // empty here.
    if (count > data.size()) {
        crc = update_crc32(crc, source, count);
        return;
    }
    std::memcpy(data.data() + size, source, count);
    size += count;
}

// Doubling keeps the copies of a growing file to about its own size.
void tppufile::grow(size_t count)
{
    // The second size matters when a single field is larger than the doubled buffer.
    bytes.resize(std::max(2 * bytes.size(), data_end + count));
}

void tppufile::put_data(const void* source, size_t count)
{
    // Summing comes before the `checksum_only` test, so a dry run gets its checksums without
    // storing the data.
    if (crc_enabled) {
        crc_sum.add(source, count);
        if (interface_crc_enabled)
            interface_crc_sum.add(source, count);
    }
    if (checksum_only || count == 0)
        return;
    std::memcpy(room_for(count), source, count);
    data_end += count;
}

void tppufile::put_shortstring(std::string_view text)
{
    // The length must fit the byte in front: 300 characters are stored as 255. An empty text is a
    // single zero byte.
    text = text.substr(0, UINT8_MAX);
    put_byte(static_cast<uint8_t>(text.size()));
    put_bytes(text);
}
