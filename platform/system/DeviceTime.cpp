/*
 * Keeps a time zone for each device root in the device settings and builds Win32-style time calls
 * on it. DeviceZone caches the zone with the root it belongs to and rereads the stored name at
 * most once per kRecheckInterval; SetDeviceZone, and SetTimeZoneInformation through it, store a
 * name and install its zone at once. Times move between FILETIME ticks (100 ns since 1601) and
 * Unix seconds through kSecondsFrom1601To1970. LocalFromUtc and UtcFromLocal give localtime and
 * mktime behaviour for any TzZone, and ZoneInformationAt sums up a zone's year as
 * TIME_ZONE_INFORMATION, which SetTimeZoneInformation turns back into a POSIX rule string.
 */
#include "platform/system/DeviceTime.h"
#include "platform/base/Utf8.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/DeviceRoot.h"
#include "platform/system/DeviceSettings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>

namespace device {
namespace {

constexpr const char* kZoneSetting = "TimeZone";
constexpr int64_t kTicksPerSecond = 10000000;
// Exactly 134774 whole days, so SystemTimeFromTicks can subtract it in days and still count days
// since 1970.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
// The calls below reject FILETIME values with the top bit set, so only 0 to INT64_MAX ever occurs.
constexpr int64_t kMaxFileTime = INT64_MAX;
// Within this interval DeviceZone returns its cached zone untouched, so a zone another process
// stores shows here within about a second.
constexpr auto kRecheckInterval = std::chrono::seconds(1);

// ---- Loading zones ----

std::mutex g_reportMutex;
// SayOnce prints a text only when insert adds it, so a bad name met on every recheck is reported
// once per process.
std::set<std::string> g_reported; // texts already said on stderr

void SayOnce(const std::string& text) {
    std::lock_guard lock(g_reportMutex);
    if (g_reported.insert(text).second) std::fprintf(stderr, "device: %s\n", text.c_str());
}

// A relative path of plain components: no "..", no leading "/", nothing a rule text contains.
bool IsZoneFileName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    size_t start = 0;
    // The "<=" lets the last component, which ends at name.size(), be checked: "Europe/Paris"
    // gives "Europe", then "Paris", then start is 13 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        // Empty parts catch "a//b"; refusing "." and ".." keeps the path inside ZoneFolder.
        if (part.empty() || part == "." || part == "..") return false;
        // A rule such as "EST5EDT,M3.2.0,M11.1.0" fails on ',' and goes straight to
        // PosixTz::Parse; "EST5EDT" passes and is first looked for as a file.
        for (char c : part)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' ||
                  c == '.'))
                return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::filesystem::path ZoneFolder() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path("/usr/share/zoneinfo");
}

