// Settings of another type or size than the program reads, or out of the range of what they
// index or mean: the home city is taken back from the home location or asked for again, the
// others are named to the user once, read as their starting values at once, and stored as those
// once told; nothing is written over them before that.

#include "MainWindowTestSupport.h"

#include "clocks/WorldClocksDlg.h"
#include "core/CitiesDb.h"
#include "core/CoreMessages.h"
#include "support/FileSizeLimit.h"
#include "worldmap/WorldMapPanel.h"

#include <cstdint>

namespace shelltest {
namespace {

class DamagedSettingsTest : public MainWindowTest {
protected:
    static void SetRaw(LPCWSTR path, LPCWSTR name, DWORD type, std::vector<BYTE> bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static bool ValueExists(LPCWSTR path, LPCWSTR name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) return false;
        const bool found = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    }
    // A start answering the home city with city; the home clock's city.
    // Ends the window (which writes its settings) before a test changes them.
    void Close() {
        if (m_dlg && m_dlg->m_hWnd) m_dlg->DestroyWindow();
        m_dlg.reset();
        device::ui::PumpUntilIdle();
    }
    CString Start(int city = 0) {
        Close();
        device::ui::ClearMessageBoxRecords();
        device::ui::ScriptMessageBoxAnswers({IDOK, IDOK});
        m_dlg = std::make_unique<TestMainDlg>();
        m_dlg->homeCityAnswer = city;
        EXPECT_TRUE(m_dlg->Create(IDD_MAIN, nullptr));
        device::ui::PumpUntilIdle();
        auto* clocks = dynamic_cast<CWorldClocksDlg*>(m_dlg->GetTabs().GetPage(0));
        return clocks ? clocks->GetClockCityName(0) : CString();
    }
    std::vector<std::wstring> ToldOnceIdle() { return MessagesOnceIdle(1); }
};

// Cities: Lima 0, Oslo 1, Paris 2. A text, two bytes, eight bytes of another type, a city one past
// the end of the list and 0xFFFFFFFF (-1).
TEST_F(DamagedSettingsTest, TheHomeCityComesBackFromTheHomeLocationOrIsAskedForAgain) {
    InstallSmallProduct();
    Start();
    Close();
    const long long clock3 = ReadDword(L"Jorvana\\wrldclk", L"clock3");
    const std::pair<DWORD, std::vector<BYTE>> shapes[] = {{REG_SZ, {'1', 0, 0, 0}},
                                                          {REG_DWORD, {1, 0}},
                                                          {REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}},
                                                          {REG_DWORD, {3, 0, 0, 0}},
                                                          {REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const auto& [type, bytes] : shapes) {
        Close();
        SetRaw(L"Jorvana\\wrldclk", L"clock", type, bytes);
        CRegistryKey().WriteString(HKEY_LOCAL_MACHINE, L"Jorvana", L"hlname", L"Oslo:Norway");
        EXPECT_EQ(Start(), L"Oslo") << type;
        EXPECT_EQ(m_dlg->homeCityRuns, 0) << type;
        EXPECT_TRUE(ToldOnceIdle().empty()) << type << ": nothing was lost";
        EXPECT_EQ(ReadDword(L"Jorvana\\wrldclk", L"clock"), 1) << type;

        // The location damaged too: the user chooses again, and both are stored.
        Close();
        SetRaw(L"Jorvana\\wrldclk", L"clock", type, bytes);
        SetRaw(L"Jorvana", L"hlname", REG_DWORD, {1, 0, 0, 0});
        EXPECT_EQ(Start(2), L"Paris") << type;
        EXPECT_EQ(m_dlg->homeCityRuns, 1) << type;
        EXPECT_EQ(MessageTexts(), std::vector<std::wstring>{std::wstring(LoadCoreString(IDS_HOME_CITY_DAMAGED))});
        Close();
        EXPECT_EQ(ReadDword(L"Jorvana\\wrldclk", L"clock"), 2) << type;
        EXPECT_EQ(ReadString(L"Jorvana", L"hlname"), L"Paris:France") << type;
        EXPECT_EQ(ReadDword(L"Jorvana\\wrldclk", L"clock3"), clock3) << "not a first start's";
    }
}

// A home city taken back from the home location on a device that has no room to store it: the
// window ends with the storage message of a start, not the first start's promise to ask for the
// home city (the next start takes it back again without asking).
TEST_F(DamagedSettingsTest, AHomeCityTakenBackThatCannotBeStoredPromisesNoQuestion) {
    InstallSmallProduct();
    Start();
    Close();
    SetRaw(L"Jorvana\\wrldclk", L"clock", REG_SZ, {'1', 0, 0, 0});
    CRegistryKey().WriteString(HKEY_LOCAL_MACHINE, L"Jorvana", L"hlname", L"Oslo:Norway");
    {
        testsupport::FileSizeLimit full(testsupport::RoomLeft(Root(), 0));
        Start();
    }
    EXPECT_EQ(MessageTexts(), std::vector<std::wstring>{std::wstring(LoadCoreString(IDS_STORAGE_FULL))});
    EXPECT_FALSE(m_dlg->m_hWnd && m_dlg->IsWindowVisible()) << "the window ended";
    EXPECT_EQ(Start(), L"Oslo");
    EXPECT_EQ(m_dlg->homeCityRuns, 0);
}

// A damaged setting of the clocks, the weather and the currencies: each reads as missing (its
// starting value shows), the user is told once, naming them all, and the start writes nothing
// over them.
TEST_F(DamagedSettingsTest, OtherSettingsAreToldOnceAndNotWrittenOverAtTheStart) {
    InstallSmallProduct();
    Start();
    Close();
    SetRaw(L"Jorvana\\wrldclk", L"clock2", REG_SZ, {'P', 0, 0, 0});
    SetRaw(L"Jorvana\\weather", L"wetp3", REG_BINARY, {1, 0, 0, 0});
    SetRaw(L"Jorvana\\currencies", L"curp2", REG_DWORD, {1, 0});
    Start();
    const std::vector<std::wstring> told = ToldOnceIdle();
    ASSERT_EQ(told.size(), 1u);
    for (LPCWSTR named : {L"World Clocks: clock2", L"Weather: wetp3", L"Currencies: curp2"})
        EXPECT_NE(told[0].find(named), std::wstring::npos) << std::string(told[0].begin(), told[0].end());
    // Told, then stored as their starting values (past the end of these short lists: the home
    // city, the first place, the first currency), which the next start reads as they are.
    for (auto [key, name] : {std::pair{L"Jorvana\\wrldclk", L"clock2"}, {L"Jorvana\\weather", L"wetp3"},
                             {L"Jorvana\\currencies", L"curp2"}})
        EXPECT_EQ(ReadDword(key, name), 0) << name;
    auto* clocks = dynamic_cast<CWorldClocksDlg*>(m_dlg->GetTabs().GetPage(0));
    ASSERT_NE(clocks, nullptr);
    EXPECT_FALSE(clocks->GetClockCityName(2).IsEmpty()) << "its starting city";
    TapTab(1);
    TapTab(3);
    EXPECT_EQ(MessageTexts().size(), 1u) << "read again by their pages, not told again";
    Start();
    EXPECT_TRUE(ToldOnceIdle().empty()) << "not told again at the next start";
}

// Every value of the program with a range, one past its table, at 0xFFFFFFFF (-1), and as texts
// that mean no font size: each is told and stands at its starting value from that start on. Small
// lists: three cities (home Lima 0), two weather places, two currencies.
TEST_F(DamagedSettingsTest, EveryValueOutOfItsRangeIsToldAndTakesItsStartingValue) {
    InstallSmallProduct();
    Start();
    Close();
    struct Value {
        LPCWSTR key, name;
        DWORD onePast;
        long long starting; // -1: the value goes (reads as missing)
    };
    const Value values[] = {
        {L"Jorvana\\wrldclk", L"clock1", 3, 0},  {L"Jorvana\\wrldclk", L"clock4", 3, 0},
        {L"Jorvana\\map", L"mapclock", 3, 0},    {L"Jorvana\\weather", L"wetp", 2, 0},
        {L"Jorvana\\weather", L"wetp4", 2, 1}, // the spare shipped place, Paris, is in this list
        {L"Jorvana\\currencies", L"curp", 2, 0}, {L"Jorvana\\currencies", L"curp3", 2, 0},
        {L"Jorvana", L"CurTab", 45, 0},          {L"Jorvana", L"weattip", 3, -1},
        {L"Jorvana", L"todaynbcs", 6, -1},
    };
    const LPCWSTR fontBases[] = {L"213", L"no size", L"-10"};
    for (int round = 0; round < 3; ++round) {
        Close();
        for (const Value& v : values)
            CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, v.key, v.name,
                                      round == 1 ? 0xFFFFFFFFu : v.onePast);
        if (round == 2) CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"CurTab", 39);
        CRegistryKey().WriteString(HKEY_LOCAL_MACHINE, L"Jorvana", L"fontbase", fontBases[round]);
        EXPECT_EQ(Start(), L"Lima") << round;
        const std::vector<std::wstring> told = ToldOnceIdle();
        ASSERT_EQ(told.size(), 1u) << round;
        for (LPCWSTR named : {L"World Clocks: clock1", L"World Map: mapclock", L"Weather: wetp"})
            EXPECT_NE(told[0].find(named), std::wstring::npos) << round;
        EXPECT_EQ(m_dlg->GetTabs().GetCurSel(), 0) << "the starting tab";
        for (const Value& v : values)
            EXPECT_EQ(ReadDword(v.key, v.name), v.starting) << v.name << " " << round;
        EXPECT_FALSE(ValueExists(L"Jorvana", L"fontbase")) << round;
        EXPECT_EQ(ReadDword(L"Jorvana\\wrldclk", L"clock2"), 0) << "the others as they were";
    }
}

