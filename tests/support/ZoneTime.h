#pragma once
// What tzdata (the release the tests carry, through TZDIR) makes of an instant in a zone: the
// wall clock's fields and the texts the clocks show for them, the oracle of the tests that
// compare the program's clocks with tzdata; and the home city, machines and instants those tests
// try.

#include "core/DstMath.h"
#include "platform/system/DeviceTime.h"
#include "support/DeviceFileAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace testsupport {

// Home Paris and four clocks of the shipped list with their zones, the machines tried (three in
// another zone than Paris's, and one in it), and instants on each side of New York's and Paris's
// (and London's) changes, a day in December, a year's end that Paris and Tokyo have passed and
// New York has not, and a clock far ahead: the tests of a home city in another zone than the
// machine's.
struct ListedCity {
    const wchar_t* nameCountry;
    const char* zone;
};
inline constexpr ListedCity kParisClocks[5] = {{L"Paris:France", "Europe/Paris"},
                                               {L"New York:United States of America", "America/New_York"},
                                               {L"London:United Kingdom", "Europe/London"},
                                               {L"Tokyo:Japan", "Asia/Tokyo"},
                                               {L"Sydney:Australia", "Australia/Sydney"}};
inline constexpr const char* kMachineZones[4] = {"Etc/UTC", "Asia/Tokyo", "America/New_York", "Europe/Paris"};
inline constexpr const char* kChangeInstants[11] = {
    "2026-03-08T06:59:59Z", "2026-03-08T07:00:00Z", "2026-03-29T00:59:59Z", "2026-03-29T01:00:00Z",
    "2026-10-25T00:59:59Z", "2026-10-25T01:00:00Z", "2026-11-01T05:59:59Z", "2026-11-01T06:00:00Z",
    "2026-12-13T12:00:00Z", "2026-12-31T23:30:00Z", "2037-07-01T12:00:00Z"};

#ifdef JORVANA_DATA_DIR
// The shipped city list and its daylight-saving windows by year, on the device.
inline void CopyShippedCityList() {
    for (const wchar_t* name : {L"cities.lst", L"dstyears.lst"})
        CopyToDevice(std::filesystem::path(JORVANA_DATA_DIR) / name, InProgramFolder(name));
}
#endif

// The UTC instant of an ISO text "2026-03-29T00:59:59Z".
inline long long UtcOf(const std::string& iso) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    EXPECT_EQ(std::sscanf(iso.c_str(), "%d-%d-%dT%d:%d:%dZ", &y, &mo, &d, &h, &mi, &s), 6) << iso;
    return dstmath::Civil(y, mo, d, h, mi, s);
}

// A zone's wall clock at a UTC instant; the device's own zone when zone is empty.
inline struct tm WallInZone(const std::string& zone, long long utc) {
    std::string error;
    const auto loaded = zone.empty() ? device::DeviceZone() : device::LoadZoneNamed(zone, &error);
    struct tm wall {};
    if (!loaded || !device::LocalFromUtc(*loaded, utc, &wall))
        ADD_FAILURE() << "no tzdata for " << zone << ": " << error;
    return wall;
}

// "HH:MM:SS", and with seconds false "HH:MM".
inline std::wstring TimeText(const struct tm& w, bool seconds = true) {
    wchar_t text[16];
    if (seconds)
        std::swprintf(text, 16, L"%02d:%02d:%02d", w.tm_hour, w.tm_min, w.tm_sec);
    else
        std::swprintf(text, 16, L"%02d:%02d", w.tm_hour, w.tm_min);
    return text;
}

// The clocks' date texts: "DD/MM Www", or with the year "DD/MM/YYYY    Www" (English weekdays).
inline std::wstring DateText(const struct tm& w, bool withYear) {
    static const wchar_t* kDays[7] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
    wchar_t text[40];
    if (withYear)
        std::swprintf(text, 40, L"%02d/%02d/%d    %ls", w.tm_mday, w.tm_mon + 1, w.tm_year + 1900,
                      kDays[w.tm_wday]);
    else
        std::swprintf(text, 40, L"%02d/%02d %ls", w.tm_mday, w.tm_mon + 1, kDays[w.tm_wday]);
    return text;
}

// The device's reading ("YYYY-MM-DD HH:MM:SS" in its own zone) of the instant at which the zone's
// clock shows the wall time (the first showing of one shown twice), as the reminder tests stamp a
// start time.
inline std::string DeviceReadingOf(const std::string& zone, int y, int mo, int d, int h, int mi) {
    std::string error;
    const auto loaded = device::LoadZoneNamed(zone, &error);
    int64_t utc = 0;
    if (!loaded || !device::UtcFromWall(*loaded, dstmath::Civil(y, mo, d, h, mi), &utc))
        return "no tzdata for " + zone;
    const struct tm w = WallInZone("", utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", w.tm_year + 1900, w.tm_mon + 1,
                  w.tm_mday, w.tm_hour, w.tm_min, w.tm_sec);
    return text;
}

} // namespace testsupport