namespace {

std::string Trim(std::string s) {
    const char* ws = " \t\r\n";
    // On an all-blank string find_last_not_of gives npos, and npos + 1 is 0, so everything is
    // erased; the next erase then takes nothing.
    s.erase(s.find_last_not_of(ws) + 1);
    s.erase(0, s.find_first_not_of(ws));
    return s;
}

// Each candidate is used only when LoadZoneNamed accepts it: the first line of /etc/timezone, then
// the /etc/localtime link target, then UTC.
std::string HostZoneName() {
    std::string error;
    std::ifstream in("/etc/timezone");
    std::string line;
    if (in && std::getline(in, line)) {
        line = Trim(line);
        if (!line.empty() && LoadZoneNamed(line, &error)) return line;
    }
    char target[PATH_MAX];
    // One byte is kept spare; readlink writes no terminator, so the string is built from the n
    // bytes read.
    ssize_t n = readlink("/etc/localtime", target, sizeof target - 1);
    if (n > 0) {
        std::string link(target, static_cast<size_t>(n));
        size_t at = link.find("zoneinfo/");
        if (at != std::string::npos) {
            // 9 is the length of "zoneinfo/": a target ".../zoneinfo/Europe/Paris" gives
            // "Europe/Paris".
            std::string name = link.substr(at + 9);
            if (LoadZoneNamed(name, &error)) return name;
        }
    }
    return "UTC";
}

// The zone for a stored name; UTC, said once, when it cannot be read.
std::shared_ptr<const TzZone> LoadOrUtc(const std::string& name) {
    std::string error;
    if (auto zone = LoadZoneNamed(name, &error)) return zone;
    SayOnce("time zone \"" + name + "\" cannot be used (" + error + "); the device uses UTC");
    return TzZone::Utc();
}

// ---- The device zone in force ----

struct ZoneState {
    std::mutex mutex;
    bool loaded = false;
    // DeviceZone treats a root other than this one as a first use, so UseRootFolder to another
    // root makes the zone load again.
    std::filesystem::path root; // the device root the state belongs to
    std::string name;
    std::shared_ptr<const TzZone> zone;
    // When the name was last compared with the stored setting; drives the once-per-interval
    // recheck.
    std::chrono::steady_clock::time_point checkedAt;
};

ZoneState& State() {
    static ZoneState state;
    return state;
}

// The zone name of a device root this process has not used yet: DEVICE_TZ when set (stored for
// the other processes), else the stored one, else the host's (stored).
std::string FirstUseZoneName() {
    // Read first so that a DEVICE_TZ equal to the stored name is not written again.
    std::optional<std::string> stored = ReadDeviceSetting(kZoneSetting);
    if (const char* env = std::getenv("DEVICE_TZ"); env && *env) {
        std::string error;
        if (LoadZoneNamed(env, &error)) {
            if (stored != env) WriteDeviceSetting(kZoneSetting, env);
            return env;
        }
        // An unusable DEVICE_TZ falls through to the stored name or the host's.
        SayOnce(std::string("DEVICE_TZ \"") + env + "\" names no time zone (" + error + "); ignored");
    }
    if (stored) return *stored;
    std::string host = HostZoneName();
    // Storing the host zone gives later processes on this root the same name without asking their
    // host.
    WriteDeviceSetting(kZoneSetting, host);
    return host;
}

void Install(ZoneState& st, const std::filesystem::path& root, const std::string& name,
             std::shared_ptr<const TzZone> zone) {
    st.loaded = true;
    st.root = root;
    st.name = name;
    st.zone = std::move(zone);
    // Counts as a fresh check, so calls within the next interval take the fast path.
    st.checkedAt = std::chrono::steady_clock::now();
}

// ---- Conversions ----

int64_t FileTimeValue(const FILETIME& ft) {
    // Joins the two 32-bit halves; a value with the top bit set comes out negative.
    return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

void SetFileTimeValue(FILETIME& ft, int64_t v) {
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(v));
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(v) >> 32);
}

// Expects non-negative ticks. Ticks 0 give days -134774, which is Monday 1601-01-01 at
// 00:00:00.000.
void SystemTimeFromTicks(int64_t ticks, SYSTEMTIME& st) {
    const int64_t secs = ticks / kTicksPerSecond;
    const int64_t days = secs / 86400 - kSecondsFrom1601To1970 / 86400; // days since 1970
    const int64_t sod = secs % 86400;
    int64_t y;
    int m, d;
    CivilFromDays(days, y, m, d);
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(WeekdayFromDays(days));
    st.wHour = static_cast<WORD>(sod / 3600);
    st.wMinute = static_cast<WORD>(sod / 60 % 60);
    st.wSecond = static_cast<WORD>(sod % 60);
    // The sub-second remainder in 10000-tick units: a remainder of 1234567 gives 123 ms.
    st.wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
}

// UTC ticks to local ticks in the device zone, kept within the FILETIME range.
int64_t LocalTicks(int64_t utcTicks) {
    const int64_t unix = utcTicks / kTicksPerSecond - kSecondsFrom1601To1970;
    const int64_t off = DeviceZone()->TypeAt(unix).utcOffset * kTicksPerSecond;
    // Clamps to the FILETIME range: with an offset of -5 h, a UTC time one hour after 1601 would
    // go negative, so 0 is returned.
    if (off < 0 && utcTicks < -off) return 0;
    if (off > 0 && utcTicks > kMaxFileTime - off) return kMaxFileTime;
    return utcTicks + off;
}

std::mutex g_abbrevMutex;
// std::set nodes never move and nothing is erased, so each pointer handed out as tm_zone stays
// valid for the process.
std::set<std::string> g_abbrevs; // never shrinks: tm_zone points into it

const char* InternAbbrev(const std::string& abbrev) {
    std::lock_guard lock(g_abbrevMutex);
    return g_abbrevs.insert(abbrev).first->c_str();
}

