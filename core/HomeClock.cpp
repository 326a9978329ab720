// The program's home clock: the device's instant read in the home city's zone, or the device's
// own local clock.

#include "core/HomeClock.h"

#include "core/CivilSystemTime.h"
#include "platform/system/DeviceTime.h"

#include <mutex>

namespace {

std::mutex s_lock;
HomeClockZone s_zone;

// The device's own local wall time at a UTC instant; UTC itself when the zone cannot give it.
long long DeviceWallAt(long long utc, int* zoneMinutes) {
    struct tm fields {};
    if (!device::DeviceLocaltime(static_cast<time_t>(utc), &fields)) {
        if (zoneMinutes) *zoneMinutes = 0;
        return utc;
    }
    if (zoneMinutes) *zoneMinutes = static_cast<int>(fields.tm_gmtoff / 60);
    return dstmath::Civil(fields.tm_year + 1900LL, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                          fields.tm_sec);
}

long long WallAndZone(const HomeClockZone& zone, long long utc, int* zoneMinutes) {
    if (zone.deviceZone) return DeviceWallAt(utc, zoneMinutes);
    const long long wall = dstmath::WallAt(zone.rule, dstmath::OffsetMinutes(zone.standard), utc);
    if (zoneMinutes) *zoneMinutes = static_cast<int>((wall - utc) / 60);
    return wall;
}

long long NowUtc() { return static_cast<long long>(device::DeviceTimeNow()); }

} // namespace

void SetHomeClock(const HomeClockZone& zone) {
    std::lock_guard<std::mutex> hold(s_lock);
    s_zone = zone;
}

HomeClockZone HomeClock() {
    std::lock_guard<std::mutex> hold(s_lock);
    return s_zone;
}

long long HomeWallAt(long long utc) { return WallAndZone(HomeClock(), utc, nullptr); }

long long HomeWallNow() { return HomeWallAt(NowUtc()); }

void GetHomeLocalTime(SYSTEMTIME* time) {
    if (time) CivilToSystemTime(HomeWallNow(), *time);
}

int HomeYearNow() { return static_cast<int>(dstmath::FieldsOf(HomeWallNow()).year); }

int HomeZoneMinutesNow() {
    int minutes = 0;
    WallAndZone(HomeClock(), NowUtc(), &minutes);
    return minutes;
}

void HomeReferenceNow(int& hours, int& minutes) {
    const int east = HomeZoneMinutesNow();
    hours = east / 60;
    minutes = east - 60 * hours;
}
