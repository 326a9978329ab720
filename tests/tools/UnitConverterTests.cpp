// The unit converter: its tables read from the store (bounded, temperatures stepped over), the
// conversions by factor and by formula, value entry, the Edit menu, result scrolling, and what
// the window shows.

#include "ToolsTestSupport.h"
#include "core/BuiltInUnitTable.h"
#include "tools/UnitConverterDlg.h"
#include "tools/UnitTables.h"
#include "platform/framework/WindowDC.h"

#include <cmath>
#include <set>

namespace toolstest {
namespace {

std::set<std::wstring> BuiltInNames(const wchar_t* key) {
    std::set<std::wstring> names;
    for (const BuiltInUnit& u : BuiltInUnitTable)
        if (std::wstring(u.category) == key) names.insert(u.name);
    return names;
}

TEST(UnitArithmetic, FactorsMultiplyFirstAndTemperaturesGoThroughKelvin) {
    EXPECT_EQ(ConvertByFactor(1, L"1", L"1"), 1.0);
    EXPECT_DOUBLE_EQ(ConvertByFactor(3, L"0.3048", L"0.0254"), 36.0);
    // (value × from) / to, in the wider range: a figure on its way past what a double holds
    // (1e309, 1e-320) keeps every digit; a result past it is infinite, or told below it.
    EXPECT_EQ(ConvertByFactor(1e308, L"10", L"100"), 1e307);
    EXPECT_EQ(ConvertByFactor(1e-300, L"1.0e-20", L"0.000000000000000000000001"), 1e-296);
    EXPECT_TRUE(std::isinf(ConvertByFactor(1e308, L"100", L"10")));
    EXPECT_TRUE(IsBelowHeldWhole(ConvertByFactor(1e-300, L"1.0e-9", L"1000")));
    EXPECT_TRUE(IsBelowHeldWhole(ConvertByFactor(-1e-300, L"1", L"1e100"))); // 0 as a double
    EXPECT_FALSE(IsBelowHeldWhole(ConvertByFactor(0, L"1", L"1e100")));
    // A stored factor that is no positive number is a damaged unit: no figure at all.
    for (const wchar_t* damaged : {L"abc", L"0", L"-2", L"", L"1e999", L"3 m"}) {
        EXPECT_TRUE(std::isnan(ConvertByFactor(5, damaged, L"2"))) << damaged;
        EXPECT_TRUE(std::isnan(ConvertByFactor(5, L"2", damaged))) << damaged;
    }
    EXPECT_EQ(ConvertByFactor(5, L" 2 ", L"1"), 10.0);

    double r = 0;
    ASSERT_TRUE(ConvertTemperature(0, 1, L"100", r));
    EXPECT_DOUBLE_EQ(r, 212);
    r = 42;
    EXPECT_FALSE(ConvertTemperature(0, 1, L"-300", r));
    EXPECT_FALSE(ConvertTemperature(2, 0, L"-0.5", r));
    EXPECT_EQ(r, 42); // untouched below absolute zero
    for (int unit : {2, 4}) EXPECT_FALSE(ConvertTemperature(unit, 0, L"-1e-300", r)) << unit;
    EXPECT_FALSE(ConvertTemperature(1, 0, L"-459.68", r));
    // Absolute zero in every unit and the fixed points exactly; where the terms nearly cancel, only
    // the exact figure's own digits, never the rounding's (0.0199999999998 for 0.02); digits typed
    // next to a fixed point stay; a tiny value in its own unit, or in the scale of the same zero,
    // keeps its digits.
    const struct { int from, to; const wchar_t* value; double result; } exact[] = {
        {1, 0, L"-459.67", -273.15}, {2, 0, L"0", -273.15}, {3, 0, L"-218.52", -273.15}, {0, 4, L"-273.15", 0},
        {1, 2, L"-459.67", 0}, {4, 4, L"0", 0}, {2, 0, L"491.67", 0}, {2, 1, L"491.67", 32}, {1, 0, L"32", 0},
        {0, 1, L"100", 212}, {1, 0, L"-40", -40}, {4, 0, L"273.16", 0.01}, {1, 2, L"-459.65", 0.02},
        {2, 0, L"527.67", 20}, {1, 4, L"-459.6", 0.0388888888888889}, {0, 0, L"-273.14999999999", -273.14999999999},
        {1, 0, L"100", 37.7777777777778}, {0, 3, L"100", 80}, {3, 4, L"0", 273.15}, {0, 0, L"1e-19", 1e-19},
        {0, 0, L"5e-17", 5e-17}, {0, 0, L"2.6e-16", 2.6e-16}, {3, 3, L"6.05e-17", 6.05e-17}, {0, 3, L"1e-19", 8e-20},
        {3, 0, L"-1e-300", -1.25e-300}, {4, 2, L"1e-300", 1.8e-300}, {2, 4, L"1.8e-300", 1e-300},
        {4, 0, L"0", -273.15}, {1, 2, L"32", 491.67}, {4, 0, L"273.15000000000000011", 1.1e-16}, {0, 1, L"1e300", 1.8e300},
        {1, 0, L"32.0000000000000000018", 1e-18}, {2, 2, L"1.23456789012345678", 1.23456789012346}};
    for (const auto& c : exact)
        EXPECT_TRUE(ConvertTemperature(c.from, c.to, c.value, r) && r == c.result)
            << c.from << " to " << c.to << ": " << c.value << " gives " << r;
    EXPECT_FALSE(ConvertTemperature(1, 0, L"-459.670001", r));
    // Below the smallest number held whole, and beyond the largest, no digits.
    for (const wchar_t* tiny : {L"5e-324", L"1e-330", L"2e-308"})
        EXPECT_TRUE(ConvertTemperature(2, 4, tiny, r) && IsBelowHeldWhole(r)) << tiny;
    EXPECT_TRUE(ConvertTemperature(0, 1, L"1e308", r) && std::isinf(r));

    // A result longer than the field's fifteen characters keeps its sign and exponent, with
    // fewer digits, rounded; one that fits is written as it is.
    EXPECT_EQ(std::wstring(FormatResultWithin(2.28641973455796e+20, 15)), L"2.286419735e+20");
    EXPECT_EQ(std::wstring(FormatResultWithin(-1.23456789012345e-123, 15)), L"-1.2345679e-123");
    EXPECT_EQ(std::wstring(FormatResultWithin(0.5, 15)), L"0.5");
    const CString rounded = FormatResultWithin(123456789012.345, 15);
    EXPECT_EQ(rounded.GetLength(), 15);
    EXPECT_NEAR(std::wcstod(rounded, nullptr), 123456789012.345, 0.01);

    EXPECT_EQ(std::wstring(TemperatureUnitNames[0]), L"\u00B0C - Degree Celsius");
    EXPECT_EQ(std::wstring(TemperatureUnitNames[1]), L"\u00B0F - Degree Fahrenheit");
    EXPECT_EQ(std::wstring(TemperatureUnitNames[4]), L"K - Kelvin");
}

class ConverterTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        CreatePage();
        m_page.OpenTool(kToolConverter);
        conv = static_cast<CConverterDlg*>(m_page.GetTool(kToolConverter));
        ASSERT_TRUE(conv && conv->GetSafeHwnd());
    }
    void Choose(CComboBox& combo, int index) {
        combo.SetCurSel(index);
        conv->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
        Pump();
    }
    void ChooseUnit(CComboBox& combo, const wchar_t* name) {
        int index = combo.FindStringExact(-1, name);
        ASSERT_GE(index, 0) << name;
        Choose(combo, index);
    }
    void SetValue(const wchar_t* text) {
        conv->m_valueField.SetWindowText(text);
        Pump();
    }
    static std::wstring Text(CWnd& w) {
        CString text;
        w.GetWindowText(text);
        return std::wstring(text);
    }
    static std::wstring ClipboardText() {
        std::wstring text;
        if (!OpenClipboard(nullptr)) return text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) text = static_cast<const wchar_t*>(data);
        CloseClipboard();
        return text;
    }

    CConverterDlg* conv = nullptr;
};

