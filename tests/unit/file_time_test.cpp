// The times of source and unit files are shown as the C library's strftime shows them with "%Y/%m/%d %H:%M:%S" in
// local time, though they are formatted without it. Zones with summer time, half hours and half-hour summer time,
// and the ends of the stored 32 bits, must all come out alike.
#include "base/host/system.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

std::string as_strftime_shows(uint32_t time)
{
    const std::time_t moment = time;
    std::tm parts{};
    localtime_r(&moment, &parts);
    char text[64];
    return {text, std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts)};
}

// Sets the zone for a test and puts back the one that was in force.
class ZoneInForce {
public:
    explicit ZoneInForce(const char* zone)
    {
        if (const char* before = std::getenv("TZ"))
            earlier = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneInForce()
    {
        if (earlier)
            setenv("TZ", earlier->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneInForce(const ZoneInForce&) = delete;
    ZoneInForce& operator=(const ZoneInForce&) = delete;

private:
    std::optional<std::string> earlier;
};

} // namespace

TEST(FileTime, ReadsAsStrftimeWritesItInEveryZone)
{
    const char* zones[] = {"UTC", "Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe", "Pacific/Kiritimati"};
    // Midnight of the epoch, the last second before a summer time starts and the first after, a leap day, the
    // largest stored time and a negative one, which is read as a time after 2038.
    const int32_t times[] = {0, 1711846799, 1711846800, 1709208000, INT32_MAX, -2, 1798561362, 59};
    for (const char* zone : zones) {
        const ZoneInForce in_force(zone);
        for (const int32_t time : times)
            EXPECT_EQ(file_time_to_string(time), as_strftime_shows(static_cast<uint32_t>(time))) << zone << ' ' << time;
    }
    EXPECT_EQ(file_time_to_string(-1), "Not Found");
}
