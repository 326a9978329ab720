#include "clocks/ReminderNotifications.h"

#include "clocks/StoredCityIndexes.h"
#include "core/CityLists.h"
#include "core/CivilSystemTime.h"
#include "core/CityTime.h"
#include "platform/framework/CeDb.h"
#include "platform/framework/Time.h"
#include "platform/system/DeviceTime.h"

#include <cwctype>
#include <vector>

const LPCWSTR kReminderTitles[kReminderCount] = {L"Jorvana Reminder", L"Jorvana Reminder1", L"Jorvana Reminder2",
                                                 L"Jorvana Reminder3", L"Jorvana Reminder4"};

namespace {

// Every notification handle of the device, in the service's order.
std::vector<HANDLE> AllNotificationHandles() {
    DWORD count = 0;
    if (!::CeGetUserNotificationHandles(nullptr, 0, &count) && count == 0) return {};
    // A notification set between the two calls makes the second fail: ask again with more room.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<HANDLE> handles(count);
        DWORD needed = 0;
        if (::CeGetUserNotificationHandles(handles.data(), count, &needed)) {
            handles.resize(needed < count ? needed : count);
            return handles;
        }
        if (needed <= count) return {};
        count = needed;
    }
    return {};
}

// The dialog title (and, when asked, the dialog text) of a notification; false when it has no
// user part or cannot be read.
bool NotificationTitle(HANDLE handle, std::wstring& title, std::wstring* text = nullptr) {
    const device::NotificationCopy copy(handle);
    const CE_USER_NOTIFICATION* user = copy.User();
    if (!user || !user->pwszDialogTitle) return false;
    title = user->pwszDialogTitle;
    if (text) *text = user->pwszDialogText ? user->pwszDialogText : L"";
    return true;
}

bool IsCalendarDate(int day, int month, int year) {
    return year >= 1 && year <= 30827 && month >= 1 && month <= 12 && day >= 1 &&
           day <= dstmath::DaysInMonth(year, month);
}

// The part of text between separators (part 0 before the first sep, part 1 after it, ...),
// without the blanks around it.
CString TextPart(const CString& text, WCHAR sep, int part) {
    int start = 0;
    for (int i = 0; i < part; ++i) {
        int at = text.Find(sep, start);
        if (at < 0) return CString();
        start = at + 1;
    }
    int end = text.Find(sep, start);
    CString result = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
    result.TrimLeft();
    result.TrimRight();
    return result;
}

CString TwoDigits(int value) {
    CString text;
    text.Format(L"%02d", value);
    return text;
}

} // namespace

HANDLE FindReminderNotification(LPCWSTR title, CString* dialogText) {
    std::wstring wanted = title ? title : L"";
    std::wstring found, text;
    for (HANDLE handle : AllNotificationHandles()) {
        if (NotificationTitle(handle, found, dialogText ? &text : nullptr) && found == wanted) {
            if (dialogText) *dialogText = CString(text.c_str());
            return handle;
        }
    }
    return nullptr;
}

HANDLE FindArmedReminderNotification(LPCWSTR title, CString* dialogText) {
    HANDLE handle = FindReminderNotification(title, dialogText);
    return handle && !ReminderHasGoneOff(handle) ? handle : nullptr;
}

void FindReminderNotifications(HANDLE handles[kReminderCount]) {
    for (int k = 0; k < kReminderCount; ++k) handles[k] = nullptr;
    std::wstring found;
    for (HANDLE handle : AllNotificationHandles()) {
        if (!NotificationTitle(handle, found)) continue;
        for (int k = 0; k < kReminderCount; ++k) {
            if (found == kReminderTitles[k]) {
                if (!handles[k]) handles[k] = handle;
                break;
            }
        }
    }
}

bool ReminderHasGoneOff(HANDLE handle) {
    const device::NotificationCopy copy(handle);
    return copy.Header() && (copy.Header()->dwStatus & CNS_SIGNALLED);
}

bool IsReminderDigits(const CString& text) {
    if (text.IsEmpty() || text.GetLength() > 9) return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!std::iswdigit(static_cast<wint_t>(text[i]))) return false;
    return true;
}