TEST_F(ConverterTest, TablesHoldEachCategoryOfTheStoreAndTheListsFollowTheCategory) {
    for (int c : {0, 1, 2, 3, 5, 6}) {
        wchar_t key[2] = {static_cast<wchar_t>(L'0' + c), 0};
        std::set<std::wstring> expected = BuiltInNames(key), shown;
        UnitTable* table = UnitTableOfCategory(c);
        ASSERT_NE(table, nullptr);
        for (int i = 0; i < table->count; ++i) shown.insert(std::wstring(table->entries[i].name));
        EXPECT_EQ(shown, expected) << "category " << c;
    }
    EXPECT_EQ(UnitTableOfCategory(kTemperatureCategory), nullptr);

    // Choosing a category: both lists on its first unit, the result equal to the value.
    SetValue(L"7.5");
    Choose(conv->m_category, 5);
    EXPECT_EQ(conv->m_fromList.GetCount(), UnitTableOfCategory(5)->count);
    EXPECT_EQ(conv->m_fromList.GetCurSel(), 0);
    EXPECT_EQ(conv->m_toList.GetCurSel(), 0);
    EXPECT_EQ(Text(conv->m_resultField), L"7.5");
    Choose(conv->m_category, kTemperatureCategory);
    ASSERT_EQ(conv->m_toList.GetCount(), 5);
    CString name;
    conv->m_toList.GetLBText(1, name);
    EXPECT_EQ(std::wstring(name), L"\u00B0F - Degree Fahrenheit");
}

