/*
 * Exercises the device's user-notification store through the CE calls the program uses: setting,
 * fetching, listing, replacing and clearing notifications, together with the device calls that
 * find and take those that are due. The helpers build a reminder the way the program does, read
 * the packed buffer that CeGetUserNotification fills and check that its pointers lie inside that
 * buffer. A notification becomes due when its start time, as ticks, is at or before the given
 * time. Taking due notifications marks them signalled, so each is taken once, even by two
 * processes racing for them. After the device's zone changes, a notification stays due at the
 * instant it was set for, until it is set again.
 */
#include "platform/system/Notifications.h"
#include "platform/system/DeviceTime.h"
#include "support/FreshDevice.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using NotificationTest = testsupport::FreshDevice;

namespace {

// Builds a SYSTEMTIME from wall-clock fields; seconds stay zero, and the day of week and
// milliseconds are stored as given without being checked against the date.
SYSTEMTIME Local(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD dow = 1, WORD ms = 0) {
    SYSTEMTIME st = {};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    st.wDayOfWeek = dow;
    st.wMilliseconds = ms;
    return st;
}

// Converts through SystemTimeTicks and fails the test on a date it refuses, returning 0 then;
// ticks are 100 ns units from 1601-01-01, as TicksFollowTheCalendar shows.
uint64_t Ticks(const SYSTEMTIME& st) {
    uint64_t t = 0;
    EXPECT_TRUE(device::SystemTimeTicks(st, t));
    return t;
}

// A reminder as the program builds it: a time trigger and a dialog with LED, vibration, repeat.
struct Reminder {
    CE_NOTIFICATION_TRIGGER trigger{};
    CE_USER_NOTIFICATION user{};
    // The user struct's dialog pointers point into these strings, so they hold only while this
    // Reminder lives and is not copied or moved.
    std::wstring title;
    std::wstring text;
    Reminder(const wchar_t* t, const SYSTEMTIME& start,
             const wchar_t* body = L"Tokyo:  09h00, 10/5/2010   \n\n\nCall")
        : title(t), text(body) {
        trigger.dwSize = sizeof(CE_NOTIFICATION_TRIGGER);
        trigger.dwType = CNT_TIME;
        trigger.stStartTime = start;
        // A fixed end time, different from every start time used, so that the first test can tell
        // the two fields apart when they come back.
        trigger.stEndTime = Local(2010, 5, 1, 8, 0, 6, 250);
        user.ActionFlags = PUN_LED | PUN_VIBRATE | PUN_DIALOG | PUN_REPEAT;
        user.pwszDialogTitle = title.data();
        user.pwszDialogText = text.data();
    }
    // With no handle this adds a new notification; with a handle it replaces that notification and
    // returns the same handle. It returns null when the input is refused.
    HANDLE Set(HANDLE existing = nullptr) { return CeSetUserNotificationEx(existing, &trigger, &user); }
};

// Asks for the count with no buffer first, then fills a vector of that size; with no notifications
// the second call is skipped.
std::vector<HANDLE> Handles() {
    DWORD n = 0;
    CeGetUserNotificationHandles(nullptr, 0, &n);
    std::vector<HANDLE> hs(n);
    if (n) {
        EXPECT_TRUE(CeGetUserNotificationHandles(hs.data(), n, &n));
    }
    return hs;
}

// The notification laid out as CeGetUserNotification gives it.
std::vector<BYTE> Fetch(HANDLE h) {
    // The size query must fail with ERROR_INSUFFICIENT_BUFFER and report the size needed; only
    // then is a buffer of that size filled.
    DWORD need = 0;
    EXPECT_FALSE(CeGetUserNotification(h, 0, &need, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(need);
    EXPECT_TRUE(CeGetUserNotification(h, need, &need, buffer.data()));
    return buffer;
}

// The buffer begins with the header, and its trigger and user pointers point further into the same
// buffer.
const CE_NOTIFICATION_INFO_HEADER& Header(const std::vector<BYTE>& b) {
    return *reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(b.data());
}

bool Inside(const std::vector<BYTE>& b, const void* p) {
    auto q = static_cast<const BYTE*>(p);
    return q >= b.data() && q < b.data() + b.size();
}

// Compares every byte, so day of week, seconds and milliseconds must also come back unchanged (123
// ms in the first test).
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

} // namespace

TEST_F(NotificationTest, EveryFieldComesBackAsSet) {
    Reminder r(L"Jorvana Reminder1", Local(2010, 5, 10, 1, 0, 1, 123));
    std::wstring app = L"\\Windows\\clock.exe", args = L"-alarm", sound = L"\\Windows\\Alarm1.wav";
    r.trigger.lpszApplication = app.data();
    r.trigger.lpszArguments = args.data();
    r.trigger.dwEvent = 0;
    r.user.ActionFlags |= PUN_SOUND;
    r.user.pwszSound = sound.data();
    r.user.nMaxSound = 260;
    r.user.dwReserved = 7;
    HANDLE h = r.Set();
    ASSERT_NE(h, nullptr);

    auto b = Fetch(h);
    const auto& head = Header(b);
    EXPECT_EQ(head.hNotification, h);
    EXPECT_EQ(head.dwStatus, 0u);
    ASSERT_TRUE(Inside(b, head.pcent));
    ASSERT_TRUE(Inside(b, head.pceun));
    const auto& t = *head.pcent;
    EXPECT_EQ(t.dwSize, sizeof(CE_NOTIFICATION_TRIGGER));
    EXPECT_EQ(t.dwType, static_cast<DWORD>(CNT_TIME));
    EXPECT_TRUE(SameTime(t.stStartTime, r.trigger.stStartTime));
    EXPECT_TRUE(SameTime(t.stEndTime, r.trigger.stEndTime));
    ASSERT_TRUE(Inside(b, t.lpszApplication));
    EXPECT_STREQ(t.lpszApplication, app.c_str());
    EXPECT_STREQ(t.lpszArguments, args.c_str());
    const auto& u = *head.pceun;
    EXPECT_EQ(u.ActionFlags, static_cast<DWORD>(PUN_LED | PUN_VIBRATE | PUN_DIALOG | PUN_SOUND | PUN_REPEAT));
    ASSERT_TRUE(Inside(b, u.pwszDialogTitle));
    EXPECT_STREQ(u.pwszDialogTitle, L"Jorvana Reminder1");
    EXPECT_STREQ(u.pwszDialogText, r.text.c_str());
    EXPECT_STREQ(u.pwszSound, sound.c_str());
    EXPECT_EQ(u.nMaxSound, 260u);
    EXPECT_EQ(u.dwReserved, 7u);

    // Null texts stay null; the device's own trigger size is accepted too.
    Reminder bare(L"Jorvana Reminder", Local(2010, 5, 10, 9, 0));
    bare.trigger.dwSize = 52;
    bare.user.pwszDialogText = nullptr;
    HANDLE h2 = bare.Set();
    ASSERT_NE(h2, nullptr);
    auto b2 = Fetch(h2);
    EXPECT_EQ(Header(b2).pcent->dwSize, 52u);
    EXPECT_EQ(Header(b2).pcent->lpszApplication, nullptr);
    EXPECT_EQ(Header(b2).pceun->pwszDialogText, nullptr);
    EXPECT_EQ(Header(b2).pceun->pwszSound, nullptr);
}

// The empty store succeeds and reports 0; after two are set, the size query fails and reports 2.
TEST_F(NotificationTest, HandlesListEveryNotificationOldestFirst) {
    DWORD n = 99;
    EXPECT_TRUE(CeGetUserNotificationHandles(nullptr, 0, &n)) << "no notifications: nothing to copy";
    EXPECT_EQ(n, 0u);
    HANDLE a = Reminder(L"Jorvana Reminder", Local(2010, 1, 1, 0, 0)).Set();
    HANDLE b = Reminder(L"Jorvana Reminder2", Local(2009, 1, 1, 0, 0)).Set();
    EXPECT_FALSE(CeGetUserNotificationHandles(nullptr, 0, &n));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(n, 2u);
    HANDLE one[1] = {};
    EXPECT_FALSE(CeGetUserNotificationHandles(one, 1, &n));
    EXPECT_EQ(one[0], nullptr) << "nothing copied into a short array";
    // The order is the order of setting: a was set first even though its start (2010) is later
    // than b's (2009).
    EXPECT_EQ(Handles(), (std::vector<HANDLE>{a, b}));
    // A call with no place for the count is refused.
    EXPECT_FALSE(CeGetUserNotificationHandles(one, 1, nullptr));
}

TEST_F(NotificationTest, ReplacingByHandleKeepsTheHandleAndChangesEverything) {
    Reminder first(L"Jorvana Reminder3", Local(2010, 5, 10, 9, 0));
    HANDLE h = first.Set();
    ASSERT_NE(h, nullptr);
    HANDLE other = Reminder(L"Jorvana Reminder4", Local(2010, 6, 1, 9, 0)).Set();
    // Taking h first makes it signalled, so the replacement below can be seen to reset its status.
    ASSERT_EQ(device::TakeDueNotifications(Local(2010, 5, 10, 9, 0)), std::vector<HANDLE>{h});

    Reminder moved(L"Jorvana Reminder3", Local(2010, 5, 11, 1, 30), L"moved");
    moved.user.ActionFlags = PUN_DIALOG;
    EXPECT_EQ(moved.Set(h), h);
    EXPECT_EQ(Handles().size(), 2u);
    auto b = Fetch(h);
    EXPECT_TRUE(SameTime(Header(b).pcent->stStartTime, moved.trigger.stStartTime));
    EXPECT_STREQ(Header(b).pceun->pwszDialogText, L"moved");
    EXPECT_EQ(Header(b).pceun->ActionFlags, static_cast<DWORD>(PUN_DIALOG));
    EXPECT_EQ(Header(b).dwStatus, 0u) << "a new time makes it due again";
    auto untouched = Fetch(other);
    EXPECT_STREQ(Header(untouched).pceun->pwszDialogTitle, L"Jorvana Reminder4");

    EXPECT_TRUE(CeClearUserNotification(h));
    // Once cleared, the handle is unknown, so replacing by it fails instead of adding a
    // notification.
    EXPECT_EQ(moved.Set(h), nullptr) << "a cleared handle cannot be replaced";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(Handles(), std::vector<HANDLE>{other});
}

TEST_F(NotificationTest, ClearRemovesOnlyThatNotification) {
    HANDLE a = Reminder(L"Jorvana Reminder", Local(2010, 1, 1, 0, 0)).Set();
    HANDLE b = Reminder(L"Jorvana Reminder", Local(2010, 1, 2, 0, 0)).Set();
    EXPECT_TRUE(CeClearUserNotification(a));
    EXPECT_FALSE(CeClearUserNotification(a));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(Handles(), std::vector<HANDLE>{b});
    DWORD need = 0;
    EXPECT_FALSE(CeGetUserNotification(a, 0, &need, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(NotificationTest, BadInputIsRefusedWithTheDevicesErrors) {
    Reminder r(L"t", Local(2010, 2, 29, 9, 0)); // 2010 is no leap year
    EXPECT_EQ(r.Set(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Hour 24 is out of range even on a valid leap day; the trigger sizes accepted are the full
    // struct and the 52 of the first test, and 12 is refused.
    r.trigger.stStartTime = Local(2012, 2, 29, 24, 0);
    EXPECT_EQ(r.Set(), nullptr);
    r.trigger.stStartTime = Local(2012, 2, 29, 23, 59);
    r.trigger.dwSize = 12;
    EXPECT_EQ(r.Set(), nullptr);
    r.trigger.dwSize = sizeof(CE_NOTIFICATION_TRIGGER);
    r.trigger.dwType = CNT_PERIOD;
    EXPECT_EQ(r.Set(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    r.trigger.dwType = CNT_TIME;
    r.user.ActionFlags = 0x100;
    EXPECT_EQ(r.Set(), nullptr);
    r.user.ActionFlags = PUN_DIALOG;
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, nullptr, &r.user), nullptr);
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, &r.trigger, nullptr), nullptr) << "nothing to do";
    // A dialog text one character longer than kMaxNotificationText is refused.
    std::wstring huge(kMaxNotificationText + 1, L'x');
    r.user.pwszDialogText = huge.data();
    EXPECT_EQ(r.Set(), nullptr);
    EXPECT_EQ(Handles().size(), 0u) << "no refused notification was kept";

    r.user.pwszDialogText = nullptr;
    EXPECT_EQ(r.Set(reinterpret_cast<HANDLE>(0x1234)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CeClearUserNotification(nullptr));
    HANDLE h = r.Set();
    ASSERT_NE(h, nullptr);
    DWORD need = 0;
    EXPECT_FALSE(CeGetUserNotification(h, 0, &need, nullptr));
    // A buffer one byte short fails, and the call still reports the full size needed.
    std::vector<BYTE> small(need - 1);
    DWORD again = 0;
    EXPECT_FALSE(CeGetUserNotification(h, static_cast<UINT>(small.size()), &again, small.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(again, need);
}

TEST_F(NotificationTest, DueQueryComparesLocalStartTimesAndTakesEachOnce) {
    HANDLE early = Reminder(L"a", Local(2010, 5, 10, 8, 59)).Set();
    HANDLE exact = Reminder(L"b", Local(2010, 5, 10, 9, 0)).Set();
    HANDLE later = Reminder(L"c", Local(2010, 5, 10, 9, 1)).Set();
    ASSERT_TRUE(early && exact && later);
    SYSTEMTIME now = Local(2010, 5, 10, 9, 0);
    // At 09:00, early (08:59) and exact (09:00) are due and later (09:01) is not; DueNotifications
    // only reports them, while TakeDueNotifications also marks them signalled.
    EXPECT_EQ(device::DueNotifications(Ticks(now)), (std::vector<HANDLE>{early, exact}));
    EXPECT_EQ(device::TakeDueNotifications(now), (std::vector<HANDLE>{early, exact}));
    EXPECT_TRUE(device::TakeDueNotifications(now).empty()) << "already raised";
    EXPECT_EQ(Header(Fetch(early)).dwStatus, static_cast<DWORD>(CNS_SIGNALLED));
    EXPECT_EQ(Handles().size(), 3u) << "raised notifications stay until cleared";

    // Marking works once; after that, later is never taken, even a year on.
    EXPECT_TRUE(device::MarkNotificationRaised(later));
    EXPECT_FALSE(device::MarkNotificationRaised(later));
    EXPECT_TRUE(device::TakeDueNotifications(Local(2011, 1, 1, 0, 0)).empty());
    // Month 13 is no valid time: the call gives an empty list instead of failing the test.
    EXPECT_TRUE(device::TakeDueNotifications(Local(2011, 13, 1, 0, 0)).empty());
}

// Set at 08:00 in New York (13:00 UTC), then the device's zone moves to Tokyo, where 08:00 has
// already passed: nothing is due before 13:00 UTC (22:00 there), or before it is set again.
TEST_F(NotificationTest, AZoneMovedEastRaisesNothingBeforeTheInstantItWasSetFor) {
    ASSERT_TRUE(device::SetDeviceZone("America/New_York"));
    HANDLE h = Reminder(L"a", Local(2026, 12, 13, 8, 0)).Set();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(device::SetDeviceZone("Asia/Tokyo"));
    const SYSTEMTIME before = Local(2026, 12, 13, 21, 59);
    EXPECT_TRUE(device::DueNotifications(Ticks(before)).empty());
    EXPECT_TRUE(device::TakeDueNotifications(before).empty());
    EXPECT_EQ(device::TakeDueNotifications(Local(2026, 12, 13, 22, 0)), std::vector<HANDLE>{h});

    // Set again in the new zone, the local time alone tells.
    ASSERT_EQ(Reminder(L"a", Local(2026, 12, 13, 21, 0)).Set(h), h);
    // Set again to 21:00 Tokyo time, which is before 21:59, so it is due once more even though the
    // earlier take signalled it.
    EXPECT_EQ(device::TakeDueNotifications(before), std::vector<HANDLE>{h});
}

// Set at 08:00 in Tokyo (23:00 UTC the day before), then the device's zone moves to New York,
// where 08:00 is still 14 hours off: due at 23:00 UTC (18:00 there), not at New York's 08:00.
TEST_F(NotificationTest, AZoneMovedWestRaisesAtTheInstantItWasSetFor) {
    ASSERT_TRUE(device::SetDeviceZone("Asia/Tokyo"));
    HANDLE h = Reminder(L"a", Local(2026, 12, 13, 8, 0)).Set();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(device::SetDeviceZone("America/New_York"));
    // 08:00 Tokyo (UTC+9) on the 13th is 23:00 UTC on the 12th, which is 18:00 in New York
    // (UTC-5); one minute earlier nothing is due.
    EXPECT_TRUE(device::TakeDueNotifications(Local(2026, 12, 12, 17, 59)).empty());
    EXPECT_EQ(device::DueNotifications(Ticks(Local(2026, 12, 12, 18, 0))), std::vector<HANDLE>{h});
    EXPECT_EQ(device::TakeDueNotifications(Local(2026, 12, 12, 18, 0)), std::vector<HANDLE>{h});
    // Already taken at 18:00, so New York's 08:00 on the 13th brings nothing more.
    EXPECT_TRUE(device::TakeDueNotifications(Local(2026, 12, 13, 8, 0)).empty());
}

TEST_F(NotificationTest, TicksFollowTheCalendar) {
    // 1601-01-01 is tick 0; 2000-03-01 follows 2000-02-29.
    EXPECT_EQ(Ticks(Local(1601, 1, 1, 0, 0)), 0u);
    // 2000 is a leap year, so 28 February to 1 March spans two days of 864000000000 ticks each
    // (86400 s × 10^7).
    EXPECT_EQ(Ticks(Local(2000, 3, 1, 0, 0)) - Ticks(Local(2000, 2, 28, 0, 0)), 2 * 864000000000ull);
    // Crossing the year end by one minute gives 60 × 10^7 ticks.
    EXPECT_EQ(Ticks(Local(2001, 1, 1, 0, 0)) - Ticks(Local(2000, 12, 31, 23, 59)), 600000000ull);
    // 1970-01-01 is 11644473600 seconds after 1601-01-01.
    EXPECT_EQ(Ticks(Local(1970, 1, 1, 0, 0)), 116444736000000000ull);
    uint64_t t = 0;
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 does.
    EXPECT_FALSE(device::SystemTimeTicks(Local(1900, 2, 29, 0, 0), t));
    EXPECT_TRUE(device::SystemTimeTicks(Local(2000, 2, 29, 0, 0), t));
}

TEST_F(NotificationTest, TwoRacingProcessesRaiseEachDueNotificationOnce) {
    constexpr int kCount = 40;
    std::vector<HANDLE> all;
    for (int i = 0; i < kCount; ++i) {
        // Starts at 09:00, 09:01 up to 09:39, one per minute.
        HANDLE h = Reminder(L"race", Local(2010, 5, 10, 9, static_cast<WORD>(i))).Set();
        ASSERT_NE(h, nullptr);
        all.push_back(h);
    }
    // Each child takes what is due, step by step, and writes what it took to a pipe.
    int fds[2][2];
    pid_t pids[2];
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(pipe(fds[c]), 0);
        pids[c] = fork();
        ASSERT_GE(pids[c], 0);
        if (pids[c] == 0) {
            close(fds[c][0]);
            // Minutes 0 to 40 cover every start time, so between them the two children take all
            // 40.
            for (int minute = 0; minute <= kCount; ++minute) {
                for (HANDLE h :
                     device::TakeDueNotifications(Local(2010, 5, 10, 9, static_cast<WORD>(minute)))) {
                    auto v = reinterpret_cast<uintptr_t>(h);
                    // Each handle is sent as its raw pointer value; a short write ends the child
                    // with status 2, which fails the exit check below.
                    if (write(fds[c][1], &v, sizeof(v)) != static_cast<ssize_t>(sizeof(v))) _exit(2);
                }
            }
            // _exit skips atexit handlers and static destructors, so the forked child does not run
            // the parent's test-framework cleanup.
            _exit(0);
        }
        // The parent closes its copy of the write end, so that the read below sees end of file
        // once the child exits.
        close(fds[c][1]);
    }
    std::multiset<uintptr_t> taken;
    for (int c = 0; c < 2; ++c) {
        uintptr_t v;
        // Each pipe is read until end of file before the child is awaited.
        while (read(fds[c][0], &v, sizeof(v)) == static_cast<ssize_t>(sizeof(v)))
            taken.insert(v);
        close(fds[c][0]);
        int status = 0;
        ASSERT_EQ(waitpid(pids[c], &status, 0), pids[c]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A multiset keeps duplicates, so a handle taken by both children would give a count of 2 and
    // an overall size above 40.
    EXPECT_EQ(taken.size(), static_cast<size_t>(kCount)) << "every notification raised exactly once";
    for (HANDLE h : all)
        EXPECT_EQ(taken.count(reinterpret_cast<uintptr_t>(h)), 1u);
}
