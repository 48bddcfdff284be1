// Finishes a PE image that a link script has made, as the compiler does when it runs the linker itself:
//
//     pestamp [--subsystem native|gui|console] [--version MAJOR.MINOR] [--stack BYTES] --input IMAGE
#include "link/pe/pe_stamp.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

namespace {

/// The number that the text begins with.
std::optional<uint32_t> leading_number(std::string_view text)
{
    uint32_t number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc())
        return std::nullopt;
    return number;
}

bool read_option(std::string_view option, std::string_view value, PeStamp& stamp, std::string& image_name)
{
    const std::map<std::string_view, PeSubsystem> subsystems{
        {"native", subsystem_native}, {"gui", subsystem_gui}, {"console", subsystem_console}};

    if (option == "--input") {
        image_name = value;
    } else if (option == "--subsystem" && subsystems.contains(value)) {
        stamp.subsystem = subsystems.at(value);
    } else if (const auto number = leading_number(value); number && option == "--stack") {
        stamp.stack_reserve = number;
    } else if (number && option == "--version") {
        const size_t dot = value.find('.');
        const uint32_t minor = dot == value.npos ? 0 : leading_number(value.substr(dot + 1)).value_or(0);
        stamp.image_version = *number | minor << 16;
    } else {
        return false;
    }
    return true;
}

int fail(const std::string& reason)
{
    std::cerr << "pestamp: " << reason << '\n';
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    PeStamp stamp;
    std::string name;
    for (int i = 1; i < argc; i += 2)
        if (i + 1 == argc || !read_option(argv[i], argv[i + 1], stamp, name))
            return fail(std::string("invalid option ") + argv[i]);

    std::fstream file(name, std::ios::binary | std::ios::in | std::ios::out);
    if (!file)
        return fail("can't open \"" + name + '"');
    std::string image(std::istreambuf_iterator<char>(file), {});
    if (!stamp_pe_image(image, stamp))
        return fail(name + " is no PE image");
    if (!file.seekp(0).write(image.data(), static_cast<std::streamsize>(image.size())).flush())
        return fail("can't write " + name);
    return 0;
}