TEST_F(ConverterTest, ConvertsByFactorAndByFormula) {
    Choose(conv->m_category, 1);
    ChooseUnit(conv->m_fromList, L"Feet");
    ChooseUnit(conv->m_toList, L"Inch");
    SetValue(L"2");
    EXPECT_EQ(Text(conv->m_resultField), L"24");
    EXPECT_DOUBLE_EQ(conv->m_resultValue, 24);
    ChooseUnit(conv->m_fromList, L"Statue Mile (Mile)");
    ChooseUnit(conv->m_toList, L"m - Meter");
    SetValue(L"1000");
    EXPECT_EQ(Text(conv->m_resultField), L"1609344"); // a statute mile is 1609.344 m

    Choose(conv->m_category, kTemperatureCategory);
    Choose(conv->m_fromList, 0);
    Choose(conv->m_toList, 1);
    SetValue(L"100");
    EXPECT_EQ(Text(conv->m_resultField), L"212");
    Choose(conv->m_fromList, 4);
    Choose(conv->m_toList, 0);
    SetValue(L"0");
    EXPECT_EQ(Text(conv->m_resultField), L"-273.15");

    // Absolute zero (in degrees Reaumur) converts; below it: the message, "0" shown, the result value
    // kept. One message only: the second answer is for one that must not come.
    device::ui::ScriptMessageBoxAnswers({IDOK, IDOK});
    Choose(conv->m_fromList, 3);
    SetValue(L"-218.52");
    EXPECT_EQ(Text(conv->m_resultField), L"-273.15");
    Choose(conv->m_fromList, 0);
    SetValue(L"25");
    SetValue(L"-300");
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(device::ui::MessageBoxRecords()[0].text, L"Below absolute zero");
    EXPECT_EQ(Text(conv->m_resultField), L"0");
    EXPECT_DOUBLE_EQ(conv->m_resultValue, 25); // the last good result
}

TEST_F(ConverterTest, AResultNoNumberHoldsSaysSoAndTheNextOneShowsAgain) {
    Choose(conv->m_category, 1);
    ChooseUnit(conv->m_fromList, L"Feet");
    ChooseUnit(conv->m_toList, L"Inch");
    SetValue(L"1e308"); // the value fits, twelve times it does not
    EXPECT_EQ(Text(conv->m_resultField), L"Too large");
    // A value past the largest number is refused: the field and its result stay.
    device::ui::ScriptMessageBoxAnswers({IDOK});
    SetValue(L"1e999");
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 1u);
    EXPECT_NE(device::ui::MessageBoxRecords()[0].text.find(L"“1e999” is not a number."), std::wstring::npos);
    EXPECT_EQ(Text(conv->m_valueField), L"1e308");
    EXPECT_EQ(Text(conv->m_resultField), L"Too large");
    SetValue(L"3");
    EXPECT_EQ(Text(conv->m_resultField), L"36");
    // Below what a number holds whole its digits would not be its own: told too, and so is one that
    // a double would hold as 0.
    ChooseUnit(conv->m_fromList, L"nm - Nanometer");
    ChooseUnit(conv->m_toList, L"km - Kilometer");
    SetValue(L"1e-300");
    EXPECT_EQ(Text(conv->m_resultField), L"Too small");
    Choose(conv->m_category, 0);
    ChooseUnit(conv->m_toList, L"square light year");
    EXPECT_EQ(Text(conv->m_resultField), L"Too small");
}

