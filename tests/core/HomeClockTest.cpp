// The home clock against a fixed device clock: the device's instant read in the home city's
// zone, whatever the device's own zone.
#include "core/HomeClock.h"

#include "core/CityTime.h"
#include "platform/base/CString.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/DeviceTime.h"
#include "support/FreshDevice.h"

#include <gtest/gtest.h>

namespace {

class HomeClockTest : public testsupport::FreshDevice {
protected:
    void SetUp() override {
        FreshDevice::SetUp();
        device::ReloadDeviceZone();
        ASSERT_TRUE(device::SetDeviceZone("Asia/Tokyo"));
    }
    void TearDown() override {
        SetHomeClock(HomeClockZone{});
        device::SetDeviceClock("");
        device::ReloadDeviceZone();
        FreshDevice::TearDown();
    }
    // A Paris-like home: +1, summer from the last Sunday of March to the last of October, at
    // 02:00 standard time (01:00 UTC), day numbers of 2026.
    static HomeClockZone Paris() {
        HomeClockZone zone;
        zone.deviceZone = false;
        zone.standard = 1;
        zone.rule.hasDst = true;
        zone.rule.shift = 1;
        zone.rule.startDay = 88; // 29 March 2026
        zone.rule.startHour = 2;
        zone.rule.endDay = 298; // 25 October 2026
        zone.rule.endHour = 2;
        zone.rule.year = 2026;
        return zone;
    }
    static CString Now() {
        SYSTEMTIME t{};
        GetHomeLocalTime(&t);
        CString text;
        text.Format(L"%04d-%02d-%02d %02d:%02d:%02d %d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                    t.wDayOfWeek);
        return text;
    }
};

TEST_F(HomeClockTest, ReadsTheDevicesInstantInTheHomeZoneAcrossItsChanges) {
    // Unset, the home clock is the device's own: Tokyo.
    device::SetDeviceClock("2026-03-29T00:59:59Z");
    EXPECT_EQ(Now(), L"2026-03-29 09:59:59 0");
    EXPECT_EQ(HomeZoneMinutesNow(), 540);

    SetHomeClock(Paris());
    struct Case {
        const char* utc;
        const wchar_t* wall;
        int refHours;
        const wchar_t* newYork; // a city at -5 read against the home reference
    } cases[] = {
        {"2026-03-29T00:59:59Z", L"2026-03-29 01:59:59 0", 1, L"19:59:59"},
        {"2026-03-29T01:00:00Z", L"2026-03-29 03:00:00 0", 2, L"20:00:00"},
        {"2026-10-25T00:59:59Z", L"2026-10-25 02:59:59 0", 2, L"19:59:59"},
        {"2026-10-25T01:00:00Z", L"2026-10-25 02:00:00 0", 1, L"20:00:00"},
        {"2026-12-31T23:30:00Z", L"2027-01-01 00:30:00 5", 1, L"18:30:00"},
        {"2037-07-01T12:00:00Z", L"2037-07-01 14:00:00 3", 2, L"07:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utc);
        device::SetDeviceClock(c.utc);
        EXPECT_EQ(Now(), c.wall);
        int hours = 0, minutes = 0;
        HomeReferenceNow(hours, minutes);
        EXPECT_EQ(hours, c.refHours);
        EXPECT_EQ(minutes, 0);
        EXPECT_EQ(FormatCityTime(-5, hours, minutes), c.newYork);
    }
}

TEST_F(HomeClockTest, AHalfHourHomeAndItsYear) {
    // India at 530 without summer time, on the Tokyo device.
    HomeClockZone india;
    india.deviceZone = false;
    india.standard = 530;
    SetHomeClock(india);
    device::SetDeviceClock("2026-12-31T18:00:00Z"); // 03:00 on 1 January 2027 in Tokyo
    EXPECT_EQ(Now(), L"2026-12-31 23:30:00 4");
    EXPECT_EQ(HomeYearNow(), 2026);
    int hours = 0, minutes = 0;
    HomeReferenceNow(hours, minutes);
    EXPECT_EQ(hours, 5);
    EXPECT_EQ(minutes, 30);
    EXPECT_EQ(FormatCityTime(9, hours, minutes), L"03:00:00");
}

} // namespace