int ParseLeadingInt(const CString& text) {
    int i = 0;
    const int n = text.GetLength();
    bool negative = false;
    if (i < n && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    long long value = 0;
    while (i < n && text[i] >= L'0' && text[i] <= L'9') {
        value = value * 10 + (text[i++] - L'0');
        if (value > 2147483647LL) value = 2147483647LL;
    }
    return static_cast<int>(negative ? -value : value);
}

namespace {

long long StartOfMinute(long long t) {
    return t - ((t % 60) + 60) % 60;
}

// The device's true instant now: its clock in UTC.
long long NowUtc() { return static_cast<long long>(device::DeviceTimeNow()); }

// The device's own local wall time (civil) at a UTC instant: the reading the notification
// service compares a start time with.
bool DeviceWallAt(long long utc, long long& wall) {
    struct tm fields {};
    if (!device::DeviceLocaltime(static_cast<time_t>(utc), &fields)) return false;
    wall = CivilTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                     fields.tm_sec);
    return true;
}

// The UTC instant of a reminder's time and date in its city, its next one when the city's clocks
// show it twice (the first of the two, or the second when the first is over); false when they do
// not exist.
bool ReminderUtc(CCitiesDb& db, DWORD city, int hour, int minute, int day, int month, int year, long long& utc) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || !IsCalendarDate(day, month, year)) return false;
    const int standard = ParseLeadingInt(db.GetUtcOffset(city));
    const DstRuleFields rule = CityDstRule(db, city);
    const time_t wall = CivilTime(year, month, day, hour, minute);
    const long long zone = OffsetMinutes(standard) * 60LL;
    const long long first = static_cast<long long>(WallToStandard(rule, wall)) - zone;
    const long long second = static_cast<long long>(WallToStandardLater(rule, wall)) - zone;
    const long long now = StartOfMinute(NowUtc());
    utc = first < now && second >= now ? second : first;
    return true;
}

// Whether a notification set for the device's reading of the instant goes off at it. The
// service takes only the reading: it goes off at once when the device's clock has passed it,
// and at its first showing when the clock goes back (by half an hour, one or two hours) between
// now and the instant and so shows it twice.
bool DeviceRaisesAt(long long utc) {
    long long wall = 0, wallNow = 0;
    if (!DeviceWallAt(utc, wall) || !DeviceWallAt(NowUtc(), wallNow)) return false;
    if (wall < StartOfMinute(wallNow)) return false;
    const long long now = StartOfMinute(NowUtc());
    for (const long long back : {30LL, 60LL, 120LL}) {
        long long earlierWall = 0;
        const long long earlier = utc - back * 60;
        if (earlier >= now && DeviceWallAt(earlier, earlierWall) && earlierWall == wall) return false;
    }
    return true;
}

} // namespace

bool ReminderDueTime(CCitiesDb& db, DWORD city, int hour, int minute, int day, int month, int year,
                     SYSTEMTIME& instant) {
    long long utc = 0, wall = 0;
    if (!ReminderUtc(db, city, hour, minute, day, month, year, utc) || !DeviceWallAt(utc, wall)) return false;
    // The service takes the minute: seconds 0.
    return CivilToSystemTime(StartOfMinute(wall), instant);
}

SYSTEMTIME CityDateNow(CCitiesDb& db, DWORD city) {
    const int standard = OffsetMinutes(ParseLeadingInt(db.GetUtcOffset(city)));
    const long long wall = dstmath::WallAt(CityDstRule(db, city), standard, NowUtc());
    SYSTEMTIME date{};
    CivilToSystemTime(wall - ((wall % 86400) + 86400) % 86400, date);
    return date;
}

CString ReminderFirstLine(const CString& cityName, const CString& hoursText, const CString& minutesText, int day,
                          int month, int year) {
    CString line;
    line.Format(L"%s:  %sh%s, %d/%d/%d   ", static_cast<LPCWSTR>(cityName), static_cast<LPCWSTR>(hoursText),
                static_cast<LPCWSTR>(minutesText), day, month, year);
    return line;
}

CString ReminderDialogText(const CString& firstLine, const CString& description) {
    CString text = firstLine + L"\n\n\n" + description;
    if (text.GetLength() > static_cast<int>(kReminderTextCapacity - 1)) text = text.Left(kReminderTextCapacity - 1);
    return text;
}

bool ParseReminderTime(const CString& time, int& hour, int& minute, CString* hoursText, CString* minutesText) {
    if (time.Find(L':') < 0) return false;
    CString h = TextPart(time, L':', 0);
    CString m = TextPart(time, L':', 1);
    if (!IsReminderDigits(h) || !IsReminderDigits(m)) return false;
    hour = ParseLeadingInt(h);
    minute = ParseLeadingInt(m);
    if (hoursText) *hoursText = TwoDigits(hour);
    if (minutesText) *minutesText = TwoDigits(minute);
    return true;
}