// A unit whose stored factor was damaged converts to a word that says so, from it and to it,
// never to 0 or "Too large" shown as its figure; the other units go on converting.
TEST_F(ConverterTest, AUnitWithADamagedFactorSaysSoInsteadOfAFigure) {
    CConvertersDb db;
    db.Open();
    db.InsertUnit(L"1", L"Broken zero", L"0");
    db.InsertUnit(L"1", L"Broken text", L"abc");
    conv->ReloadUnits();
    Choose(conv->m_category, 1);
    SetValue(L"5");
    ChooseUnit(conv->m_fromList, L"Broken zero");
    ChooseUnit(conv->m_toList, L"Inch");
    EXPECT_EQ(Text(conv->m_resultField), L"Unit damaged");
    ChooseUnit(conv->m_fromList, L"Feet");
    ChooseUnit(conv->m_toList, L"Broken text");
    EXPECT_EQ(Text(conv->m_resultField), L"Unit damaged");
    ChooseUnit(conv->m_toList, L"Inch");
    EXPECT_EQ(Text(conv->m_resultField), L"60");
}

TEST_F(ConverterTest, ValueFieldKeepsOnlyNumbersAndResetsOnClearAndShow) {
    conv->m_valueField.SetFocus();
    conv->m_valueField.SetWindowText(L"");
    Pump();
    EXPECT_FALSE(conv->UndoAnnounced);
    int beeps = device::ui::BeepCount();
    device::ui::ScriptMessageBoxAnswers({IDOK});
    device::display::test::TypeKeys(L"-1x.5e3.");
    EXPECT_EQ(Text(conv->m_valueField), L"-1.5e3");
    EXPECT_EQ(device::ui::BeepCount() - beeps, 1) << "the letter";
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 1u) << "the point after the exponent is told";
    EXPECT_EQ(device::ui::MessageBoxRecords()[0].text,
              L"From: “-1.5e3.” is not a number.\nNumbers are written 1,234.5 or 1234,5.\n\nThe field keeps -1.5e3.");
    EXPECT_EQ(Text(conv->m_resultField), L"-1500"); // first unit to itself
    EXPECT_TRUE(conv->UndoAnnounced);               // the user changed the value

    conv->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONVERTER_CLEAR, BN_CLICKED),
                      reinterpret_cast<LPARAM>(conv->m_clearButton.m_hWnd));
    EXPECT_EQ(Text(conv->m_valueField), L"0");
    EXPECT_EQ(Text(conv->m_resultField), L"0");

    SetValue(L"12");
    conv->SendMessage(WM_APP_LEAVE_TOOL);
    m_page.OpenTool(kToolConverter);
    EXPECT_EQ(Text(conv->m_valueField), L"0");
    EXPECT_EQ(Text(conv->m_resultField), L"0");

    // An emptied field becomes "0" when it loses the focus.
    conv->m_valueField.SetFocus();
    conv->m_valueField.SetWindowText(L"");
    conv->m_category.SetFocus();
    Pump();
    EXPECT_EQ(Text(conv->m_valueField), L"0");
}

