// The home clock against a fixed device clock: the device's instant read in the home city's
// zone, its year the home city's, whatever the device's own zone (the clocks across the home
// city's changes are MachineZoneTests').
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
    static CString Now() {
        SYSTEMTIME t{};
        GetHomeLocalTime(&t);
        CString text;
        text.Format(L"%04d-%02d-%02d %02d:%02d:%02d %d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                    t.wDayOfWeek);
        return text;
    }
};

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
