// A reminder set in the Reminders form, opened from the main window as the user opens it, goes
// off once when the device clock passes it: the device shows its box with the reminder's title
// and text, and another process finds nothing left to raise. The reminders follow the machine's
// zone: set again when it moves while the program runs, and at the start, said once when the
// storage refuses.

#include "MainWindowTestSupport.h"
#include "clocks/RemindersDlg.h"
#include "clocks/ReminderNotifications.h"
#include "core/CoreMessages.h"
#include "core/HomeClock.h"
#include "platform/system/DeviceRoot.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/DeviceTime.h"
#include "platform/system/Notifications.h"
#include "platform/ui/DeviceProgram.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shelltest {
namespace {

TEST_F(MainWindowTest, AReminderSetInTheFormGoesOffOnceWhenTheClockPassesIt) {
    device::SetDeviceClock("2026-12-09T10:00:00Z");
    InstallSmallProduct();
    TestMainDlg& dlg = Open();
    const size_t before = device::ui::RaisedNotifications().size();

    // The home reminder one minute ahead of the home clock (Paris, a hundred hours ahead of the
    // device), on its today, which the form proposes.
    SYSTEMTIME now{};
    GetHomeLocalTime(&now);
    CString hours, minutes;
    hours.Format(L"%02d", now.wHour);
    minutes.Format(L"%02d", now.wMinute + 1);
    CloseNextDialog<CRemindersDlg>([&](CRemindersDlg& form) {
        form.m_checkEnable[0].SetCheck(BST_CHECKED);
        form.m_editHours[0].SetWindowText(hours);
        form.m_editMinutes[0].SetWindowText(minutes);
        form.m_editDesc[0].SetWindowText(L"Call the hotel");
    });
    dlg.SendMessage(WM_COMMAND, ID_SET_REMINDERS);

    // The program runs on: nothing is due yet.
    device::ui::EnableNotificationRaising(true);
    device::ui::PumpUntilIdle();
    EXPECT_EQ(device::ui::RaisedNotifications().size(), before);

    // The clock passes the reminder; the next check raises it.
    device::SetDeviceClock("2026-12-09T10:01:30Z");
    device::ui::EnableNotificationRaising(true);
    device::ui::PumpUntilIdle();
    auto raised = device::ui::RaisedNotifications();
    ASSERT_EQ(raised.size(), before + 1);
    const auto& shown = raised.back();
    EXPECT_EQ(shown.title, L"Jorvana Reminder");
    EXPECT_NE(shown.text.find(L"h" + std::wstring(minutes) + L", "), std::wstring::npos) << shown.text;
    EXPECT_EQ(shown.text.substr(shown.text.size() - 17), L"\n\n\nCall the hotel");
    ASSERT_TRUE(::IsWindow(shown.box));
    WCHAR caption[64] = {};
    ::GetWindowTextW(shown.box, caption, 64);
    EXPECT_STREQ(caption, L"Jorvana Reminder");

    // Another device process finds nothing left to raise.
    SYSTEMTIME later{};
    GetLocalTime(&later);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(static_cast<int>(device::TakeDueNotifications(later).size()));
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ::SendMessageW(shown.box, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(::IsWindow(shown.box));
    device::ui::EnableNotificationRaising(false);
    device::SetDeviceClock("");
}

// Home Paris (+1) with a reminder for Lima (-5) on 10 January 2027 at 09:00, 14:00 UTC, set on a
// machine in UTC.
class ReminderZoneTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallSmallProduct();
        WriteDeviceFile(InProgramFolder(L"cities.lst"), "rules\n2\nZone/X;Lima;Peru;10;20;-5;0;0;0;0;0\n"
                                                        "Zone/X;Paris;France;10;20;1;0;0;0;0;0\n");
        CRegistryKey reg;
        reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\wrldclk", L"clock", 1);
        reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\wrldclk", L"clock1", 0);
        reg.WriteString(HKEY_LOCAL_MACHINE, kRemindersKey, L"clock1", L"09:00");
        reg.WriteString(HKEY_LOCAL_MACHINE, kRemindersKey, L"date1", L"10/01/2027");
        reg.WriteString(HKEY_LOCAL_MACHINE, kRemindersKey, L"desc1", L"Call");
        ASSERT_TRUE(device::SetDeviceZone("Etc/UTC"));
        device::SetDeviceClock("2026-12-13T12:00:00Z");
        CCitiesDb cities;
        cities.Open();
        ASSERT_TRUE(ScheduleReminder(cities, 1, 0, L"09:00", L"10/01/2027", L"Call"));
    }
    void TearDown() override {
        device::SetDeviceClock("");
        MainWindowTest::TearDown();
    }
    static std::string Armed() {
        const device::NotificationCopy copy(FindReminderNotification(kReminderTitles[1]));
        if (!copy.Header()) return "none";
        const SYSTEMTIME& t = copy.Header()->pcent->stStartTime;
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
        return text;
    }
};

TEST_F(ReminderZoneTest, AMachineZoneThatMovesWhileTheProgramRunsMovesTheReminderOnTheDevicesClock) {
    TestMainDlg& dlg = Open();
    ASSERT_EQ(Armed(), "2027-01-10 14:00");
    dlg.WatchDeviceZone(); // the zone has not moved: nothing to do
    EXPECT_EQ(Armed(), "2027-01-10 14:00");
    // The machine goes to Tokyo: the same instant is 23:00 there.
    ASSERT_TRUE(device::SetDeviceZone("Asia/Tokyo"));
    dlg.WatchDeviceZone();
    EXPECT_EQ(Armed(), "2027-01-10 23:00");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ReminderZoneTest, AReminderTheStartCannotSetAgainIsSaidOnceAndKeepsItsInstant) {
    // The machine moved to Tokyo while the program was not running; the device's store refuses
    // to change the reminder's notification.
    ASSERT_TRUE(device::SetDeviceZone("Asia/Tokyo"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(device::DatabaseFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON ce_notification "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    TestMainDlg& dlg = Open();
    const std::wstring said = std::wstring(LoadCoreString(IDS_STORAGE_CAUSE_READ_ONLY)) + L"\n\n" +
                              std::wstring(LoadCoreString(IDS_REMINDERS_NOT_MOVED));
    EXPECT_EQ(MessageTexts(), std::vector<std::wstring>{said});
    EXPECT_EQ(Armed(), "2027-01-10 14:00");
    dlg.WatchDeviceZone(); // said once: not again at the next ticks
    EXPECT_EQ(MessageTexts().size(), 1u);
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // The next start moves it.
    m_dlg->DestroyWindow();
    device::ui::ClearMessageBoxRecords();
    Open();
    EXPECT_EQ(Armed(), "2027-01-10 23:00");
    EXPECT_TRUE(MessageTexts().empty());
}

} // namespace
} // namespace shelltest