// English: a comma separates groups of three digits, and stands for the decimal sign where it
// cannot separate groups. A value no typing can make a number of is told and the value stays.
TEST_F(ConverterTest, GroupSeparatorsAreReadAsTypedAndUnclearValuesRefused) {
    Choose(conv->m_category, 1);
    ChooseUnit(conv->m_fromList, L"Feet");
    ChooseUnit(conv->m_toList, L"Inch");
    conv->m_valueField.SetFocus();
    conv->m_valueField.SetWindowText(L"");
    Pump();
    device::display::test::TypeKeys(L"1,5");
    EXPECT_EQ(Text(conv->m_resultField), L"18") << "1,5 read as 1.5";
    device::display::test::TypeKeys(L"\b234.5");
    EXPECT_EQ(Text(conv->m_valueField), L"1,234.5");
    EXPECT_EQ(Text(conv->m_resultField), L"14814");
    EXPECT_TRUE(conv->UndoAnnounced);

    device::ui::ScriptMessageBoxAnswers({IDOK});
    device::display::test::TypeKeys(L",");
    EXPECT_EQ(Text(conv->m_valueField), L"1,234.5") << "no separator after the decimal point";
    EXPECT_EQ(device::ui::MessageBoxRecords().size(), 1u);

    // Left while a group is still being typed: the last number comes back, and the user is told.
    device::display::test::TypeKeys(L"\b\b,5");
    EXPECT_EQ(Text(conv->m_resultField), L"");
    device::ui::ScriptMessageBoxAnswers({IDOK});
    conv->m_category.SetFocus();
    Pump();
    EXPECT_EQ(Text(conv->m_valueField), L"1,234");
    EXPECT_EQ(Text(conv->m_resultField), L"14808");
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 2u);
    EXPECT_NE(device::ui::MessageBoxRecords()[1].text.find(L"“1,234,5”"), std::wstring::npos);
}

TEST_F(ConverterTest, EditMenuWorksOnTheWholeValue) {
    SetValue(L"42.5");
    EXPECT_EQ(conv->SendMessage(WM_APP_EDIT_COPY), 1);
    EXPECT_EQ(ClipboardText(), L"42.5");
    EXPECT_EQ(conv->SendMessage(WM_APP_EDIT_CUT), 1);
    EXPECT_EQ(Text(conv->m_valueField), L"0");
    EXPECT_EQ(Text(conv->m_resultField), L"0");
    SetValue(L"7");
    EXPECT_EQ(conv->SendMessage(WM_APP_EDIT_PASTE), 1);
    Pump();
    EXPECT_EQ(Text(conv->m_valueField), L"42.5");
    EXPECT_EQ(Text(conv->m_resultField), L"42.5");
    EXPECT_EQ(conv->SendMessage(WM_APP_EDIT_SELECT_ALL), 1);
    DWORD start = 0, end = 0;
    conv->m_valueField.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
}

TEST_F(ConverterTest, LongResultScrollsByTheArrows) {
    Choose(conv->m_category, 1);
    ChooseUnit(conv->m_fromList, L"cm - Centimeter");
    ChooseUnit(conv->m_toList, L"Feet");
    SetValue(L"1");
    const std::wstring full(conv->ResultText);
    ASSERT_EQ(full, L"0.0328083989501312");
    // From its first character the field shows the result in its fifteen characters, rounded.
    EXPECT_EQ(Text(conv->m_resultField), L"0.0328083989501");
    testsupport::SaveScreenshot("unit-converter");

    // The forward arrow's box, in the portrait layout, on the screen.
    auto tapAt = [&](POINT icon) {
        POINT p{icon.x + 8, icon.y + 8};
        conv->ClientToScreen(&p);
        device::display::test::Tap(p);
    };
    CConverterDlg::ResultArrows arrows = conv->GetResultArrows();
    tapAt(arrows.forward);
    EXPECT_EQ(conv->ResultScrollOffset, 1);
    EXPECT_EQ(Text(conv->m_resultField), L"..." + full.substr(3)); // the hidden start marked
    tapAt(arrows.forward);
    tapAt(arrows.forward);
    tapAt(arrows.forward); // the last 15 characters are showing: no further
    EXPECT_EQ(conv->ResultScrollOffset, 3);
    EXPECT_EQ(Text(conv->m_resultField), L"..." + full.substr(5));
    tapAt(arrows.back);
    EXPECT_EQ(conv->ResultScrollOffset, 2);
    tapAt(arrows.back);
    tapAt(arrows.back);
    EXPECT_EQ(conv->ResultScrollOffset, 0);
    EXPECT_EQ(Text(conv->m_resultField), L"0.0328083989501");
    // A new conversion starts again from the first character.
    tapAt(arrows.forward);
    SetValue(L"2");
    EXPECT_EQ(conv->ResultScrollOffset, 0);
    EXPECT_EQ(std::wstring(conv->ResultText), L"0.0656167979002625");
    EXPECT_EQ(Text(conv->m_resultField), L"0.0656167979003");
    // A category change, the units reloaded and Clear each replace what the arrows scroll.
    const std::function<void()> changes[] = {[&] { Choose(conv->m_category, 0); }, [&] { conv->ReloadUnits(); },
                                             [&] { conv->SendMessage(WM_COMMAND, IDC_CONVERTER_CLEAR); }};
    for (const auto& change : changes) {
        Choose(conv->m_category, 1);
        ChooseUnit(conv->m_fromList, L"cm - Centimeter");
        ChooseUnit(conv->m_toList, L"Feet");
        SetValue(L"-1");
        tapAt(arrows.forward);
        EXPECT_EQ(Text(conv->m_resultField), L"...0328083989501312") << "the sign scrolled out, marked";
        change();
        tapAt(arrows.forward);
        EXPECT_TRUE(Text(conv->m_resultField) == std::wstring(conv->ResultText) && conv->ResultText.GetLength() <= 2);
    }
}