bool ParseReminderDate(const CString& date, int& day, int& month, int& year) {
    CString d = TextPart(date, L'/', 0);
    CString m = TextPart(date, L'/', 1);
    CString y = TextPart(date, L'/', 2);
    if (!IsReminderDigits(d) || !IsReminderDigits(m) || !IsReminderDigits(y)) return false;
    day = ParseLeadingInt(d);
    month = ParseLeadingInt(m);
    year = ParseLeadingInt(y);
    return true;
}

namespace {

// The city as a reminder names it: as the city lists do (with its country where another city has
// its name); a city the store cannot give has no name.
CString ReminderCityName(CCitiesDb& db, DWORD city) {
    return db.GetName(city).IsEmpty() ? CString() : CityListLabel(db, city);
}

// Sets reminder n's notification; without an existing one, registers a new one only when asked.
// A start time given (start) takes the place of the instant of its texts.
bool SetReminder(CCitiesDb& db, int n, DWORD city, const CString& time, const CString& date,
                 const CString& description, bool registerNew, const SYSTEMTIME* start = nullptr) {
    if (n < 0 || n >= kReminderCount) return false;
    // A move takes only a reminder still to go off; a new setting replaces whatever is there.
    HANDLE existing = registerNew ? FindReminderNotification(kReminderTitles[n])
                                  : FindArmedReminderNotification(kReminderTitles[n]);
    if (!existing && !registerNew) return false;
    int hour = 0, minute = 0, day = 0, month = 0, year = 0;
    CString hoursText, minutesText;
    if (!ParseReminderTime(time, hour, minute, &hoursText, &minutesText) || !ParseReminderDate(date, day, month, year))
        return false;
    SYSTEMTIME due{};
    if (!ReminderDueTime(db, city, hour, minute, day, month, year, due)) return false;

    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = 52;
    trigger.dwType = CNT_TIME;
    trigger.stStartTime = start ? *start : due;
    ::GetLocalTime(&trigger.stEndTime);

    std::wstring title = kReminderTitles[n];
    const CString firstLine = ReminderFirstLine(ReminderCityName(db, city), hoursText, minutesText, day, month, year);
    CString text = ReminderDialogText(firstLine, description);
    std::wstring body(static_cast<LPCWSTR>(text));
    CE_USER_NOTIFICATION user{};
    user.ActionFlags = kReminderActionFlags;
    user.pwszDialogTitle = title.data();
    user.pwszDialogText = body.data();

    return ::CeSetUserNotificationEx(existing, &trigger, &user) != nullptr;
}

bool SameMinute(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute;
}

} // namespace

bool ScheduleReminder(CCitiesDb& db, int n, DWORD city, const CString& time, const CString& date,
                      const CString& description) {
    return SetReminder(db, n, city, time, date, description, true);
}

bool MoveReminder(CCitiesDb& db, int n, DWORD city, const CString& time, const CString& date,
                  const CString& description) {
    return SetReminder(db, n, city, time, date, description, false);
}

ReminderTiming ReminderTimingOf(CCitiesDb& db, DWORD city, const CString& time, const CString& date) {
    int hour = 0, minute = 0, day = 0, month = 0, year = 0;
    if (!ParseReminderTime(time, hour, minute) || !ParseReminderDate(date, day, month, year))
        return ReminderTiming::Due;
    long long due = 0;
    if (!ReminderUtc(db, city, hour, minute, day, month, year, due)) return ReminderTiming::Due;
    // An earlier minute than the current one: the current minute itself still goes off.
    if (due < StartOfMinute(NowUtc())) return ReminderTiming::Past;
    return DeviceRaisesAt(due) ? ReminderTiming::Due : ReminderTiming::RepeatedReading;
}

bool ReminderIsPast(CCitiesDb& db, DWORD city, const CString& time, const CString& date) {
    return ReminderTimingOf(db, city, time, date) == ReminderTiming::Past;
}

CString ReminderTextCity(const CString& dialogText) {
    const int colon = dialogText.Find(L':');
    return colon >= 0 ? dialogText.Left(colon) : dialogText;
}

CString ReminderTextWithCity(const CString& dialogText, const CString& city) {
    return city + dialogText.Mid(ReminderTextCity(dialogText).GetLength());
}

bool ReminderNamesCity(CCitiesDb& db, DWORD city, const CString& dialogText) {
    const CString named = ReminderTextCity(dialogText);
    return named == ReminderCityName(db, city) || named == db.GetName(city);
}

