/*
 * Parses city daylight-saving rule texts and wraps the dstmath calculations in the time_t and
 * CString types the clock code uses. A rule is read into DstRuleFields, then linked to the store's
 * schedules and, when the store has a follow list, to a followed zone; windows and inside/outside
 * states are then asked of dstmath at civil or wall instants. The home clock comes from the
 * registry: ReadHomeClock reads the city index and the device-zone flag, HomeClockOf builds the
 * zone from the city's offset and rule, and UseHomeClock installs that zone and fills the
 * reference offset.
 */
#include "clocks/DstRule.h"

#include "core/CitiesDb.h"
#include "core/CityTime.h"
#include "core/HomeClock.h"
#include "core/RegistryKey.h"
#include "clocks/StoredCityIndexes.h"
#include "platform/system/DeviceTime.h"

#include <climits>

// Reads an optional sign and then digits, stopping at the first other character, so "530h" gives
// 530, while "", "+" and " 5" give 0; values beyond the int range are clamped to INT_MAX or
// INT_MIN.
int ReadLeadingInt(const CString& text) {
    LPCWSTR p = text;
    bool negative = false;
    if (*p == L'-' || *p == L'+') {
        negative = (*p == L'-');
        ++p;
    }
    long long value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + (*p - L'0');
        // Capping at INT_MAX + 1 keeps the long long from overflowing on long digit runs, and lets
        // "-2147483648" come out exactly as INT_MIN after negation.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

DstRuleFields ParseDstRule(const CString& rule, int ruleYear, const dstmath::ScheduleList* schedules) {
    DstRuleFields fields;
    fields.year = ruleYear;
    int colon = rule.Find(L':');
    CString first = colon < 0 ? rule : rule.Left(colon);
    // A first field of "0" means no daylight saving, and every other field keeps its default. An
    // empty rule is not "0", so it is read with hasDst set and every value 0.
    if (first == L"0") return fields;
    fields.hasDst = true;

    // Successive fields end at the next ":"; the fifth runs to the end of the text.
    int values[5] = {0, 0, 0, 0, 0};
    int begin = 0;
    for (int i = 0; i < 5 && begin <= rule.GetLength(); ++i) {
        int end = (i < 4) ? rule.Find(L':', begin) : -1;
        if (end < 0) end = rule.GetLength();
        values[i] = ReadLeadingInt(rule.Mid(begin, end - begin));
        // "1:10:2" gives shift 1, startDay 10 and startHour 2; endDay and endHour stay 0.
        if (end >= rule.GetLength()) break; // fewer than five fields: the rest read 0
        begin = end + 1;
    }
    fields.shift = values[0];
    fields.startDay = values[1];
    fields.startHour = values[2];
    fields.endDay = values[3];
    fields.endHour = values[4];
    if (schedules) dstmath::AttachSchedule(fields, *schedules);
    return fields;
}

DstRuleFields CityDstRule(CCitiesDb& cities, DWORD index) {
    const CString rule = cities.GetDstRule(index);
    DstRuleFields fields = ParseDstRule(rule, cities.GetRulesYear(), &cities.GetDstSchedules());
    // A city still as its list gives it reads its zone in the machine's tzdata.
    if (const dstmath::FollowList* list = cities.GetFollowList())
        dstmath::AttachFollowed(fields, list, cities.GetNameCountry(index).Str(), cities.GetUtcOffset(index).Str(),
                                rule.Str());
    return fields;
}

time_t CivilTime(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<time_t>(dstmath::Civil(year, month, day, hour, minute, second));
}

void CivilFields(time_t civil, int& year, int& month, int& day, int& hour, int& minute, int& second) {
    const dstmath::Fields f = dstmath::FieldsOf(static_cast<long long>(civil));
    year = static_cast<int>(f.year);
    month = f.month;
    day = f.day;
    hour = f.hour;
    minute = f.minute;
    second = f.second;
}

time_t LocalHourTime(int year, int month, int day, int hour) { return CivilTime(year, month, day, hour); }

DstWindow GetDstWindow(const DstRuleFields& rule, int year) {
    return dstmath::WindowOfYear(rule, year);
}

DstWindow GetDstWindowAt(const DstRuleFields& rule, time_t t) {
    return dstmath::WindowAt(rule, static_cast<long long>(t));
}

DstWindow GetDstWindowAt(const DstRuleFields& rule, int year, time_t t) {
    return dstmath::WindowAt(rule, year, static_cast<long long>(t));
}

int AddDstShift(int offset, int shift) {
    return dstmath::AddShift(offset, shift);
}

int OffsetMinutes(int offset) {
    return dstmath::OffsetMinutes(offset);
}

time_t CityStandardHour(int offset, int referenceHours, int referenceMinutes) {
    // The shift in seconds between the city's zone and the home reference: for example, if
    // OffsetMinutes gives 330 and the reference is 1h00, the shift is (330-60)*60 = 16200 seconds.
    const long long shift = (static_cast<long long>(OffsetMinutes(offset)) - (60LL * referenceHours + referenceMinutes)) * 60;
    const long long t = HomeWallNow() + shift;
    // Rounds down to the hour, with the extra +3600 keeping the rounding downward for negative
    // times as well.
    return static_cast<time_t>(t - (t % 3600 + 3600) % 3600);
}

bool WallTimeInsideWindowNow(const DstRuleFields& rule, int standardOffset) {
    const long long utc = static_cast<long long>(device::DeviceTimeNow());
    // Adding the standard offset turns the device's UTC into the city's standard time, which is
    // where the rule's state is judged.
    return dstmath::StateAt(rule, utc + OffsetMinutes(standardOffset) * 60LL).inside;
}

time_t WallToStandard(const DstRuleFields& rule, time_t wall) {
    return static_cast<time_t>(dstmath::WallToStandard(rule, wall));
}

time_t WallToStandardLater(const DstRuleFields& rule, time_t wall) {
    return static_cast<time_t>(dstmath::WallToStandardLater(rule, wall));
}

CString DstWindowDates(const DstWindow& window) {
    int year, month, day, hour, minute, second;
    CivilFields(static_cast<time_t>(window.start), year, month, day, hour, minute, second);
    CString text;
    // Day, month and year are written without zero padding, as "25/10/2026 -"; a window that never
    // ends stops after the dash.
    text.Format(L"%d/%d/%d -", day, month, year);
    if (dstmath::EndsNever(window)) return text;
    CivilFields(static_cast<time_t>(window.end), year, month, day, hour, minute, second);
    CString end;
    end.Format(L" %d/%d/%d", day, month, year);
    return text + end;
}

CString DstShiftText(const CString& rule, int shift) {
    const int colon = rule.Find(L':');
    const CString field = colon >= 0 ? rule.Left(colon) : rule;
    // Keeps the rule's own spelling of the shift, such as "+1", when its first field reads as the
    // same number; otherwise the plain decimal is returned.
    if (ReadLeadingInt(field) == shift) return field;
    CString text;
    text.Format(L"%d", shift);
    return text;
}

bool HomeCityReferenceNow(const DstRuleFields& rule, int standardOffset, int& hours, int& minutes) {
    // The home clock is the device's instant in the home city's zone: the state at that instant.
    const long long utc = static_cast<long long>(device::DeviceTimeNow());
    const dstmath::ClockState state = dstmath::StateAt(rule, utc + OffsetMinutes(standardOffset) * 60LL);
    // The reference is the offset in force: standard plus shift inside the window, standard
    // outside it, split into hours and minutes.
    SplitHhmmOffset(state.inside ? AddDstShift(standardOffset, state.shift) : standardOffset, hours, minutes);
    return state.inside;
}

HomeClockZone HomeClockOf(CCitiesDb& cities, DWORD city, bool deviceZone) {
    HomeClockZone zone;
    zone.deviceZone = deviceZone;
    // TrimLeft is needed because ReadLeadingInt reads a leading blank as 0.
    zone.standard = ReadLeadingInt(cities.GetUtcOffset(city).TrimLeft());
    // An unreadable record has no rule: no daylight saving.
    if (!cities.GetDstRule(city).IsEmpty()) zone.rule = CityDstRule(cities, city);
    return zone;
}

HomeClockZone ReadHomeClock(CCitiesDb& cities, CRegistryKey& registry) {
    const DWORD city = registry.ReadDword(HKEY_LOCAL_MACHINE, kClocksKey, L"clock");
    // Any nonzero "syncltz" value marks the home clock as following the device's zone.
    const bool deviceZone = registry.ReadDword(HKEY_LOCAL_MACHINE, kClocksKey, L"syncltz") != 0;
    return HomeClockOf(cities, city, deviceZone);
}

void UseHomeClock(const HomeClockZone& zone, int& referenceHours, int& referenceMinutes) {
    SetHomeClock(zone);
    // The zone is set first, then referenceHours and referenceMinutes are filled through
    // HomeReferenceNow.
    HomeReferenceNow(referenceHours, referenceMinutes);
}