// Values as the program itself writes them are no damage: a city added by the user past the
// shipped list's end, an open tool, the most clock lines, tips all shown, a fractional font base;
// an empty text reads as missing (the home location is taken again from the home city).
TEST_F(DamagedSettingsTest, ValuesTheProgramWritesAndEmptyTextsAreNoDamage) {
    InstallSmallProduct();
    Start();
    Close();
    {
        CCitiesDb cities;
        cities.Open();
        ASSERT_TRUE(cities.AddCity(L"Zurich:Switzerland", L"8:47", L"0", L"100"));
        EXPECT_EQ(cities.GetCurrentIndex(), 3u);
    }
    CRegistryKey reg;
    reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\wrldclk", L"clock2", 3);
    reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"CurTab", 40);
    reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"todaynbcs", 5);
    reg.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"weattip", 2);
    reg.WriteString(HKEY_LOCAL_MACHINE, L"Jorvana", L"fontbase", L"2.9");
    for (LPCWSTR text : {L"font", L"skin", L"hlname", L"MSSI", L"newsid"})
        reg.WriteString(HKEY_LOCAL_MACHINE, L"Jorvana", text, L"");
    reg.WriteString(HKEY_LOCAL_MACHINE, L"Jorvana\\weather", L"icondir", L"");
    reg.WriteString(HKEY_LOCAL_MACHINE, L"Jorvana\\alarms", L"clock2", L"");
    Start();
    EXPECT_TRUE(ToldOnceIdle().empty());
    auto* clocks = dynamic_cast<CWorldClocksDlg*>(m_dlg->GetTabs().GetPage(0));
    ASSERT_NE(clocks, nullptr);
    EXPECT_EQ(clocks->GetClockCityName(2), L"Zurich");
    EXPECT_EQ(m_dlg->GetTabs().GetCurSel(), 4) << "the converter's tab";
    EXPECT_EQ(ReadDword(L"Jorvana", L"todaynbcs"), 5);
    EXPECT_EQ(ReadString(L"Jorvana", L"hlname"), L"Lima:Peru");
}