bool RenameReminderCity(int n, const CString& cityName) {
    if (n < 0 || n >= kReminderCount) return false;
    HANDLE handle = FindArmedReminderNotification(kReminderTitles[n]);
    if (!handle) return false;
    const device::NotificationCopy armed(handle);
    const CE_NOTIFICATION_INFO_HEADER* header = armed.Header();
    if (!header || !header->pcent || !armed.User()) return false;
    CE_NOTIFICATION_TRIGGER trigger = *header->pcent;
    CE_USER_NOTIFICATION user = *armed.User();
    const CString text = user.pwszDialogText ? CString(user.pwszDialogText) : CString();
    CString renamed = ReminderTextWithCity(text, cityName);
    if (renamed.GetLength() > static_cast<int>(kReminderTextCapacity - 1)) renamed = renamed.Left(kReminderTextCapacity - 1);
    std::wstring body(static_cast<LPCWSTR>(renamed));
    std::wstring title = kReminderTitles[n];
    user.pwszDialogTitle = title.data();
    user.pwszDialogText = body.data();
    return ::CeSetUserNotificationEx(handle, &trigger, &user) != nullptr;
}

StoredReminderTexts ReadStoredReminder(CRegistryKey& reg, int n) {
    static const LPCWSTR kStems[3] = {L"clock", L"date", L"desc"};
    CString texts[3];
    for (int stem = 0; stem < 3; ++stem) {
        CString name = kStems[stem];
        if (n > 0) name.AppendFormat(L"%d", n);
        texts[stem] = reg.ReadString(HKEY_LOCAL_MACHINE, kRemindersKey, name);
    }
    return {texts[0], texts[1], texts[2]};
}

void ClearReminder(int n) {
    if (n < 0 || n >= kReminderCount) return;
    if (HANDLE handle = FindReminderNotification(kReminderTitles[n])) ::CeClearUserNotification(handle);
}

ReminderRearming RefreshArmedReminders(CCitiesDb& db, CRegistryKey& reg) {
    ReminderRearming result;
    HANDLE handles[kReminderCount];
    FindReminderNotifications(handles);
    bool any = false;
    for (HANDLE handle : handles) any = any || handle;
    if (!any) return result;
    int32_t cities[kClockCount] = {};
    ReadClockCityIndexes(reg, cities);

    // What each reminder still to go off becomes, worked out before anything is written.
    struct Move {
        int n;
        DWORD city;
        CString texts[3];
        bool raiseNow;
    };
    std::vector<Move> moves;
    for (int n = 0; n < kReminderCount; ++n) {
        if (!handles[n]) continue;
        const device::NotificationCopy armed(handles[n]);
        const CE_NOTIFICATION_INFO_HEADER* header = armed.Header();
        if (!header || !header->pcent || !armed.User() || (header->dwStatus & CNS_SIGNALLED)) continue;
        // A reminder the user chose not to move when its clock took another city is still its
        // first city's, which its text names: the clock's city does not tell its zone then.
        const DWORD city = static_cast<DWORD>(cities[n]);
        const WCHAR* shown = armed.User()->pwszDialogText;
        if (!ReminderNamesCity(db, city, shown ? CString(shown) : CString())) continue;
        const StoredReminderTexts stored = ReadStoredReminder(reg, n);
        Move move{n, city, {stored.time, stored.date, stored.description}, false};
        int hour = 0, minute = 0, day = 0, month = 0, year = 0;
        SYSTEMTIME due{};
        if (!ParseReminderTime(move.texts[0], hour, minute) || !ParseReminderDate(move.texts[1], day, month, year) ||
            !ReminderDueTime(db, city, hour, minute, day, month, year, due))
            continue;
        if (SameMinute(header->pcent->stStartTime, due)) continue;
        const ReminderTiming timing = ReminderTimingOf(db, city, move.texts[0], move.texts[1]);
        if (timing == ReminderTiming::RepeatedReading) continue;
        move.raiseNow = timing == ReminderTiming::Past;
        moves.push_back(move);
    }
    if (moves.empty()) return result;

    // All the moves in one transaction of the device's store: all land, or none does and every
    // reminder keeps its old instant.
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    now.wMilliseconds = 0;
    CStorageWriteWatch watch;
    const BOOL committed = CCeDBDatabase::AllOrNothing([&] {
        for (const Move& move : moves)
            if (!SetReminder(db, move.n, move.city, move.texts[0], move.texts[1], move.texts[2], false,
                             move.raiseNow ? &now : nullptr))
                return false;
        return true;
    });
    if (!committed) {
        result.failed = true;
        result.cause = watch.Faulted() ? LastStorageCause() : StorageCause::ReadOnly;
        return result;
    }
    result.moved = static_cast<int>(moves.size());
    for (const Move& move : moves) result.raised += move.raiseNow ? 1 : 0;
    return result;
}