// Fills the recurring day-in-month form: wYear stays 0, wDay holds the week (1 to 5), wDayOfWeek
// the weekday and the rule's seconds are split into hour, minute and second.
SYSTEMTIME DayInMonthFromRule(const PosixTz::RuleDate& date) {
    SYSTEMTIME st{};
    st.wMonth = static_cast<WORD>(date.month);
    st.wDayOfWeek = static_cast<WORD>(date.day);
    st.wDay = static_cast<WORD>(date.week);
    st.wHour = static_cast<WORD>(date.time / 3600);
    st.wMinute = static_cast<WORD>(date.time / 60 % 60);
    st.wSecond = static_cast<WORD>(date.time % 60);
    return st;
}

// The day-in-month form of a wall-clock moment; the last such weekday of its month is week 5.
SYSTEMTIME DayInMonthFromWall(int64_t wall) {
    // FloorDiv keeps sod in 0..86399 for walls before 1970.
    const int64_t days = FloorDiv(wall, 86400);
    const int64_t sod = wall - days * 86400;
    int64_t y;
    int m, d;
    CivilFromDays(days, y, m, d);
    SYSTEMTIME st{};
    st.wMonth = static_cast<WORD>(m);
    st.wDayOfWeek = static_cast<WORD>(WeekdayFromDays(days));
    // No same weekday a week later in the month means the last one: in a 31-day month day 25 gives
    // 5, while day 24 gives (23 / 7) + 1 = 4.
    st.wDay = static_cast<WORD>(d + 7 > DaysInMonth(y, m) ? 5 : (d - 1) / 7 + 1);
    st.wHour = static_cast<WORD>(sod / 3600);
    st.wMinute = static_cast<WORD>(sod / 60 % 60);
    st.wSecond = static_cast<WORD>(sod % 60);
    return st;
}

bool UsableRuleDate(const PosixTz::RuleDate& date) {
    // Only these fit SYSTEMTIME; other kinds, or times at or past midnight, fall back to the
    // observed moment.
    return date.kind == PosixTz::RuleDate::MonthWeekDay && date.time >= 0 && date.time < 86400;
}

void CopyName(WCHAR (&dest)[32], const std::string& abbrev) {
    std::wstring w = FromUtf8(abbrev);
    // At most 31 characters, so the terminator always fits in the 32 slots.
    size_t n = std::min<size_t>(w.size(), 31);
    std::copy_n(w.begin(), n, dest);
    dest[n] = 0;
}

bool ValidDayInMonth(const SYSTEMTIME& d) {
    // wYear must be 0: only the recurring form is accepted, never an absolute date.
    return d.wYear == 0 && d.wMonth >= 1 && d.wMonth <= 12 && d.wDay >= 1 && d.wDay <= 5 &&
           d.wDayOfWeek <= 6 && d.wHour < 24 && d.wMinute < 60 && d.wSecond < 60;
}

// "<+0530>" for 330 minutes east; "<-03>" for 180 minutes west.
std::string PosixName(int east) {
    char buf[16];
    const int a = std::abs(east);
    if (a % 60)
        std::snprintf(buf, sizeof buf, "<%c%02d%02d>", east < 0 ? '-' : '+', a / 60, a % 60);
    else
        std::snprintf(buf, sizeof buf, "<%c%02d>", east < 0 ? '-' : '+', a / 60);
    return buf;
}

// A POSIX offset: minutes west of UTC.
std::string PosixOffset(int west) {
    char buf[16];
    const int a = std::abs(west);
    std::snprintf(buf, sizeof buf, "%s%d:%02d", west < 0 ? "-" : "", a / 60, a % 60);
    return buf;
}

std::string PosixDate(const SYSTEMTIME& d) {
    // March, week 2, Sunday, 02:00 gives "M3.2.0/2:00:00".
    char buf[48];
    std::snprintf(buf, sizeof buf, "M%u.%u.%u/%u:%02u:%02u", d.wMonth, d.wDay, d.wDayOfWeek, d.wHour,
                  d.wMinute, d.wSecond);
    return buf;
}

} // namespace

// ---- Zones ----