TEST_F(ConverterTest, ACategoryWithoutUnitsShowsNoResult) {
    CConvertersDb db;
    db.Open();
    for (DWORD i = 0;;) { // every speed unit goes
        const CString key = db.GetCategory(i);
        if (key.IsEmpty()) break;
        if (key == L"3") ASSERT_TRUE(db.DeleteAt(i));
        else ++i;
    }
    conv->ReloadUnits();
    Choose(conv->m_category, 1);
    SetValue(L"12");
    ASSERT_EQ(Text(conv->m_resultField), L"12");
    Choose(conv->m_category, 3);
    EXPECT_EQ(conv->m_fromList.GetCount(), 0);
    EXPECT_EQ(Text(conv->m_resultField), L"");
    SetValue(L"7");
    EXPECT_EQ(Text(conv->m_resultField), L"");
    conv->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONVERTER_CLEAR, BN_CLICKED),
                      reinterpret_cast<LPARAM>(conv->m_clearButton.m_hWnd));
    EXPECT_EQ(Text(conv->m_resultField), L"");
    EXPECT_TRUE(conv->ResultText.IsEmpty());
}

// The Night skin's dark page: the result arrows must still stand out from what is around them.
TEST_F(ConverterTest, ResultArrowsContrastWithTheNightSkin) {
    Install(L"night.skn");
    Install(L"Night\\Portrait\\convert.jpg");
    CRegistryKey().WriteString(HKEY_LOCAL_MACHINE, kToolsRegistryKey, L"skin", InProgramFolder(L"night.skn").c_str());
    device::ui::SetSipUp(false);
    conv->ApplySkin();
    conv->Invalidate(TRUE);
    SetValue(L"0.0123456789012345678");
    ASSERT_GT(conv->ResultText.GetLength(), 15);
    CConverterDlg::ResultArrows arrows = conv->GetResultArrows();
    POINT forward{arrows.forward.x + 8, arrows.forward.y + 8};
    conv->ClientToScreen(&forward);
    device::display::test::Tap(forward); // both arrows show
    Pump();
    ASSERT_EQ(conv->ResultScrollOffset, 1);
    std::unique_ptr<device::gdi::Bitmap> screen = device::ui::CopyScreen();
    ASSERT_TRUE(screen);
    CRect frame; // the result field's white frame, which the arrows' boxes touch
    conv->m_resultFrame.GetWindowRect(&frame);
    for (POINT at : {arrows.forward, arrows.back}) {
        conv->ClientToScreen(&at);
        double darkest = 1, lightest = 0;
        for (int y = std::max<int>(at.y, frame.bottom); y < at.y + 16; ++y)
            for (int x = at.x; x < at.x + 16; ++x) {
                const uint32_t p = screen->Get(x, y);
                const double l = (0.0722 * (p & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.2126 * ((p >> 16) & 0xFF)) / 255;
                darkest = std::min(darkest, l), lightest = std::max(lightest, l);
            }
        EXPECT_GE((lightest + 0.05) / (darkest + 0.05), 3.0) << "arrow at " << at.x << "," << at.y;
    }
    testsupport::SaveScreenshot("unit-converter-night");
}

TEST_F(ConverterTest, ReloadShowsStoreChangesAndKeepsEachTableWithinItsSize) {
    CConvertersDb db;
    db.Open();
    db.InsertUnit(L"1", L"Verst", L"1066.8");
    for (int i = 0; i < 160; ++i) {
        CString name;
        name.Format(L"zz pressure %03d", i);
        db.InsertUnit(L"2", name, L"1");
    }
    // One temperature record less than the five the store is seeded with.
    db.SeekFirst();
    for (DWORD i = 0;; ++i) {
        if (db.GetCategory(i) == L"4") {
            ASSERT_TRUE(db.DeleteAt(i));
            break;
        }
        ASSERT_FALSE(db.IsEOF());
    }
    Choose(conv->m_category, 1);
    conv->ReloadUnits();
    EXPECT_GE(conv->m_fromList.FindStringExact(-1, L"Verst"), 0);
    EXPECT_EQ(UnitTableOfCategory(2)->count, kUnitTableSize);
    // The categories after the full one and after the temperatures still hold their own units.
    for (int c : {3, 5, 6}) {
        wchar_t key[2] = {static_cast<wchar_t>(L'0' + c), 0};
        std::set<std::wstring> expected = BuiltInNames(key), shown;
        for (int i = 0; i < UnitTableOfCategory(c)->count; ++i)
            shown.insert(std::wstring(UnitTableOfCategory(c)->entries[i].name));
        EXPECT_EQ(shown, expected) << "category " << c;
    }
}

} // namespace
} // namespace toolstest

