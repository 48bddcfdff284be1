// Globally unique identifiers, by which interfaces are known at run time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct tguid {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    std::array<uint8_t, 8> D4{};

    bool operator==(const tguid&) const = default;
};

/// Reads "{00000000-0000-0000-C000-000000000046}"; false, and no change, for any other form.
bool string_to_guid(std::string_view text, tguid& guid);
std::string guid_to_string(const tguid& guid);
