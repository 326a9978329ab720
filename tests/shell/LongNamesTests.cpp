// The longest names of the shipped city and weather lists on the pages that paint a city or place
// name, on the four screen shapes and a VGA one: each name is drawn whole or ends in "..." (never
// cut without the mark), inside its window. The city information's and the five-day view's name
// fields are the layout check's.

#include "MainWindowTestSupport.h"
#include "clocks/WorldClocksDlg.h"
#include "core/CitiesDb.h"
#include "core/WeatherDb.h"
#include "platform/gdi/Recorder.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/DeviceTime.h"
#include "support/DrawnText.h"
#include "support/ForecastText.h"
#include "weather/WeatherPanel.h"
#include "worldmap/WorldMapPanel.h"

#include <memory>

namespace shelltest {
namespace {

// The window repainted: each text it draws of the name (by its first letters) is whole or
// marked, and ends inside the window; at least one is drawn.
::testing::AssertionResult PaintsNameWholeOrMarked(CWnd& window, const std::wstring& name) {
    auto recorder = std::make_shared<device::gdi::CallRecorder>();
    device::gdi::SetDefaultRecorder(recorder);
    window.Invalidate(TRUE);
    window.UpdateWindow();
    device::gdi::SetDefaultRecorder(nullptr);
    CRect client;
    window.GetClientRect(&client);
    int drawn = 0;
    for (const device::gdi::RecordedCall& call : recorder->Calls()) {
        if (call.text.compare(0, 5, name, 0, 5) != 0) continue;
        ++drawn;
        if (auto whole = testsupport::WholeOrMarked(call.text, name); !whole) return whole;
        const int left = call.call == "DrawText" ? call.rect.left : call.pos.x;
        const int right = left + testsupport::DrawnSize(call).cx;
        if (left < 0 || right > client.right)
            return ::testing::AssertionFailure() << "a name runs from x " << left << " to " << right
                                                 << ", out of the window's " << client.right;
    }
    if (drawn == 0) return ::testing::AssertionFailure() << "the name is not drawn";
    return ::testing::AssertionSuccess();
}

class LongNamesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(device::SetDeviceZone("Europe/Berlin"));
        device::SetDeviceClock("2026-01-15T09:30:00Z");
        InstallSmallProduct();
        for (const char* name : {"cities.lst", "cities.wet", "day.jpg", "mapping.cfg"}) CopyShipped(name);

        // The home clock and clock 1 on the longest names of the city list.
        CCitiesDb cities;
        cities.Open();
        const std::vector<DWORD> longest = LongestNames(cities);
        m_homeName = cities.GetName(longest.front());
        m_clockName = cities.GetName(longest.back());
        CRegistryKey reg;
        reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\wrldclk", L"clock", longest.front());
        reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\wrldclk", L"clock1", longest.back());

        // Weather place 1 on the longest name of the weather list, with today's forecast.
        CWeatherDb weather;
        weather.Open();
        const DWORD place = LongestNames(weather).front();
        m_placeName = weather.GetName(place);
        const std::string forecast = testsupport::NumericForecast("01/15/2026", 9, -4);
        weather.UpdateCity(m_placeName.c_str(), weather.GetCode(place),
                           std::wstring(forecast.begin(), forecast.end()).c_str(),
                           (L"15/01/2026:" + std::wstring(weather.GetCountry(place))).c_str(), 1);
        reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\weather", L"wetp", place);
        reg.WriteString(HKEY_LOCAL_MACHINE, L"Jorvana\\weather", L"icondir", InProgramFolder(L"wiconset\\").c_str());
    }
    void TearDown() override {
        device::SetDeviceClock("");
        MainWindowTest::TearDown();
    }

    template <class Page> Page* PageAt(int tab) {
        TapTab(tab);
        return dynamic_cast<Page*>(m_dlg->GetTabs().GetPage(tab));
    }

    std::wstring m_homeName, m_clockName, m_placeName;
};

TEST_F(LongNamesTest, TheLongestNamesAreWholeOrMarkedOnEveryShape) {
    ASSERT_GE(m_homeName.size(), 25u) << "the city list's longest name";
    // The four shapes, and a 480 x 640 screen, where the device shows a 240 x 320 one doubled.
    const device::ui::ScreenShape shapes[] = {{240, 320}, {320, 240}, {240, 240}, {320, 320}, {240, 320, 96, 2}};
    for (const device::ui::ScreenShape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " x" + std::to_string(shape.pixelScale));
        if (m_dlg && m_dlg->m_hWnd) m_dlg->DestroyWindow();
        device::ui::SetScreenShape(shape.width, shape.height, shape.pixelScale);
        CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"CurTab", 0);
        Open();

        auto* clocks = PageAt<CWorldClocksDlg>(0);
        ASSERT_NE(clocks, nullptr);
        EXPECT_TRUE(PaintsNameWholeOrMarked(*clocks, m_homeName)) << "home clock";
        EXPECT_TRUE(PaintsNameWholeOrMarked(*clocks, m_clockName)) << "clock 1";

        // The map's selected city is the home city.
        auto* map = PageAt<CWorldMapPanel>(2);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(PaintsNameWholeOrMarked(*map, m_homeName)) << "map";

        auto* weather = PageAt<CWeatherPanel>(1);
        ASSERT_NE(weather, nullptr);
        EXPECT_TRUE(PaintsNameWholeOrMarked(*weather, m_placeName)) << "weather place";
    }
    device::ui::SetScreenShape(240, 320);
}

} // namespace
} // namespace shelltest