namespace toolstest {
namespace {

TEST_F(ConverterTest, RotationLaysTheToolOutAgainAndKeepsItOpen) {
    device::ui::SetSipUp(false);
    Pump();
    testsupport::SaveScreenshot("unit-converter-portrait");
    CRect clear;
    conv->m_clearButton.GetWindowRect(&clear);
    conv->ScreenToClient(&clear);
    EXPECT_EQ(clear.TopLeft(), CPoint(240 - 83, 170));
    // Both buttons lie above the bottom band.
    for (CIconButton* button : {&conv->m_clearButton, &conv->m_editUnitsButton}) {
        CRect r;
        button->GetWindowRect(&r);
        EXPECT_EQ(CWnd::WindowFromPoint(r.CenterPoint())->GetSafeHwnd(), button->GetSafeHwnd());
    }

    device::display::test::Rotate(); // 320 x 240: not portrait
    RECT area = device::ui::WorkArea();
    ASSERT_EQ(area.right - area.left, 320);
    conv->m_clearButton.GetWindowRect(&clear);
    conv->ScreenToClient(&clear);
    EXPECT_EQ(clear.TopLeft(), CPoint(320 - 83, 142));
    CRect band;
    conv->m_bottomBand.GetWindowRect(&band);
    conv->ScreenToClient(&band);
    EXPECT_EQ(band, CRect(0, 137, 320, 167));
    CRect field;
    conv->m_valueField.GetWindowRect(&field);
    conv->ScreenToClient(&field);
    EXPECT_EQ(field.TopLeft(), CPoint((320 - 235) / 2 + 4, 60));
    // The Tools page stays hidden under the open tool and lays itself out for the new width.
    EXPECT_TRUE(conv->IsWindowVisible());
    EXPECT_FALSE(m_page.IsWindowVisible());
    CRect list;
    m_page.m_list.GetWindowRect(&list);
    EXPECT_EQ(list.Width(), 320);
    testsupport::SaveScreenshot("unit-converter-landscape");
    device::display::test::Rotate();
}

} // namespace
} // namespace toolstest