std::shared_ptr<const TzZone> LoadZoneNamed(const std::string& name, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    if (name.empty()) {
        *error = "empty zone name";
        return nullptr;
    }
    if (IsZoneFileName(name)) {
        const std::filesystem::path file = ZoneFolder() / name;
        std::error_code ec;
        // An existing file's result is returned as it is, even null: a name that names a file is
        // never also read as a rule.
        if (std::filesystem::is_regular_file(file, ec)) return TzZone::LoadFile(file, error);
        if (name == "UTC" || name == "Etc/UTC") return TzZone::Utc(); // no tzdata installed
    }
    // Names that are not files, such as the strings SetTimeZoneInformation builds, are read as
    // POSIX rules.
    if (auto rule = PosixTz::Parse(name)) return TzZone::FromPosix(*rule);
    *error = "no zone file " + (ZoneFolder() / name).string();
    return nullptr;
}

std::shared_ptr<const TzZone> DeviceZone() {
    ZoneState& st = State();
    // Taken before st.mutex; RootFolder holds a lock of its own.
    const std::filesystem::path root = RootFolder();
    bool firstUse;
    std::string current;
    {
        std::lock_guard lock(st.mutex);
        firstUse = !st.loaded || st.root != root;
        if (!firstUse && std::chrono::steady_clock::now() - st.checkedAt < kRecheckInterval) return st.zone;
        current = st.name;
    }
    // Read the setting outside the lock: the database has locks of its own.
    std::string name;
    if (firstUse) {
        name = FirstUseZoneName();
    } else {
        // A missing setting keeps the name in force.
        name = ReadDeviceSetting(kZoneSetting).value_or(current);
    }
    std::lock_guard lock(st.mutex);
    // Another thread may have installed a zone between the two locks; when root and name still
    // match, only the check time moves and the zone object is kept without loading it again.
    if (!firstUse && st.loaded && st.root == root && st.name == name) {
        st.checkedAt = std::chrono::steady_clock::now();
        return st.zone;
    }
    // st.name records the stored name even when LoadOrUtc falls back to UTC, so a bad name is not
    // loaded again until the setting changes.
    Install(st, root, name, LoadOrUtc(name));
    return st.zone;
}

