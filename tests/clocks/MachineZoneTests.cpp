// A home city in another zone than the machine's: the five clocks and the reminders' armed
// instants read the device's true instant, on devices in UTC, Tokyo and New York with home Paris,
// across Paris's changes and New York's own; with the device in Paris (the home city's zone) they
// read as they always did. Reminders set on the home city's machine are made right at the next
// start on a machine in another zone, once and all together, or not at all when the storage
// refuses.

#include "ClockDialogsTestSupport.h"
#include "ClocksPageSupport.h"

#include "clocks/ReminderNotifications.h"
#include "clocks/StoredCityIndexes.h"
#include "platform/system/DeviceRoot.h"
#include "platform/system/DeviceDb.h"
#include "support/FileSizeLimit.h"
#include "support/ZoneTime.h"

#include <sqlite3.h>

#include <chrono>

namespace {

using namespace clockstest;
using clocktests::AllNotifications;
using testsupport::kChangeInstants;
using testsupport::kMachineZones;
using testsupport::kParisClocks;
using testsupport::UtcOf;
using testsupport::WallInZone;

class MachineZoneTest : public ClocksPageTest {
protected:
    void SetUp() override {
        ClocksPageTest::SetUp();
        testsupport::CopyShippedCityList();
        m_cities.Open();
        for (int i = 0; i < kClockCount; ++i) {
            ASSERT_TRUE(m_cities.FindCity(kParisClocks[i].nameCountry));
            m_city[i] = m_cities.GetCurrentIndex();
        }
        WriteClockSettings(m_city[0], m_city[1], m_city[2], m_city[3], m_city[4]);
    }
    void TearDown() override {
        SetHomeClock(HomeClockZone{});
        ClocksPageTest::TearDown();
    }
    void StartPageOn(const char* zone) {
        DestroyPage();
        if (m_parent.m_hWnd) m_parent.DestroyWindow();
        ASSERT_TRUE(device::SetDeviceZone(zone));
        CreatePage();
    }
    // A reminder as the reminders form stores and arms it.
    void SetReminder(int n, LPCWSTR time, LPCWSTR date) {
        ASSERT_TRUE(clocktests::StoreReminder(m_cities, n, m_city[n], time, date, L"x"));
    }
    // The start times of reminders 0 and 1, as the device's notifications hold them.
    static std::vector<std::string> ArmedStarts() {
        std::vector<std::string> starts(2);
        for (const auto& v : AllNotifications())
            for (int n = 0; n < 2; ++n)
                if (v.title == kReminderTitles[n]) starts[n] = clocktests::Stamp(v.start);
        return starts;
    }
    CCitiesDb m_cities;
    DWORD m_city[kClockCount] = {};
};

TEST_F(MachineZoneTest, TheFiveClocksShowTzdataWhateverZoneTheMachineIsIn) {
    for (const char* machine : kMachineZones) {
        SCOPED_TRACE(machine);
        device::SetDeviceClock(kChangeInstants[0]);
        StartPageOn(machine);
        // The page as it ticks on through the instants: the texts of each tick.
        for (const char* instant : kChangeInstants) {
            SCOPED_TRACE(instant);
            device::SetDeviceClock(instant);
            m_page->SendMessage(WM_TIMER);
            for (int i = 0; i < kClockCount; ++i) {
                const struct tm wall = WallInZone(kParisClocks[i].zone, UtcOf(instant));
                EXPECT_EQ(std::wstring(m_page->m_timeText[i]), testsupport::TimeText(wall)) << i;
                EXPECT_EQ(std::wstring(m_page->m_dateText[i]), testsupport::DateText(wall, i == 0)) << i;
            }
        }
    }
}

TEST_F(MachineZoneTest, RemindersAreArmedForTheDeviceReadingOfTheirCitysInstant) {
    // A home reminder (Paris 14:30) and New York's (09:00) on each side of their changes and on
    // 13 December; set on 1 March.
    struct Case {
        int n, day, month, hour, minute;
    } const cases[] = {{0, 28, 3, 14, 30}, {0, 29, 3, 14, 30}, {0, 24, 10, 14, 30}, {0, 25, 10, 14, 30},
                       {0, 13, 12, 14, 30}, {1, 7, 3, 9, 0},    {1, 8, 3, 9, 0},     {1, 31, 10, 9, 0},
                       {1, 1, 11, 9, 0},    {1, 13, 12, 9, 0}};
    device::SetDeviceClock("2026-03-01T12:00:00Z");
    for (const char* machine : kMachineZones) {
        SCOPED_TRACE(machine);
        ASSERT_TRUE(device::SetDeviceZone(machine));
        for (const Case& c : cases) {
            CString time, date;
            time.Format(L"%02d:%02d", c.hour, c.minute);
            date.Format(L"%02d/%02d/2026", c.day, c.month);
            SetReminder(c.n, time, date);
            EXPECT_EQ(ArmedStarts()[c.n], testsupport::DeviceReadingOf(kParisClocks[c.n].zone, 2026, c.month,
                                                                       c.day, c.hour, c.minute))
                << time.Str().c_str() << " " << date.Str().c_str();
        }
    }
}

// Reminders set on the home city's machine (Paris), started again on a machine in UTC: the start
// sets them again, once.
class RearmingTest : public MachineZoneTest {
protected:
    void SetUp() override {
        MachineZoneTest::SetUp();
        device::SetDeviceClock("2026-12-01T12:00:00Z");
        ASSERT_TRUE(device::SetDeviceZone("Europe/Paris"));
        SetReminder(0, L"14:30", L"13/12/2026");
        SetReminder(1, L"09:00", L"13/12/2026");
        ASSERT_EQ(ArmedStarts(), kOnParis);
        ASSERT_TRUE(device::SetDeviceZone("Etc/UTC"));
    }
    const std::vector<std::string> kOnParis{"2026-12-13 14:30:00", "2026-12-13 15:00:00"};
    const std::vector<std::string> kOnUtc{"2026-12-13 13:30:00", "2026-12-13 14:00:00"};
};

TEST_F(RearmingTest, AReminderWhoseInstantIsOverIsRaisedAtOnceNeverArmedInThePast) {
    // Paris's 14:30 on 1 December, set on the Paris machine; the machine is in New York when the
    // program starts at 14:00 UTC: the instant (13:30 UTC) is over, the old reading (14:30 in
    // New York) still to come.
    ASSERT_TRUE(device::SetDeviceZone("Europe/Paris"));
    SetReminder(0, L"14:30", L"01/12/2026");
    ASSERT_TRUE(device::SetDeviceZone("America/New_York"));
    device::SetDeviceClock("2026-12-01T14:00:00Z");
    CRegistryKey reg;
    const ReminderRearming rearming = RefreshArmedReminders(m_cities, reg);
    EXPECT_EQ(rearming.moved, 2);
    EXPECT_EQ(rearming.raised, 1);
    EXPECT_EQ(ArmedStarts()[0], "2026-12-01 09:00:00"); // now, in New York: due at once
    EXPECT_EQ(ArmedStarts()[1], "2026-12-13 09:00:00");
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    EXPECT_EQ(device::TakeDueNotifications(now).size(), 1u);
}

TEST_F(RearmingTest, MovedAllTogetherOnceOrNotAtAllWithTheCauseWhenTheStorageRefuses) {
    using namespace std::chrono_literals;
    const auto usualWait = device::BusyStoreWait();
    device::SetBusyStoreWait(300ms);
    // Another connection to the device's store, as another program would hold it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(device::DatabaseFile().c_str(), &other), SQLITE_OK);
    auto exec = [&](const char* sql) {
        return sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    CRegistryKey reg;
    // A refused start: nothing moved, each reminder at its old instant, the cause given.
    auto refusedFor = [&](StorageCause cause, const char* allow) {
        const ReminderRearming refused = RefreshArmedReminders(m_cities, reg);
        if (allow) {
            EXPECT_TRUE(exec(allow));
        }
        EXPECT_TRUE(refused.failed);
        EXPECT_EQ(refused.moved, 0);
        EXPECT_EQ(refused.cause, cause);
        EXPECT_EQ(ArmedStarts(), kOnParis);
    };
    // The second move fails after the first was written: the first is undone.
    ASSERT_TRUE(exec("CREATE TRIGGER refuse BEFORE UPDATE ON ce_notification "
                     "WHEN NEW.title = 'Jorvana Reminder1' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    refusedFor(StorageCause::ReadOnly, "DROP TRIGGER refuse");
    ASSERT_TRUE(exec("BEGIN IMMEDIATE")); // held by another program
    refusedFor(StorageCause::InUse, "ROLLBACK");
    {
        testsupport::FileSizeLimit full(8);
        refusedFor(StorageCause::Full, nullptr);
    }
    // Moved at the next start, and once only.
    const ReminderRearming moved = RefreshArmedReminders(m_cities, reg);
    EXPECT_FALSE(moved.failed);
    EXPECT_EQ(moved.moved, 2);
    EXPECT_EQ(ArmedStarts(), kOnUtc);
    EXPECT_EQ(RefreshArmedReminders(m_cities, reg).moved, 0);
    EXPECT_EQ(ArmedStarts(), kOnUtc);
    sqlite3_close(other);
    device::SetBusyStoreWait(usualWait);
}

} // namespace