namespace toolstest {
namespace {

// The converter on every shape, the panel down and up.
class ConverterShapesTest : public ToolsTest {
protected:
    void TearDown() override {
        device::ui::SetSipUp(false);
        device::ui::SetScreenShape(240, 320);
        ToolsTest::TearDown();
    }
    // The result field shows the first fifteen characters of its text whole, measured in its own
    // font between its margins.
    static void ExpectFifteenShow(CEdit& field) {
        CString text;
        field.GetWindowText(text);
        CClientDC dc(&field);
        CFont* old = dc.SelectObject(field.GetFont());
        const int need = dc.GetTextExtent(text).cx;
        dc.SelectObject(old);
        CRect client;
        field.GetClientRect(&client);
        const DWORD margins = static_cast<DWORD>(field.SendMessage(EM_GETMARGINS));
        EXPECT_LE(need, client.Width() - LOWORD(margins) - HIWORD(margins)) << std::wstring(text);
    }
    // A unit list opened: five rows at least, beside its field, inside the work area and above
    // the panel if it is still up, on the side with more room when it shows fewer rows than it
    // was sized for; closed, the tool is as it was.
    void ExpectRoomyList(CComboBox& list) {
        CRect before;
        list.GetWindowRect(&before);
        const bool panel = device::ui::IsSipUp();
        list.ShowDropDown(TRUE);
        Pump();
        HWND popup = nullptr;
        for (HWND h = ::GetTopWindow(nullptr); h && !popup; h = ::GetWindow(h, GW_HWNDNEXT)) {
            wchar_t name[32] = {};
            ::GetClassNameW(h, name, 32);
            if (CString(name).CompareNoCase(L"ComboLBox") == 0 && ::IsWindowVisible(h)) popup = h;
        }
        ASSERT_TRUE(popup);
        CRect shown, field;
        ::GetWindowRect(popup, &shown);
        list.GetWindowRect(&field);
        const int rows = (shown.Height() - 2) / list.GetItemHeight(0);
        EXPECT_GE(rows, 5);
        RECT visible = device::ui::WorkArea();
        if (device::ui::IsSipUp()) visible.bottom = device::ui::SipRect().top;
        EXPECT_GE(shown.top, visible.top);
        EXPECT_LE(shown.bottom, visible.bottom);
        const bool below = shown.top >= field.bottom;
        EXPECT_TRUE(below || shown.bottom <= field.top);
        if (rows < 8) {
            EXPECT_EQ(below, visible.bottom - field.bottom >= field.top - visible.top) << "opened on the side with less room";
        }
        list.ShowDropDown(FALSE);
        Pump();
        CRect after;
        list.GetWindowRect(&after);
        EXPECT_EQ(after, before) << "the content returns where it was";
        EXPECT_EQ(device::ui::IsSipUp(), panel);
    }
};

TEST_F(ConverterShapesTest, ResultShowsFifteenCharactersAndTheUnitListsOpenWithRoom) {
    for (SIZE shape : {SIZE{240, 320}, SIZE{320, 240}, SIZE{240, 240}, SIZE{320, 320}}) {
        SCOPED_TRACE(std::to_string(shape.cx) + "x" + std::to_string(shape.cy));
        device::ui::SetScreenShape(shape.cx, shape.cy);
        CreatePage();
        m_page.OpenTool(kToolConverter);
        auto* conv = static_cast<CConverterDlg*>(m_page.GetTool(kToolConverter));
        ASSERT_TRUE(conv && conv->GetSafeHwnd());
        for (bool up : {false, true}) {
            SCOPED_TRACE(up ? "panel up" : "panel down");
            device::ui::SetSipUp(up);
            Pump();
            // Digits, the exponent and its sign are among the widest characters of a result.
            conv->m_valueField.SetWindowText(L"1.23456789012345e123");
            Pump();
            const std::wstring full(conv->ResultText);
            ASSERT_EQ(full, L"1.23456789012345e+123");
            ExpectFifteenShow(conv->m_resultField);
            for (size_t step = 0; step < full.size(); ++step) conv->ScrollResultForward();
            CString shown;
            conv->m_resultField.GetWindowText(shown);
            EXPECT_EQ(std::wstring(shown), L"..." + full.substr(full.size() - 13)); // the last character too
            ExpectFifteenShow(conv->m_resultField);
            ExpectRoomyList(conv->m_fromList);
            ExpectRoomyList(conv->m_toList);
        }
        device::ui::SetSipUp(false);
        m_page.DestroyWindow();
        m_main.DestroyWindow();
        Pump();
    }
}

} // namespace
} // namespace toolstest