// The shipped city list, home Paris: clock 2 and the map's city damaged. The box names them, and
// that same start shows their starting values, London on clock 2 (Paris, its shipped city, is
// the home city) and the home city on the map; the next start shows the same and tells nothing.
TEST_F(DamagedSettingsTest, TheStartThatTellsTheDamageShowsTheStartingValuesItNames) {
    InstallSmallProduct(false);
    CopyShipped("cities.lst");
    DWORD paris = 0, london = 0;
    {
        CCitiesDb cities;
        cities.Open();
        ASSERT_TRUE(cities.FindCity(L"London:United Kingdom"));
        london = cities.GetCurrentIndex();
        ASSERT_TRUE(cities.FindCity(L"Paris:France"));
        paris = cities.GetCurrentIndex();
    }
    Start(static_cast<int>(paris));
    Close();
    SetRaw(L"Jorvana\\wrldclk", L"clock2", REG_SZ, {'P', 0, 0, 0});
    SetRaw(L"Jorvana\\map", L"mapclock", REG_SZ, {'x', 0, 0, 0});
    // The map tab open: its page reads its city as the start makes it, before the box.
    CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"CurTab", 2);
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(Start(), L"Paris");
        const std::vector<std::wstring> told = ToldOnceIdle();
        if (start == 0) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(L"World Clocks: clock2, World Map: mapclock"), std::wstring::npos);
        } else {
            EXPECT_TRUE(told.empty());
        }
        auto* clocks = dynamic_cast<CWorldClocksDlg*>(m_dlg->GetTabs().GetPage(0));
        ASSERT_NE(clocks, nullptr);
        EXPECT_EQ(clocks->GetClockCityName(2), L"London") << start;
        auto* map = dynamic_cast<CWorldMapPanel*>(m_dlg->GetTabs().GetPage(2));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_mapCity, paris) << start;
        EXPECT_EQ(ReadDword(L"Jorvana\\wrldclk", L"clock2"), static_cast<long long>(london)) << start;
        EXPECT_EQ(ReadDword(L"Jorvana\\map", L"mapclock"), static_cast<long long>(paris)) << start;
    }
}

} // namespace
} // namespace shelltest
