// The Weather tab in the real main window on an evening west of UTC: forecasts dated as the feed
// server dates them, from yesterday, today, tomorrow and in five days, each stored day shown on
// its own date on the tall and the wide screen, and in the five-day view a place's "More" opens.

#include "MainWindowTestSupport.h"

#include "core/WeatherDb.h"
#include "platform/gdi/Recorder.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/DeviceTime.h"
#include "support/ForecastText.h"
#include "support/Screenshots.h"
#include "weather/ForecastDlg.h"
#include "weather/ForecastText.h"
#include "weather/WeatherPanel.h"

namespace shelltest {
namespace {

class WeatherTabTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        m_zone = device::DeviceZoneName();
        ASSERT_TRUE(device::SetDeviceZone("America/Vancouver"));
        // Saturday 12 December 2026 in the evening in Vancouver, already the 13th in UTC.
        device::SetDeviceClock("2026-12-13T05:12:00Z");
        InstallSmallProduct();
        CopyShipped("mapping.cfg");
        // The home city is the device's own.
        WriteDeviceFile(InProgramFolder(L"cities.lst"),
                        "rules\n2\nAmerica/Vancouver;Vancouver;Canada;-123;49;-7;0;0;0;0;0\n"
                        "Europe/Paris;Paris;France;2;48;1;1;88;2;298;3\n");
        CRegistryKey reg;
        reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\wrldclk", L"clock", 1);
        reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"weattip", 2);
        WriteWeatherCities({"Peru;Lima;PE1", "Norway;Oslo;NO1", "France;Paris;FR1", "Canada;Vancouver;CA1"});
        const LPCWSTR places[4] = {L"wetp", L"wetp2", L"wetp3", L"wetp4"};
        for (DWORD i = 0; i < 4; ++i) reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\weather", places[i], i);
        // Stored as a synchronisation stores the server's reply, dated as the server dates them.
        CWeatherDb weather;
        weather.Open();
        using testsupport::NumericForecast;
        ASSERT_TRUE(StoreWeatherReply(weather, Wide("PE1^" + NumericForecast("12/11/2026", 20, 12) + "@NO1^" +
                                                    NumericForecast("12/12/2026", 10, 2) + "@FR1^" +
                                                    NumericForecast("12/13/2026", 0, -8) + "@CA1^" +
                                                    NumericForecast("12/17/2026", -10, -18) + "@")));
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        device::SetDeviceClock("");
        device::SetDeviceZone(m_zone);
    }
    static CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }
    CWeatherPanel* Page() { return dynamic_cast<CWeatherPanel*>(m_dlg->GetTabs().GetPage(1)); }

    std::string m_zone;
};

// Lima began yesterday: its days 1 to 3. Oslo begins today. Paris begins tomorrow: today says
// that it has no data, then its days 0 and 1, and its five-day view holds its days 0 to 3 from the
// second slot, the record's first day (with the pressure) there. Vancouver's first day is in five
// days: none of the three shown, the place asks to be synchronised.
TEST_F(WeatherTabTest, EachPlaceShowsItsStoredDaysOnTheirOwnDates) {
    auto recorder = std::make_shared<device::gdi::CallRecorder>();
    for (auto [width, height] : {std::pair{240, 320}, {320, 240}}) {
        const std::string shape = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(shape);
        device::ui::SetScreenShape(width, height);
        Open();
        TapTab(1);
        CWeatherPanel* page = Page();
        ASSERT_NE(page, nullptr);
        device::gdi::SetDefaultRecorder(recorder);
        page->Invalidate(TRUE);
        recorder->Clear();
        page->UpdateWindow();
        device::gdi::SetDefaultRecorder(nullptr);

        using Days = std::vector<std::wstring>;
        auto shown = [page](int place) {
            const auto& days = page->m_placeDays[place];
            return Days{days.tempTexts[0].Str(), days.tempTexts[1].Str(), days.tempTexts[2].Str()};
        };
        EXPECT_EQ(shown(0), (Days{L"21°/13°", L"22°/14°", L"23°/15°"}));
        EXPECT_EQ(shown(1), (Days{L"10°/2°", L"11°/3°", L"12°/4°"}));
        EXPECT_EQ(shown(2), (Days{L"N/A", L"0°/-8°", L"1°/-7°"}));
        EXPECT_EQ(page->m_placeDays[2].iconPaths[0], L"\\Program Files\\Jorvana\\wiconset\\na.bmp");
        EXPECT_EQ(page->m_placeHasData[3], 0);
        int taps = 0, noData = 0;
        bool saturday = false;
        for (const auto& call : recorder->Calls()) {
            taps += call.text == L"Tap to sync. this City";
            noData += call.text == L"N/A";
            saturday = saturday || call.text == L"Sat";
        }
        EXPECT_EQ(taps, 1);
        EXPECT_EQ(noData, 1);
        EXPECT_TRUE(saturday); // the day labels count from the same today
        testsupport::SaveScreenshot("weather-own-dates-" + shape);

        bool checked = false;
        CloseNextDialog<CForecastDlg>([&](CForecastDlg& view) {
            checked = true;
            EXPECT_EQ(view.m_temperature[0], L"N/A");
            EXPECT_EQ(view.m_iconPath[0], L"\\Program Files\\Jorvana\\wiconset\\na.bmp");
            EXPECT_EQ(view.m_temperature[1], L"0\u00B0 : -8\u00B0");
            EXPECT_EQ(view.m_temperature[4], L"3\u00B0 : -5\u00B0");
            EXPECT_EQ(view.m_dateTime[1], L"Day 12/13/2026, 10:00");
            CString weekday;
            view.m_dayNames[1].GetWindowText(weekday);
            EXPECT_EQ(weekday, L"Sun") << "the slots' days count from today";
            view.m_selectedDay = 2;
            view.CopySelectedDay();
            EXPECT_EQ(view.m_selHumidityOrPressure, L"1000");
            EXPECT_EQ(view.m_selPrecipitationOrVisibility, L"10");
        });
        page->More(2);
        EXPECT_TRUE(checked);
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
}

} // namespace
} // namespace shelltest
