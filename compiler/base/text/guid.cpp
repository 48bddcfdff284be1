// The text form of globally unique identifiers.
#include "base/text/guid.h"

#include "base/text/text.h"

// Checks the text against a pattern character by character, gathers its 32 digits without braces
// and hyphens, and cuts the fields from them by position. guid_to_string is the inverse, except
// that letters always come out in upper case.
bool string_to_guid(std::string_view text, tguid& guid)
{
    constexpr std::string_view form = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    if (text.size() != form.size())
        return false;
    std::string digits;
    for (size_t i = 0; i < form.size(); ++i) {
        if (form[i] == 'x')
            digits += text[i];
        else if (text[i] != form[i])
            return false;
    }
    // The last check comes before the first assignment, so a failure leaves the guid untouched.
    if (!is_hex_string(digits))
        return false;

    guid.D1 = hex_to_int(digits.substr(0, 8));
    guid.D2 = static_cast<uint16_t>(hex_to_int(digits.substr(8, 4)));
    guid.D3 = static_cast<uint16_t>(hex_to_int(digits.substr(12, 4)));
    // The first 16 digits belong to D1, D2 and D3; each byte of D4 takes two of the rest.
    for (size_t i = 0; i < guid.D4.size(); ++i)
        guid.D4[i] = static_cast<uint8_t>(hex_to_int(digits.substr(16 + 2 * i, 2)));
    return true;
}

std::string guid_to_string(const tguid& guid)
{
    std::string bytes;
    for (uint8_t byte : guid.D4)
        bytes += hex_string(byte, 2);
    // The first two bytes of D4 form the fourth group, the other six the fifth.
    return concat_text({"{", hex_string(guid.D1, 8), "-", hex_string(guid.D2, 4), "-", hex_string(guid.D3, 4), "-",
                        bytes.substr(0, 4), "-", bytes.substr(4), "}"});
}
