// The longest names of the shipped city and weather lists on every screen that shows a city or
// place name, on the four screen shapes and a VGA one: each name is shown whole or ends in "..."
// (never cut without the mark), stays on its one line and inside its window.

#include "MainWindowTestSupport.h"
#include "clocks/CityInfoDlg.h"
#include "clocks/WorldClocksDlg.h"
#include "core/CitiesDb.h"
#include "core/CommonHelpers.h"
#include "core/WeatherDb.h"
#include "platform/gdi/Recorder.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/DeviceTime.h"
#include "platform/ui/MessageBox.h"
#include "weather/ForecastDlg.h"
#include "weather/WeatherPanel.h"
#include "worldmap/WorldMapPanel.h"

#include <memory>

namespace shelltest {
namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// The positions of a store's longest names (the city or the weather store, built from the
// shipped lists).
template <class Store> std::vector<DWORD> LongestNames(Store& store) {
    std::vector<DWORD> longest{0};
    for (DWORD i = 1; i < store.GetRecordCount(); ++i) {
        const int length = store.GetName(i).GetLength(), most = store.GetName(longest[0]).GetLength();
        if (length > most) longest.clear();
        if (length >= most) longest.push_back(i);
    }
    return longest;
}

// A name as shown: the whole of it, or its start ending in "...".
::testing::AssertionResult WholeOrMarked(const std::wstring& shown, const std::wstring& name) {
    if (shown == name) return ::testing::AssertionSuccess();
    const size_t kept = shown.size() >= 3 ? shown.size() - 3 : 0;
    if (kept > 0 && shown.compare(kept, 3, L"...") == 0 && name.compare(0, kept, shown, 0, kept) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << Narrow(shown) << "\" is neither \"" << Narrow(name)
                                         << "\" nor its start ending in \"...\"";
}

// The width of a text in a font as a recorded call names it.
int RecordedWidth(HWND w, const device::gdi::RecordedCall& call) {
    LOGFONTW lf{};
    lf.lfHeight = call.fontHeight;
    lf.lfWeight = call.fontWeight;
    call.fontFace.copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = ::CreateFontIndirectW(&lf);
    HDC dc = ::GetDC(w);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, call.text.c_str(), static_cast<int>(call.text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(w, dc);
    ::DeleteObject(font);
    return size.cx;
}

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
        if (auto whole = WholeOrMarked(call.text, name); !whole) return whole;
        const int left = call.call == "DrawText" ? call.rect.left : call.pos.x;
        const int right = left + RecordedWidth(window.m_hWnd, call);
        if (left < 0 || right > client.right)
            return ::testing::AssertionFailure() << '"' << Narrow(call.text) << "\" runs from x " << left << " to "
                                                 << right << ", out of the window's " << client.right;
    }
    if (drawn == 0) return ::testing::AssertionFailure() << "no text of \"" << Narrow(name) << "\" drawn";
    return ::testing::AssertionSuccess();
}

// A static that shows a name: on one line, whole or marked, within its width in its font.
::testing::AssertionResult OneLineWholeOrMarked(CWnd& field, const std::wstring& name) {
    if ((field.GetStyle() & SS_TYPEMASK) != SS_LEFTNOWORDWRAP)
        return ::testing::AssertionFailure() << "the field wraps its text";
    CString text;
    field.GetWindowText(text);
    if (auto whole = WholeOrMarked(std::wstring(text), name); !whole) return whole;
    const int need = WidestText(field, {text});
    CRect client;
    field.GetClientRect(&client);
    if (need > client.Width())
        return ::testing::AssertionFailure() << '"' << Narrow(std::wstring(text)) << "\" needs " << need
                                             << " px, has " << client.Width();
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
        std::wstring forecast;
        for (int day = 0; day < 5; ++day)
            for (const wchar_t* field : {L"W01", L"Sunny", L"x", L"Day", L"-4", L"9", L"3", L"NW", L"x", L"10", L"1000", L"5"})
                forecast += std::wstring(field) + L"^";
        weather.UpdateCity(m_placeName.c_str(), weather.GetCode(place), forecast.c_str(),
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

        // The city information, from the home clock's [i] and the summary's Yes.
        bool infoSeen = false;
        device::ui::ClearMessageBoxRecords();
        device::ui::ScriptMessageBoxAnswers({IDYES});
        CloseNextDialog<CCityInfoDlg>([&](CCityInfoDlg& info) {
            infoSeen = true;
            EXPECT_TRUE(OneLineWholeOrMarked(info.m_staticName, m_homeName)) << "city information";
            CRect name, form;
            info.m_staticName.GetWindowRect(&name);
            info.GetWindowRect(&form);
            EXPECT_LE(name.right, form.right) << "the field ends inside the form";
        });
        clocks->ShowCityInfo(CWorldClocksDlg::s_clockCity[0], clocks->m_dateText[0]);
        EXPECT_TRUE(infoSeen);

        // The map's selected city is the home city.
        auto* map = PageAt<CWorldMapPanel>(2);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(PaintsNameWholeOrMarked(*map, m_homeName)) << "map";

        auto* weather = PageAt<CWeatherPanel>(1);
        ASSERT_NE(weather, nullptr);
        EXPECT_TRUE(PaintsNameWholeOrMarked(*weather, m_placeName)) << "weather place";
        bool forecastSeen = false;
        CloseNextDialog<CForecastDlg>([&](CForecastDlg& forecast) {
            forecastSeen = true;
            EXPECT_TRUE(OneLineWholeOrMarked(forecast.m_cityLine, std::wstring(forecast.m_cityText))) << "forecast";
            EXPECT_EQ(std::wstring(forecast.m_cityText).rfind(m_placeName + L", ", 0), 0u);
        });
        weather->More(0);
        EXPECT_TRUE(forecastSeen);
    }
    device::ui::SetScreenShape(240, 320);
}

} // namespace
} // namespace shelltest