bool SetDeviceZone(const std::string& name) {
    std::string error;
    // Loaded before storing, so a name that cannot be used is never written; either failure
    // reports ERROR_INVALID_PARAMETER.
    auto zone = LoadZoneNamed(name, &error);
    if (!zone || !WriteDeviceSetting(kZoneSetting, name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    ZoneState& st = State();
    const std::filesystem::path root = RootFolder();
    std::lock_guard lock(st.mutex);
    Install(st, root, name, std::move(zone));
    return true;
}

std::string DeviceZoneName() {
    // Called for its effect: brings the state up to date before the name is read under the lock.
    DeviceZone();
    ZoneState& st = State();
    std::lock_guard lock(st.mutex);
    return st.name;
}

void ReloadDeviceZone() {
    ZoneState& st = State();
    std::lock_guard lock(st.mutex);
    // The next DeviceZone takes the first-use path, reading DEVICE_TZ and the setting again.
    st.loaded = false;
    st.zone.reset();
}

// ---- C-runtime local time ----

time_t DeviceTimeNow() {
    return static_cast<time_t>(static_cast<int64_t>(CurrentUtcFileTime() / kTicksPerSecond) -
                               kSecondsFrom1601To1970);
}

bool LocalFromUtc(const TzZone& zone, int64_t utc, struct tm* out) {
    // Moments beyond kTzInstantLimit either way are refused rather than converted.
    if (!out || utc > kTzInstantLimit || utc < -kTzInstantLimit) return false;
    const TzType& type = zone.TypeAt(utc);
    const int64_t local = utc + type.utcOffset;
    // Local -1 gives days -1 and sod 86399: 1969-12-31 23:59:59.
    const int64_t days = FloorDiv(local, 86400);
    const int64_t sod = local - days * 86400;
    int64_t y;
    int m, d;
    CivilFromDays(days, y, m, d);
    // Far years do not fit tm_year's int.
    if (y - 1900 > INT_MAX || y - 1900 < INT_MIN) return false;
    struct tm t {};
    t.tm_year = static_cast<int>(y - 1900);
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = static_cast<int>(sod / 3600);
    t.tm_min = static_cast<int>(sod / 60 % 60);
    t.tm_sec = static_cast<int>(sod % 60);
    t.tm_wday = WeekdayFromDays(days);
    t.tm_yday = static_cast<int>(days - DaysFromCivil(y, 1, 1));
    t.tm_isdst = type.isDst ? 1 : 0;
    t.tm_gmtoff = type.utcOffset;
    t.tm_zone = InternAbbrev(type.abbrev);
    *out = t;
    return true;
}

bool UtcFromLocal(const TzZone& zone, struct tm* tm, int64_t* utc) {
    if (!tm) return false;
    // Normalise the fields the way mktime does: any of them may be out of range.
    const int64_t year = tm->tm_year + int64_t(1900) + FloorDiv(tm->tm_mon, 12);
    const int mon = static_cast<int>(tm->tm_mon - FloorDiv(tm->tm_mon, 12) * 12);
    // Out-of-range days, hours and seconds carry over by plain addition: tm_mday 0 is the last day
    // of the month before.
    const int64_t days = DaysFromCivil(year, mon + 1, 1) + tm->tm_mday - 1;
    const int64_t wall = days * 86400 + tm->tm_hour * int64_t(3600) + tm->tm_min * int64_t(60) + tm->tm_sec;

    // The offsets in force within a day and a half either side of the wall time.
    constexpr int64_t kSpan = 2 * 86400;
    // Candidate offsets: the type at the wall time read as UTC, and both sides of each change
    // within two days either way.
    std::vector<const TzType*> types{&zone.TypeAt(wall)};
    const auto changes = zone.ChangesBetween(wall - kSpan, wall + kSpan);
    for (const auto& c : changes) {
        types.push_back(c.before);
        types.push_back(c.after);
    }
    std::vector<int64_t> valid;
    for (const TzType* t : types) {
        const int64_t candidate = wall - t->utcOffset;
        // A candidate holds only if its UTC moment really has that offset: a repeated hour yields
        // two, a skipped one none.
        if (zone.TypeAt(candidate).utcOffset == t->utcOffset) valid.push_back(candidate);
    }
    std::sort(valid.begin(), valid.end());
    // The same offset met through several changes gives the same candidate once.
    valid.erase(std::unique(valid.begin(), valid.end()), valid.end());

    int64_t result;
    if (valid.empty()) {
        // Clocks went forward over this wall time: read it with the offset before the change.
        result = wall - zone.TypeAt(wall).utcOffset;
        for (const auto& c : changes) {
            // The gap lies from c.at in the old offset to c.at in the new: with +1 h moving to +2
            // h, walls in that hour are read with +1 h and land an hour later.
            if (c.after->utcOffset > c.before->utcOffset && wall >= c.at + c.before->utcOffset &&
                wall < c.at + c.after->utcOffset) {
                result = wall - c.before->utcOffset;
                break;
            }
        }
    } else if (tm->tm_isdst < 0) {
        result = valid.front(); // a repeated hour is its first occurrence
    } else {
        const bool wantDst = tm->tm_isdst > 0;
        auto match = std::find_if(valid.begin(), valid.end(),
                                  [&](int64_t t) { return zone.TypeAt(t).isDst == wantDst; });
        if (match != valid.end()) {
            result = *match;
        } else {
            // The zone has no such period at this time: read the fields with the offset of the
            // asked kind nearest in time (within a year), as mktime does.
            result = valid.front();
            const TzType* nearest = nullptr;
            int64_t distance = 0;
            // Looks up to 366 days either side for a period of the asked kind.
            for (const auto& c : zone.ChangesBetween(wall - 366 * 86400, wall + 366 * 86400)) {
                for (const TzType* t : {c.before, c.after}) {
                    const int64_t d = c.at > wall ? c.at - wall : wall - c.at;
                    if (t->isDst == wantDst && (!nearest || d < distance)) {
                        nearest = t;
                        distance = d;
                    }
                }
            }
            if (nearest) result = wall - nearest->utcOffset;
        }
    }
    struct tm filled {};
    // Refills the fields from the result, normalised as mktime does, and fails for years tm cannot
    // hold.
    if (!LocalFromUtc(zone, result, &filled)) return false;
    *tm = filled;
    *utc = result;
    return true;
}

bool UtcFromWall(const TzZone& zone, int64_t wall, int64_t* utc) {
    struct tm tm {};
    tm.tm_year = 1970 - 1900;
    tm.tm_isdst = -1;
    // Whole days keep the fields small; UtcFromLocal normalises them.
    tm.tm_mday = 1 + static_cast<int>(FloorDiv(wall, 86400));
    tm.tm_sec = static_cast<int>(wall - FloorDiv(wall, 86400) * 86400);
    return UtcFromLocal(zone, &tm, utc);
}

bool DeviceLocaltime(time_t utc, struct tm* out) {
    return LocalFromUtc(*DeviceZone(), utc, out);
}

time_t DeviceMktime(struct tm* tm) {
    int64_t utc;
    if (!UtcFromLocal(*DeviceZone(), tm, &utc)) {
        // Reported as mktime does: -1 with errno set.
        errno = EOVERFLOW;
        return static_cast<time_t>(-1);
    }
    return static_cast<time_t>(utc);
}

// ---- Time-zone information ----

DWORD ZoneInformationAt(const TzZone& zone, int64_t utc, TIME_ZONE_INFORMATION* info) {
    if (!info) return TIME_ZONE_ID_INVALID;
    *info = TIME_ZONE_INFORMATION{};
    const TzType& now = zone.TypeAt(utc);
    const int64_t year = [&] {
        int64_t y;
        int m, d;
        // The year of the local date at utc.
        CivilFromDays(FloorDiv(utc + now.utcOffset, 86400), y, m, d);
        return y;
    }();
    // The offset changes whose wall-clock moment (before the change) falls in this year.
    std::vector<TzChange> changes;
    // Two days' margin either side catches every change whose local moment falls in the year; the
    // check below keeps just those.
    const int64_t from = DaysFromCivil(year, 1, 1) * 86400 - 2 * 86400;
    const int64_t to = DaysFromCivil(year + 1, 1, 1) * 86400 + 2 * 86400;
    for (const auto& c : zone.ChangesBetween(from, to)) {
        // Changes that keep the offset (a new name or DST flag) are left out.
        if (c.before->utcOffset == c.after->utcOffset) continue;
        int64_t y;
        int m, d;
        CivilFromDays(FloorDiv(c.at + c.before->utcOffset, 86400), y, m, d);
        if (y == year) changes.push_back(c);
    }
    // Seasonal means exactly two changes swapping one pair of offsets; any other year is told as
    // one fixed bias with TIME_ZONE_ID_UNKNOWN.
    const bool seasonal = changes.size() == 2 &&
                          changes[0].before->utcOffset == changes[1].after->utcOffset &&
                          changes[0].after->utcOffset == changes[1].before->utcOffset;
    if (!seasonal) {
        info->Bias = -now.utcOffset / 60;
        CopyName(info->StandardName, now.abbrev);
        CopyName(info->DaylightName, now.abbrev);
        return TIME_ZONE_ID_UNKNOWN;
    }
    const TzChange& intoHigh =
        changes[0].after->utcOffset > changes[0].before->utcOffset ? changes[0] : changes[1];
    const TzChange& intoLow = &intoHigh == &changes[0] ? changes[1] : changes[0];
    const TzType& low = *intoHigh.before;
    const TzType& high = *intoHigh.after;
    info->Bias = -low.utcOffset / 60;
    info->StandardBias = 0;
    // Low -18000 s and high -14400 s give Bias 300 and DaylightBias -60.
    info->DaylightBias = -(high.utcOffset - low.utcOffset) / 60;
    CopyName(info->StandardName, low.abbrev);
    CopyName(info->DaylightName, high.abbrev);

    // The footer rule says it in the device's own words when it made both changes.
    const PosixTz* rule = zone.Footer();
    if (rule && intoHigh.fromFooter && intoLow.fromFooter) {
        // When the footer's daylight offset is the lower one, its End starts the high period and
        // its Start the low.
        const bool dstIsHigh = rule->Daylight().utcOffset > rule->Standard().utcOffset;
        const auto& highStart = dstIsHigh ? rule->Start() : rule->End();
        const auto& lowStart = dstIsHigh ? rule->End() : rule->Start();
        info->DaylightDate = UsableRuleDate(highStart) ? DayInMonthFromRule(highStart)
                                                       : DayInMonthFromWall(intoHigh.at + low.utcOffset);
        info->StandardDate = UsableRuleDate(lowStart) ? DayInMonthFromRule(lowStart)
                                                      : DayInMonthFromWall(intoLow.at + high.utcOffset);
    } else {
        info->DaylightDate = DayInMonthFromWall(intoHigh.at + low.utcOffset);
        info->StandardDate = DayInMonthFromWall(intoLow.at + high.utcOffset);
    }
    return now.utcOffset == high.utcOffset ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

} // namespace device

// ---- System calls ----

void GetSystemTime(LPSYSTEMTIME time) {
    if (!time) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    device::SystemTimeFromTicks(static_cast<int64_t>(device::CurrentUtcFileTime()), *time);
}

void GetLocalTime(LPSYSTEMTIME time) {
    if (!time) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    // LocalTicks clamps, so a local time near either end of the range never wraps.
    device::SystemTimeFromTicks(device::LocalTicks(static_cast<int64_t>(device::CurrentUtcFileTime())),
                                *time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime) {
    // The year range is what a FILETIME can hold; the day is checked against the month's real
    // length.
    if (!time || !fileTime || time->wYear < 1601 || time->wYear > 30827 || time->wMonth < 1 ||
        time->wMonth > 12 || time->wDay < 1 || time->wDay > device::DaysInMonth(time->wYear, time->wMonth) ||
        time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 || time->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t days =
        device::DaysFromCivil(time->wYear, time->wMonth, time->wDay) - device::DaysFromCivil(1601, 1, 1);
    const int64_t secs = days * 86400 + time->wHour * 3600 + time->wMinute * 60 + time->wSecond;
    device::SetFileTimeValue(*fileTime,
                             secs * device::kTicksPerSecond + time->wMilliseconds * int64_t(10000));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME time) {
    // A top bit set would be a negative tick count.
    if (!fileTime || !time || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    device::SystemTimeFromTicks(device::FileTimeValue(*fileTime), *time);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    if (!fileTime || !localFileTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    device::SetFileTimeValue(*localFileTime, device::LocalTicks(device::FileTimeValue(*fileTime)));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    if (!localFileTime || !fileTime || (localFileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t ticks = device::FileTimeValue(*localFileTime);
    // Whole seconds only; the sub-second ticks are added back after conversion.
    const int64_t wall = ticks / device::kTicksPerSecond - device::kSecondsFrom1601To1970;
    int64_t utc;
    if (!device::UtcFromWall(*device::DeviceZone(), wall, &utc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t result =
        (utc + device::kSecondsFrom1601To1970) * device::kTicksPerSecond + ticks % device::kTicksPerSecond;
    // A local time just after 1601 in a zone east of UTC maps before the FILETIME epoch.
    if (result < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    device::SetFileTimeValue(*fileTime, result);
    return TRUE;
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    return device::ZoneInformationAt(*device::DeviceZone(), device::DeviceTimeNow(), info);
}

BOOL SetTimeZoneInformation(const TIME_ZONE_INFORMATION* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Minutes west of UTC for each period.
    const int64_t stdWest = int64_t(info->Bias) + info->StandardBias;
    const int64_t dstWest = int64_t(info->Bias) + info->DaylightBias;
    // Without both dates the rule has no daylight part and the dates are not checked.
    const bool daylight = info->DaylightDate.wMonth != 0 && info->StandardDate.wMonth != 0;
    if (std::llabs(stdWest) > 24 * 60 || std::llabs(dstWest) > 24 * 60 ||
        (daylight &&
         (!device::ValidDayInMonth(info->DaylightDate) || !device::ValidDayInMonth(info->StandardDate)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Bias 300, StandardBias 0, DaylightBias -60 with the usual dates give
    // "<-05>5:00<-04>4:00,M3.2.0/2:00:00,M11.1.0/2:00:00", which LoadZoneNamed reads as a rule.
    std::string rule =
        device::PosixName(static_cast<int>(-stdWest)) + device::PosixOffset(static_cast<int>(stdWest));
    if (daylight) {
        rule += device::PosixName(static_cast<int>(-dstWest)) +
                device::PosixOffset(static_cast<int>(dstWest)) + "," + device::PosixDate(info->DaylightDate) +
                "," + device::PosixDate(info->StandardDate);
    }
    return device::SetDeviceZone(rule) ? TRUE : FALSE;
}
