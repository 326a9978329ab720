// The Currencies page: start-up, conversion through the stored rates in every column, the
// numeric filter, up to ten lines with the back button, totals and cross rates, the remembered
// currencies, the skin, the tips box and the page's answers to the container.

#include "CurrencyPageSupport.h"

#include "core/ShippedDefaults.h"
#include "core/SkinFile.h"
#include "shell/AppMessages.h"
#include "support/StorageMessages.h"
#include "support/FileSizeLimit.h"
#include "support/Screenshots.h"
#include "support/ModalSteps.h"
#include "support/ShownNumbers.h"
#include "core/CommonHelpers.h"
#include "core/CoreMessages.h"
#include "platform/framework/WindowDC.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

using namespace currencytest;

TEST_F(CurrencyPageTest, StartsWithThreeEmptyLinesZeroTotalsAndTheRememberedCurrencies) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();

    EXPECT_EQ(page.GetLineCount(), 3);
    EXPECT_EQ(page.GetLastVisibleLine(), 2);
    for (int line = 0; line < 3; ++line)
        for (int column = 0; column < 3; ++column) {
            EXPECT_TRUE(page.GetAmountField(column, line)->IsWindowVisible());
            EXPECT_EQ(Field(column, line), L"");
        }
    for (int id : {IDC_CUR_TOTAL1, IDC_CUR_TOTAL2, IDC_CUR_TOTAL3}) EXPECT_EQ(Text(id), L"0.00");
    EXPECT_FALSE(page.GetDlgItem(IDC_CUR_BACK_LINE)->IsWindowEnabled());

    CComboBox& pair2 = Combo(IDC_CUR_PAIR2);
    ASSERT_EQ(pair2.GetCount(), 5);
    CString item;
    pair2.GetLBText(0, item);
    EXPECT_EQ(item, L"Australian Dollar - AUD");
    EXPECT_EQ(pair2.GetCurSel(), static_cast<int>(Gbp));
    EXPECT_EQ(Combo(IDC_CUR_PAIR1).GetCurSel(), static_cast<int>(Eur));

    // Cross rates with column 1 as base: one euro in pounds and in dollars.
    EXPECT_EQ(Combo(IDC_CUR_RATE_BASE).GetCurSel(), 0);
    EXPECT_EQ(Text(IDC_CUR_CODE1), L"GBP");
    EXPECT_EQ(Text(IDC_CUR_CODE2), L"USD");
    EXPECT_EQ(Text(IDC_CUR_RATE1), L"0.625000");
    EXPECT_EQ(Text(IDC_CUR_RATE2), L"1.250000");

    // A freshly seeded store was never updated.
    EXPECT_EQ(Text(IDC_CUR_LAST_UPDATE), L"Last update\n     Never ");
}

TEST_F(CurrencyPageTest, MissingOrOutOfRangeSelectionsFallBackAndAreStored) {
    std::vector<CurrencyListEntry> many;
    for (int i = 0; i < 200; ++i) {
        CString code, name, rate;
        code.Format(L"C%03d", i);
        name.Format(L"Currency %03d", i);
        rate.Format(L"%d", i + 1);
        many.push_back({code, name, rate});
    }
    SetList(many);
    CreatePage();
    // The defaults are the shipped list's places of the US dollar, the euro and the pound.
    const DWORD defaults[3] = {shipped::kCurrency[0], shipped::kCurrency[1], shipped::kCurrency[2]};
    EXPECT_EQ(Combo(IDC_CUR_PAIR1).GetCurSel(), static_cast<int>(defaults[0]));
    EXPECT_EQ(Combo(IDC_CUR_PAIR2).GetCurSel(), static_cast<int>(defaults[1]));
    EXPECT_EQ(Combo(IDC_CUR_PAIR3).GetCurSel(), static_cast<int>(defaults[2]));
    LONG status = 1;
    EXPECT_EQ(Selected(L"curp", &status), defaults[0]);
    EXPECT_EQ(status, CRegistryKey::kFound);
    EXPECT_EQ(Selected(L"curp2"), defaults[1]);
    EXPECT_EQ(Selected(L"curp3"), defaults[2]);
    EXPECT_DOUBLE_EQ(m_page->GetColumnRate(1), defaults[1] + 1.0);
}

TEST_F(CurrencyPageTest, SelectionPastAShorterListTakesTheFirstCurrency) {
    SelectColumns(Eur, 300, Usd);
    CCurrencyPanel& page = CreatePage();
    EXPECT_EQ(Combo(IDC_CUR_PAIR2).GetCurSel(), 0);
    EXPECT_EQ(Selected(L"curp2"), 0u);
    EXPECT_DOUBLE_EQ(page.GetColumnRate(1), 0.5);
}

TEST_F(CurrencyPageTest, TypingConvertsTheLineFromEveryColumnAndSumsTheTotals) {
    SelectColumns(Eur, Gbp, Usd); // rates 1.25, 2, 1
    CreatePage();

    Type(0, 0, L"2");
    EXPECT_EQ(Field(1, 0), L"1.25000000");
    EXPECT_EQ(Field(2, 0), L"2.50000000");

    Type(1, 1, L"4");
    EXPECT_EQ(Field(0, 1), L"6.40000000");
    EXPECT_EQ(Field(2, 1), L"8.00000000");

    Type(2, 2, L"-1");
    EXPECT_EQ(Field(0, 2), L"-0.80000000");
    EXPECT_EQ(Field(1, 2), L"-0.50000000");
    EXPECT_EQ(Field(0, 0), L"2"); // the other lines are left alone

    EXPECT_EQ(Text(IDC_CUR_TOTAL1), L"7.60");
    EXPECT_EQ(Text(IDC_CUR_TOTAL2), L"4.75");
    EXPECT_EQ(Text(IDC_CUR_TOTAL3), L"9.50");

    // Emptying a field empties its line; the totals drop.
    Type(1, 1, L"");
    EXPECT_EQ(Field(0, 1), L"");
    EXPECT_EQ(Field(2, 1), L"");
    EXPECT_EQ(Text(IDC_CUR_TOTAL1), L"1.20");
    EXPECT_EQ(Text(IDC_CUR_TOTAL3), L"1.50");
}

TEST_F(CurrencyPageTest, ZeroRateLeavesTheConvertedFieldEmpty) {
    SetList({{L"EUR", L"Euro", L"1.25"}, {L"XXX", L"Nothing", L"abc"}, {L"USD", L"US Dollar", L"1"}});
    SelectColumns(0, 1, 2);
    CreatePage();
    Type(0, 0, L"2");
    EXPECT_EQ(Field(1, 0), L"");
    EXPECT_EQ(Field(2, 0), L"2.50000000");
    EXPECT_EQ(Text(IDC_CUR_RATE1), L"");
    EXPECT_EQ(Text(IDC_CUR_TOTAL2), L"0.00");
}

TEST_F(CurrencyPageTest, AmountsBeyondANumberLeaveTheirFieldsEmptyAndTheTotalSaysSo) {
    SelectColumns(Eur, Gbp, Usd);
    CreatePage();
    // Typed past the largest number: told, and the line stays as it was.
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Type(0, 0, L"1e999");
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(device::ui::MessageBoxRecords()[0].text.rfind(L"EUR, line 1: “1e999” is not a number.", 0), 0u);
    EXPECT_EQ(Field(0, 0), L"");
    EXPECT_EQ(Text(IDC_CUR_TOTAL1), L"0.00");
    // Amounts that each fit but not their sum.
    Type(0, 0, L"1e308");
    Type(0, 1, L"1e308");
    EXPECT_EQ(Text(IDC_CUR_TOTAL1), L"Too large");
    Type(0, 0, L"2");
    EXPECT_EQ(Text(IDC_CUR_TOTAL1), L"1e308");
}

// A total that loses digits to fit is rounded at its last digit shown, never cut; "Too large"
// only when no form fits (here: a cell of n characters).
TEST(CurrencyTotals, RoundedToTheDigitsThatFitAndTooLargeOnlyWhenNoneDoes) {
    auto shown = [](std::vector<CString> amounts, int n) {
        const auto fits = [n](const CString& t) { return t.GetLength() <= n; };
        return std::wstring(FormatTotalToFit(SumOfFigures(amounts), fits));
    };
    EXPECT_EQ(shown({L"5000000000", L"1.23"}, 13), L"5000000001.23");
    EXPECT_EQ(shown({L"3725005215.99"}, 13), L"3725005215.99");
    EXPECT_EQ(shown({L"3725005215.99"}, 12), L"3725005216.0");
    EXPECT_EQ(shown({L"3725005215.99"}, 10), L"3725005216");
    EXPECT_EQ(shown({L"3725005215.99"}, 7), L"3.725e9");
    EXPECT_EQ(shown({L"3725005215.99"}, 3), L"4e9");
    EXPECT_EQ(shown({L"3725005215.99"}, 2), L"Too large");
    EXPECT_EQ(shown({L"999999999.99"}, 11), L"1000000000");
    EXPECT_EQ(shown({L"-12345678901", L""}, 8), L"-1.23e10");
    EXPECT_EQ(shown({L"1e308", L"1e308"}, 40), L"Too large");
    // No more digits than a number holds true: none of the binary value's own.
    EXPECT_EQ(shown({L"37250052159876543"}, 40), L"3.72500521598765e16");
    EXPECT_EQ(shown({L"372500521598765.99"}, 40), L"372500521598766");
    EXPECT_EQ(shown({L"1000000000000000.01"}, 40), L"1000000000000000");
    // Added exactly and rounded once, a half cent away from zero, as written in decimal (in
    // doubles three times 0.075 is 0.22499999999999998, and 9.915 is 9.91499999999999914735).
    EXPECT_EQ(shown({L"0.075", L"0.075", L"0.075"}, 13), L"0.23");
    EXPECT_EQ(shown({L"9.915"}, 13), L"9.92");
    EXPECT_EQ(shown({L"-9.915", L""}, 13), L"-9.92");
    EXPECT_EQ(shown({L"-0.004"}, 13), L"0.00");
    EXPECT_EQ(shown({L"1e27", L"0.005", L"-1e27", L"5e-324"}, 13), L"0.01");
    EXPECT_EQ(shown({ShortestText(919.752212646 * 1.34228)}, 13), L"1234.56") << "1234.5649999904729";
}

// A total adds the figures its lines hold, never the forms their cells show: the same at every
// width of its column (the input panel up or down, every screen shape); figures a thousand
// trillion apart keep the small ones' cents.
TEST_F(CurrencyPageTest, TotalsStayTheSameAtEveryColumnWidth) {
    // Name order: A Small 0, B Big 1, Pound Sterling 2, US Dollar 3.
    SetList({{L"GBP", L"Pound Sterling", L"1.34228"}, {L"USD", L"US Dollar", L"1"}, {L"SMA", L"A Small", L"1e-9"},
             {L"BIG", L"B Big", L"1e9"}});
    SelectColumns(2, 3, 1);
    CCurrencyPanel& page = CreatePage();
    Type(0, 0, L"919.752212646"); // 1234.5649999904729 US dollars
    std::set<std::wstring> cells;
    for (SIZE shape : {SIZE{240, 320}, SIZE{320, 240}, SIZE{240, 240}})
        for (bool panelUp : {false, true}) {
            device::ui::SetScreenShape(shape.cx, shape.cy);
            device::ui::SetSipUp(panelUp);
            page.SendMessage(WM_SETTINGCHANGE, 0, 0);
            cells.insert(Field(1, 0).Str());
            EXPECT_EQ(Text(IDC_CUR_TOTAL2), L"1234.56")
                << Field(1, 0).Str() << " on " << shape.cx << (panelUp ? " up" : "");
        }
    EXPECT_GT(cells.size(), 1u) << "the cell rounded at some width";

    page.OnClearAll();
    Combo(IDC_CUR_PAIR1).SetCurSel(0);
    page.OnSelChangePair1(); // columns at 1e-9, 1 and 1e9
    Type(0, 0, L"1");
    Type(1, 1, L"-9.915");
    Type(2, 2, L"1");
    EXPECT_EQ(Text(IDC_CUR_TOTAL3), L"1.00") << "1e-18, -9.915e-9 and 1";
    EXPECT_EQ(Text(IDC_CUR_TOTAL2), L"999999990.09") << "1e-9, -9.915 and 1e9";
    EXPECT_TRUE(testsupport::ReadsAs(Text(IDC_CUR_TOTAL1), 1e18 - 9.915e9));
    page.OnClearAll(); // the same currency in two columns totals the same
    Combo(IDC_CUR_PAIR3).SetCurSel(0);
    page.OnSelChangePair3();
    Type(0, 0, L"0.485"); // 0.48499999999999993 once converted at 1e-9 / 1e-9
    EXPECT_EQ(Text(IDC_CUR_TOTAL3), L"0.49");
}

// A converted amount shows eight decimals where a number holds them, else the digits it holds,
// rounded as the totals are, never digits of its binary value; in a field too narrow for any form,
// the shortest, never a word the field would refuse.
TEST(CurrencyTotals, ConvertedAmountsShowOnlyTheDigitsANumberHolds) {
    const auto any = [](const CString&) { return true; };
    EXPECT_EQ(FormatConvertedToFit(999999999999.99 * 0.8, any), CString(L"799999999999.992"));
    EXPECT_EQ(FormatConvertedToFit(1.25, any), CString(L"1.25000000"));
    EXPECT_EQ(FormatConvertedToFit(1e20, any), CString(L"100000000000000000000")) << "all its digits true";
    EXPECT_EQ(FormatConvertedToFit(-37250052159876543.0, any), CString(L"-3.72500521598765e16"));
    EXPECT_EQ(FormatConvertedToFit(1e308 * 10, any), CString(L"")) << "beyond a number: no text";
    EXPECT_EQ(FormatConvertedToFit(3725005215.99, [](const CString&) { return false; }), CString(L"4e9"));
}

// Amounts of 1 to 20 digits, with and without decimals, on every shape with the input panel
// down and up (a scroll bar then narrows the cells): each total, measured in the font its cell
// draws it with (9 pixels at least), fits inside the column lines; it shows the line's figure to
// the cent wherever that fits in some font and holds no more digits than a number does, else that
// figure rounded at its last digit shown.
TEST_F(CurrencyPageTest, TotalsOfEveryLengthReadTrueInTheirCells) {
    SelectColumns(Eur, Gbp, Usd); // rates 1.25, 2, 1
    CCurrencyPanel& page = CreatePage();
    const std::wstring digits = L"37250052159876543210";
    int whole = 0, wholeSmaller = 0, rounded = 0;
    for (size_t length = 1; length <= digits.size(); ++length)
        for (const wchar_t* decimals : {L"", L".99"}) {
            Type(0, 0, (digits.substr(0, length) + decimals).c_str());
            for (SIZE shape : {SIZE{240, 320}, SIZE{320, 240}, SIZE{240, 240}, SIZE{320, 320}})
                for (bool panelUp : {false, true}) {
                    device::ui::SetScreenShape(shape.cx, shape.cy);
                    device::ui::SetSipUp(panelUp);
                    page.SendMessage(WM_SETTINGCHANGE, 0, 0);
                    for (int column = 0; column < 3; ++column) {
                        // The figure the line holds: the amount typed, converted as the page does.
                        const double typed = std::wcstod(Field(0, 0), nullptr);
                        const double sum =
                            column == 0 ? typed : typed * page.GetColumnRate(0) / page.GetColumnRate(column);
                        CString full;
                        full.Format(L"%.2f", sum);
                        CWnd* cell = page.GetDlgItem(
                            std::array{IDC_CUR_TOTAL1, IDC_CUR_TOTAL2, IDC_CUR_TOTAL3}[column]);
                        CString text;
                        cell->GetWindowText(text);
                        const std::wstring where = std::wstring(text) + L" for " + std::wstring(full) +
                                                   L" on " + std::to_wstring(shape.cx) + L"x" +
                                                   std::to_wstring(shape.cy) + (panelUp ? L" panel up" : L"");
                        CFont* font = cell->GetFont();
                        LOGFONTW drawn{};
                        font->GetLogFont(&drawn);
                        EXPECT_GE(std::abs(drawn.lfHeight), kSmallestFigureHeight) << where;
                        CClientDC dc(cell);
                        CRect room;
                        cell->GetClientRect(&room);
                        room.DeflateRect(kTotalMargin, 0);
                        CFont* old = dc.SelectObject(font);
                        EXPECT_LE(dc.GetTextExtent(text).cx, room.Width()) << where;
                        // Would the whole value fit in the smallest font?
                        LOGFONTW small = drawn;
                        small.lfHeight = kSmallestFigureHeight;
                        CFont smallest;
                        smallest.CreateFontIndirect(&small);
                        dc.SelectObject(&smallest);
                        const bool wholeFits = dc.GetTextExtent(full).cx <= room.Width();
                        dc.SelectObject(old);
                        // Whole where it fits and claims no more significant digits than a number
                        // holds true (15).
                        const std::wstring f(full);
                        const bool holdsTrue = std::count_if(f.begin() + f.find_first_of(L"123456789"), f.end(),
                                                             [](wchar_t c) { return c >= L'0' && c <= L'9'; }) <= 15;
                        if (wholeFits && holdsTrue) {
                            // Every cent, within half a cent of the figure.
                            EXPECT_EQ(text.Find(L'.'), text.GetLength() - 3) << where;
                            EXPECT_TRUE(testsupport::ReadsAs(text, sum)) << where;
                            ++(std::abs(drawn.lfHeight) < 13 ? wholeSmaller : whole);
                            continue;
                        }
                        ASSERT_NE(text, CString(L"Too large")) << where;
                        EXPECT_TRUE(testsupport::ReadsAs(text, sum)) << where;
                        ++rounded;
                    }
                }
        }
    device::ui::SetSipUp(false);
    device::ui::SetScreenShape(240, 320);
    EXPECT_GT(whole, 0);
    EXPECT_GT(wholeSmaller, 0);
    EXPECT_GT(rounded, 0);
}

// Converted amounts of 12 and 17 integer digits on every shape but the large square, with the
// input panel down and up: each converted field shows its amount whole or rounded at its last
// digit shown, inside the field's text area in the font it is drawn with, the focused one too; the
// typed amount stays as typed, whole in a smaller font where one holds it. A turn to a wider
// screen shows digits the narrow one rounded away, from the amount itself; Clear All forgets the
// amounts, and a field the user types into takes the usual font.
TEST_F(CurrencyPageTest, ConvertedAmountsShowWholeOrRoundedAndFollowTheFieldsWidth) {
    SelectColumns(Usd, Eur, Gbp); // rates 1, 1.25, 2
    CCurrencyPanel& page = CreatePage();
    const double rates[3] = {1, 1.25, 2};
    const double amounts[2] = {987654321987.99, 98765432198765432.0};
    Type(0, 0, L"987654321987.99");
    Type(0, 1, L"98765432198765432");
    page.GetAmountField(1, 1)->SetFocus(); // tapped, not typed into: it stays a converted amount
    auto significant = [](const CString& text) {
        const std::wstring t(text);
        return std::count_if(t.begin(), t.begin() + std::min(t.find(L'e'), t.size()),
                             [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    };
    std::map<std::wstring, long> digits; // of the 17-digit amount in euros, by screen
    for (SIZE shape : {SIZE{240, 320}, SIZE{320, 240}, SIZE{240, 240}})
        for (bool panelUp : {false, true}) {
            device::ui::SetScreenShape(shape.cx, shape.cy);
            device::ui::SetSipUp(panelUp);
            page.SendMessage(WM_SETTINGCHANGE, 0, 0);
            const std::wstring screen =
                std::to_wstring(shape.cx) + L"x" + std::to_wstring(shape.cy) + (panelUp ? L" up" : L"");
            EXPECT_EQ(Field(0, 0), L"987654321987.99") << screen;
            {
                // The typed amount, left, shows whole in the largest font that holds it, if any.
                CEdit& typed = *page.GetAmountField(0, 0);
                CRect area;
                typed.GetRect(&area);
                LOGFONTW drawn{};
                typed.GetFont()->GetLogFont(&drawn);
                EXPECT_TRUE(testsupport::WidthInItsFont(typed, Field(0, 0)) <= area.Width() - 1 ||
                            std::abs(drawn.lfHeight) == kSmallestFigureHeight)
                    << screen;
            }
            for (int line = 0; line < 2; ++line)
                for (int column = 1; column < 3; ++column) {
                    CEdit& field = *page.GetAmountField(column, line);
                    const CString text = Field(column, line);
                    const std::wstring where = std::wstring(text) + L" on " + screen;
                    CRect area;
                    field.GetRect(&area);
                    EXPECT_LE(testsupport::WidthInItsFont(field, text), area.Width() - 1) << where;
                    EXPECT_TRUE(testsupport::ReadsAs(text, amounts[line] * rates[0] / rates[column])) << where;
                    LOGFONTW drawn{};
                    if (CFont* font = field.GetFont(); font && font->GetSafeHandle()) font->GetLogFont(&drawn);
                    EXPECT_TRUE(drawn.lfHeight == 0 || std::abs(drawn.lfHeight) >= kSmallestFigureHeight)
                        << where;
                }
            digits[screen] = significant(Field(1, 1));
        }
    EXPECT_LT(digits[L"240x320 up"], digits[L"320x240"]) << "the turn shows more digits again";

    // Typed into, a converted field keeps the user's text in the fields' usual font.
    Type(1, 1, L"5");
    EXPECT_EQ(Field(1, 1), L"5");
    EXPECT_EQ(page.GetAmountField(1, 1)->SendMessage(WM_GETFONT), page.GetAmountField(0, 2)->SendMessage(WM_GETFONT));
    // Cleared amounts do not come back at the next layout pass.
    page.OnClearAll();
    device::ui::SetSipUp(false);
    device::ui::SetScreenShape(240, 320);
    page.SendMessage(WM_SETTINGCHANGE, 0, 0);
    for (int column = 0; column < 3; ++column) EXPECT_EQ(Field(column, 0), L"");
}

TEST_F(CurrencyPageTest, FilterRemovesTheCharacterThatBreaksTheNumber) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    const int beeps = device::ui::BeepCount();
    page.GetAmountField(0, 0)->SetFocus();
    device::ui::ScriptMessageBoxAnswers({IDOK});
    device::display::test::TypeKeys(L"1.2.");
    EXPECT_EQ(Field(0, 0), L"1.2");
    EXPECT_EQ(device::ui::MessageBoxRecords().size(), 1u) << "a second point is told, not dropped";
    int start = -1, end = -1;
    page.GetAmountField(0, 0)->GetSel(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(Field(1, 0), L"0.75000000"); // converted from what stayed

    page.GetAmountField(1, 1)->SetFocus();
    device::display::test::TypeKeys(L"12-");
    EXPECT_EQ(Field(1, 1), L"12");
    page.GetAmountField(2, 2)->SetFocus();
    device::display::test::TypeKeys(L"3x");
    EXPECT_EQ(Field(2, 2), L"3");
    EXPECT_EQ(device::ui::BeepCount(), beeps + 2);
    Type(2, 2, L"1e5");
    EXPECT_EQ(Field(2, 2), L"1e5");
    page.GetAmountField(2, 2)->SetSel(0, -1);
    device::display::test::TypeKeys(L"x"); // a key over the selection: dropped like any other
    EXPECT_EQ(Field(2, 2), L"1e5");
    EXPECT_EQ(device::ui::BeepCount(), beeps + 3);
}

// English: a comma separates groups of three digits ("1,234,567"), and stands for the decimal
// sign where it cannot ("1,5"). A text no typing makes a number of is told, naming the line, and
// the field keeps what it held; one left while still being typed takes back its last number. The
// totals count what each field shows.
TEST_F(CurrencyPageTest, EveryAmountShownIsCountedOrToldAndTakenBack) {
    SelectColumns(Usd, Eur, Gbp); // rates 1, 1.25, 2
    CCurrencyPanel& page = CreatePage();
    page.GetAmountField(0, 0)->SetFocus();
    device::display::test::TypeKeys(L"1,5");
    Type(0, 1, L"10");
    page.GetAmountField(0, 2)->SetFocus();
    device::display::test::PumpUntilIdle();
    EXPECT_EQ(Field(0, 0), L"1,5");
    EXPECT_EQ(Field(1, 0), L"1.20000000");
    EXPECT_EQ(Field(2, 0), L"0.75000000");
    EXPECT_EQ(Text(IDC_CUR_TOTAL1), L"11.50");
    EXPECT_TRUE(device::ui::MessageBoxRecords().empty());

    // Typed the German way: one number.
    page.GetAmountField(0, 2)->SetFocus();
    device::display::test::TypeKeys(L"1.234.567,89");
    EXPECT_TRUE(testsupport::ReadsAs(Field(2, 2), 617283.945));

    // Indian grouping is no number either way: told once at the comma that makes it none, and
    // the keys after it do not join the digits before.
    Type(0, 2, L"");
    {
        testsupport::ModalSteps ok({[] { testsupport::ModalSteps::Press(VK_RETURN); }});
        device::display::test::TypeKeys(L"12,34,56");
        EXPECT_TRUE(ok.Done());
    }
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(device::ui::MessageBoxRecords()[0].text,
              L"USD, line 3: “12,34,” is not a number.\nNumbers are written 1,234.5 or 1234,5.\n\nThe field "
              L"keeps 12,34.");
    EXPECT_EQ(Field(0, 2), L"12,34") << "the keys after the message went to the message";
    EXPECT_EQ(Text(IDC_CUR_TOTAL1), L"23.84");
    EXPECT_EQ(Field(1, 2), L"9.87200000");

    // Left with a group still being typed: the field's last number comes back, converted.
    Type(0, 1, L"");
    device::display::test::TypeKeys(L"2,000,5");
    EXPECT_EQ(Field(1, 1), L"") << "no conversion while it is typed";
    device::ui::ScriptMessageBoxAnswers({IDOK});
    page.GetAmountField(1, 0)->SetFocus();
    device::display::test::PumpUntilIdle();
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 2u);
    EXPECT_EQ(device::ui::MessageBoxRecords()[1].text,
              L"USD, line 2: “2,000,5” is not a number.\nNumbers are written 1,234.5 or 1234,5.\n\nThe field "
              L"keeps 2,000.");
    EXPECT_EQ(Field(0, 1), L"2,000");
    EXPECT_TRUE(testsupport::ReadsAs(Field(2, 1), 1000));
    EXPECT_EQ(Text(IDC_CUR_TOTAL1), L"2013.84");
}

TEST_F(CurrencyPageTest, AMinusTypedAfterANegativeAmountGoesAndTheAmountStaysNegative) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    page.GetAmountField(0, 0)->SetFocus();
    device::ui::InjectText(L"-12-");
    device::display::test::PumpUntilIdle();
    EXPECT_EQ(Field(0, 0), L"-12");
    EXPECT_EQ(Field(1, 0), L"-7.50000000"); // converted from -12, not from +12
}

TEST_F(CurrencyPageTest, TenLinesAtMostAndTheBackButtonStepsTheWindow) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    for (int press = 0; press < 7; ++press) page.OnAddLine();
    EXPECT_EQ(page.GetLineCount(), 10);
    EXPECT_EQ(page.GetLastVisibleLine(), 9);
    for (int line = 0; line < 10; ++line)
        EXPECT_EQ(page.GetAmountField(0, line)->IsWindowVisible() != FALSE, line >= 7) << line;
    // Lines 8 to 10 in the three rows, the newest at the bottom with the focus.
    CRect bottom;
    page.GetAmountField(1, 9)->GetWindowRect(&bottom);
    page.ScreenToClient(&bottom);
    EXPECT_EQ(bottom.top, 63);
    EXPECT_EQ(bottom.left, 240 / 3 + 1);
    EXPECT_EQ(CWnd::GetFocus()->m_hWnd, page.GetAmountField(0, 9)->m_hWnd);
    EXPECT_TRUE(page.GetDlgItem(IDC_CUR_BACK_LINE)->IsWindowEnabled());

    device::ui::ScriptMessageBoxAnswers({IDOK});
    page.OnAddLine();
    auto boxes = device::ui::MessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Max. of lines reached!");
    EXPECT_FALSE(page.GetDlgItem(IDC_CUR_ADD_LINE)->IsWindowEnabled());
    EXPECT_EQ(page.GetLineCount(), 10);

    // Back to the start: lines already made are shown again, not made anew.
    for (int press = 0; press < 6; ++press) page.OnBackLine();
    EXPECT_EQ(page.GetLastVisibleLine(), 3);
    EXPECT_TRUE(page.GetDlgItem(IDC_CUR_ADD_LINE)->IsWindowEnabled());
    page.OnBackLine();
    EXPECT_EQ(page.GetLastVisibleLine(), 2);
    EXPECT_FALSE(page.GetDlgItem(IDC_CUR_BACK_LINE)->IsWindowEnabled());
    for (int line = 0; line < 10; ++line)
        EXPECT_EQ(page.GetAmountField(2, line)->IsWindowVisible() != FALSE, line <= 2) << line;
    page.OnBackLine(); // only disables itself
    EXPECT_EQ(page.GetLastVisibleLine(), 2);
    page.OnAddLine();
    EXPECT_EQ(page.GetLineCount(), 10);
    EXPECT_EQ(page.GetLastVisibleLine(), 3);
}

TEST_F(CurrencyPageTest, HiddenLinesCountAreClearedAndFollowANewCurrency) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    Type(1, 0, L"10"); // 10 GBP
    for (int press = 0; press < 3; ++press) page.OnAddLine();
    Type(1, 5, L"1");
    ASSERT_FALSE(page.GetAmountField(1, 0)->IsWindowVisible());
    EXPECT_EQ(Text(IDC_CUR_TOTAL2), L"11.00");
    EXPECT_EQ(Text(IDC_CUR_TOTAL3), L"22.00");

    // Column 2 becomes yen: its amounts stay, columns 1 and 3 follow, hidden line included.
    Combo(IDC_CUR_PAIR2).SetCurSel(Jpy);
    page.OnSelChangePair2();
    EXPECT_EQ(Selected(L"curp2"), static_cast<DWORD>(Jpy));
    EXPECT_EQ(Field(1, 0), L"10");
    EXPECT_EQ(Field(2, 0), L"0.10000000");
    EXPECT_EQ(Field(0, 0), L"0.08000000");
    EXPECT_EQ(Field(2, 5), L"0.01000000");
    EXPECT_EQ(Text(IDC_CUR_TOTAL3), L"0.11");
    EXPECT_EQ(CWnd::GetFocus()->m_hWnd, Combo(IDC_CUR_PAIR2).m_hWnd);
    EXPECT_EQ(Text(IDC_CUR_CODE1), L"JPY"); // the cross rates start again from column 1

    // Cross rates from column 3: one dollar in euros and in yen.
    Combo(IDC_CUR_RATE_BASE).SetCurSel(2);
    page.OnSelChangeRateBase();
    EXPECT_EQ(Text(IDC_CUR_CODE1), L"EUR");
    EXPECT_EQ(Text(IDC_CUR_CODE2), L"JPY");
    EXPECT_EQ(Text(IDC_CUR_RATE1), L"0.800000");
    EXPECT_EQ(Text(IDC_CUR_RATE2), L"100.000000");

    page.OnClearAll();
    for (int line = 0; line < page.GetLineCount(); ++line)
        for (int column = 0; column < 3; ++column) EXPECT_EQ(Field(column, line), L"");
    for (int id : {IDC_CUR_TOTAL1, IDC_CUR_TOTAL2, IDC_CUR_TOTAL3}) EXPECT_EQ(Text(id), L"0.00");
    EXPECT_EQ(page.GetLastVisibleLine(), 5);
}

// Every conversion the page makes again starts from the amount the user typed in each line,
// whichever its column: a new currency in any column and a rate update leave each typed text and
// its font as they were, and the figures the page wrote become the typed amount at the new rates.
TEST_F(CurrencyPageTest, EachLineConvertsAgainFromItsTypedAmount) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    Type(0, 0, L"100");
    Type(0, 1, L"3");
    Type(1, 1, L"25"); // typed in one column, then another: the last converts
    Type(2, 2, L"1,234.5");
    const int typedIn[3] = {0, 1, 2};
    const CString typed[3] = {L"100", L"25", L"1,234.5"};
    const double amounts[3] = {100, 25, 1234.5};
    LRESULT fonts[3];
    for (int line = 0; line < 3; ++line) fonts[line] = page.GetAmountField(typedIn[line], line)->SendMessage(WM_GETFONT);
    auto check = [&](const char* where) {
        for (int line = 0; line < 3; ++line) {
            const int from = typedIn[line];
            EXPECT_EQ(Field(from, line), typed[line]) << where << ", line " << line + 1;
            EXPECT_EQ(page.GetAmountField(from, line)->SendMessage(WM_GETFONT), fonts[line]) << where;
            for (int other = (from + 1) % 3; other != from; other = (other + 1) % 3)
                EXPECT_TRUE(testsupport::ReadsAs(Field(other, line),
                                                 amounts[line] * page.GetColumnRate(from) / page.GetColumnRate(other)))
                    << where << ", line " << line + 1 << ", column " << other + 1;
        }
    };
    check("typed");
    const DWORD next[3] = {Jpy, Aud, Eur};
    for (int column = 0; column < 3; ++column) {
        Combo(IDC_CUR_PAIR1 + column).SetCurSel(static_cast<int>(next[column]));
        column == 0 ? page.OnSelChangePair1() : column == 1 ? page.OnSelChangePair2() : page.OnSelChangePair3();
        check(std::string("new currency in column " + std::to_string(column + 1)).c_str());
    }
    EXPECT_TRUE(page.StoreRates(L"JPY_0.02#AUD_0.75#EUR_1.6#"));
    EXPECT_EQ(page.GetColumnRate(1), 0.75);
    check("rates updated");

    // A line half-typed when the rates change gets back, once left, its amounts at the new rates.
    device::ui::ClearMessageBoxRecords();
    device::ui::ScriptMessageBoxAnswers({IDOK});
    page.GetAmountField(2, 2)->SetFocus();
    page.GetAmountField(2, 2)->SetWindowText(L"1,234.5e");
    device::display::test::PumpUntilIdle();
    EXPECT_EQ(Field(0, 2), L"");
    EXPECT_TRUE(page.StoreRates(L"EUR_2#"));
    device::display::test::PumpUntilIdle();
    check("left half-typed after an update");
    EXPECT_EQ(device::ui::MessageBoxRecords().size(), 1u);
}

// A currency the full device cannot store is not taken: the storage fault is said once and the
// column, its amounts and the cross rates stay on the stored currency; with room it is taken.
TEST_F(CurrencyPageTest, ACurrencyTheDeviceCannotStoreLeavesTheColumnOnTheStoredOne) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    Type(1, 0, L"10"); // 10 GBP
    Combo(IDC_CUR_RATE_BASE).SetCurSel(2);
    page.OnSelChangeRateBase();
    // Column 2's currency, line 1's amounts, column 3's total and the second cross rate.
    auto shown = [&] {
        std::vector<std::wstring> texts{std::to_wstring(Combo(IDC_CUR_PAIR2).GetCurSel())};
        for (const CString& text : {Field(0, 0), Field(1, 0), Field(2, 0), Text(IDC_CUR_TOTAL3),
                                    Text(IDC_CUR_CODE2), Text(IDC_CUR_RATE2)})
            texts.push_back(text.Str());
        return texts;
    };
    const std::vector<std::wstring> stored = shown();
    ASSERT_EQ(stored[3], L"20.00000000");

    device::ui::ClearMessageBoxRecords();
    device::ui::ScriptMessageBoxAnswers({IDOK, IDOK});
    {
        testsupport::FileSizeLimit full(8);
        Combo(IDC_CUR_PAIR2).SetCurSel(Jpy);
        page.OnSelChangePair2();
    }
    EXPECT_EQ(testsupport::StorageMessagesShown(), 1u);
    EXPECT_EQ(Selected(L"curp2"), static_cast<DWORD>(Gbp));
    EXPECT_EQ(shown(), stored);

    device::ui::ClearMessageBoxRecords();
    Combo(IDC_CUR_PAIR2).SetCurSel(Jpy);
    page.OnSelChangePair2();
    EXPECT_EQ(testsupport::StorageMessagesShown(), 0u);
    EXPECT_EQ(Selected(L"curp2"), static_cast<DWORD>(Jpy));
    const std::vector<std::wstring> chosen{
        std::to_wstring(Jpy), L"0.08000000", L"10", L"0.10000000", L"0.10", L"USD", L"1.250000"};
    EXPECT_EQ(shown(), chosen);
}

// With an amount typed, a column's open list is browsed without a change: arrows and letters move
// its highlight, nothing converts and nothing is stored until Return takes the highlighted
// currency; Escape leaves the column as it was. On the closed list each arrow is a choice.
TEST_F(CurrencyPageTest, AnOpenListIsBrowsedAndOnlyReturnTakesItsCurrency) {
    using device::display::test::PressKey;
    SelectColumns(Eur, Gbp, Usd);
    CreatePage();
    Type(0, 0, L"10"); // 10 EUR
    // Column 1's stored currency, what it converted to, and its code first in the cross rates.
    auto shown = [&] {
        CString base;
        Combo(IDC_CUR_RATE_BASE).GetLBText(0, base);
        return std::vector<std::wstring>{std::to_wstring(Selected(L"curp")), Field(1, 0).Str(), Field(2, 0).Str(),
                                         Text(IDC_CUR_TOTAL3).Str(), base.Str()};
    };
    const std::vector<std::wstring> euros{std::to_wstring(Eur), L"6.25000000", L"12.50000000", L"12.50", L"EUR"};
    ASSERT_EQ(shown(), euros);
    CComboBox& column1 = Combo(IDC_CUR_PAIR1);
    column1.SetFocus();
    PressKey(VK_F4);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    EXPECT_TRUE(column1.GetDroppedState());
    EXPECT_EQ(column1.GetCurSel(), static_cast<int>(Usd));
    EXPECT_EQ(shown(), euros);
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(column1.GetDroppedState());
    EXPECT_EQ(column1.GetCurSel(), static_cast<int>(Eur));
    EXPECT_EQ(shown(), euros);
    PressKey(VK_F4);
    PressKey(VK_DOWN);
    m_page->GetAmountField(2, 1)->SetFocus(); // the focus moves on: no choice either
    device::display::test::PumpUntilIdle();
    EXPECT_FALSE(column1.GetDroppedState());
    EXPECT_EQ(CWnd::GetFocus()->m_hWnd, m_page->GetAmountField(2, 1)->m_hWnd);
    EXPECT_EQ(column1.GetCurSel(), static_cast<int>(Eur));
    EXPECT_EQ(shown(), euros);
    column1.SetFocus();

    PressKey(VK_F4);
    PressKey(VK_DOWN);
    device::ui::InjectText(L"u"); // typed search in the open list: US Dollar
    device::display::test::PumpUntilIdle();
    EXPECT_EQ(column1.GetCurSel(), static_cast<int>(Usd));
    EXPECT_EQ(shown(), euros);
    PressKey(VK_RETURN);
    EXPECT_FALSE(column1.GetDroppedState());
    EXPECT_EQ(shown(), (std::vector<std::wstring>{std::to_wstring(Usd), L"5.00000000", L"10.00000000", L"10.00", L"USD"}));
    EXPECT_EQ(Field(0, 0), L"10");
    EXPECT_EQ(CWnd::GetFocus()->m_hWnd, column1.m_hWnd);

    PressKey(VK_DOWN); // closed: Yen at once
    EXPECT_EQ(shown(), (std::vector<std::wstring>{std::to_wstring(Jpy), L"0.05000000", L"0.10000000", L"0.10", L"JPY"}));
}

TEST_F(CurrencyPageTest, EnterKeepsThePageAndTheHideMessageHidesIt) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    page.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(::IsWindow(page.m_hWnd));
    EXPECT_TRUE(page.IsWindowVisible());
    EXPECT_EQ(page.SendMessage(WM_APP_HIDE_PAGE), 1);
    EXPECT_FALSE(page.IsWindowVisible());
}

TEST_F(CurrencyPageTest, TipsBoxStandsCentredOnTheAvailableHeightUntilHidden) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    page.PlaceTipsBox();
    device::display::test::PumpUntilIdle();
    CRect frame = PlaceOf(IDC_CUR_TIPS_FRAME);
    const int available = 294 - ::GetSystemMetrics(SM_CYMENU) - 26;
    EXPECT_TRUE(page.GetDlgItem(IDC_CUR_TIPS_FRAME)->IsWindowVisible());
    EXPECT_EQ(frame.Width(), 240 - 20);
    EXPECT_EQ(frame.left, 120 - frame.Width() / 2);
    EXPECT_EQ(frame.bottom, available + 3);
    EXPECT_EQ(Text(IDC_CUR_TIPS_HIDE), L"Hide");
    testsupport::SaveScreenshot("currency-tips");
    page.OnTipsOk();
    for (int id : {IDC_CUR_TIPS_FRAME, IDC_CUR_TIPS_TEXT, IDC_CUR_TIPS_HIDE})
        EXPECT_FALSE(page.GetDlgItem(id)->IsWindowVisible());
}

TEST_F(CurrencyPageTest, SkinColoursAreTakenAndAnUnreadableSkinFallsBack) {
    SelectColumns(Eur, Gbp, Usd);
    CCurrencyPanel& page = CreatePage();
    EXPECT_EQ(page.m_crPanel, RGB(206, 222, 236)); // the shipped default skin
    EXPECT_EQ(page.m_crBack, RGB(234, 242, 249));

    testsupport::WriteDeviceFile(L"\\My Documents\\red.skn",
                                 "[Currency]\r\nSumC@1002003\r\nPanC@255000000\r\n>*<");
    CRegistryKey().WriteString(HKEY_LOCAL_MACHINE, L"Jorvana", L"skin", L"\\My Documents\\red.skn");
    page.ApplySkin();
    EXPECT_EQ(page.m_crSum, RGB(1, 2, 3));
    EXPECT_EQ(page.m_crPanel, RGB(255, 0, 0));
    EXPECT_EQ(page.m_crUpdate, RGB(0, 0, 0)); // a missing key reads black

    // A chosen skin that is gone, and no default either: both messages, colours kept.
    CRegistryKey().WriteString(HKEY_LOCAL_MACHINE, L"Jorvana", L"skin", L"\\My Documents\\gone.skn");
    std::filesystem::remove(testsupport::HostPath(testsupport::InProgramFolder(L"default.skn")));
    device::ui::ScriptMessageBoxAnswers({IDOK, IDOK});
    page.ApplySkin();
    auto boxes = device::ui::MessageBoxRecords();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"Skin File corrupted or not found!\n\nDefault skin will be used.");
    EXPECT_EQ(boxes[1].text, L"Default Skin file corrupted or not found!\n\nPlease reinstall Default skin.");
    EXPECT_EQ(CRegistryKey().ReadString(HKEY_LOCAL_MACHINE, L"Jorvana", L"skin"), L"default");
    EXPECT_EQ(page.m_crPanel, RGB(255, 0, 0));
}

// Small amounts keep three significant digits, never 0; no form of the largest reads as infinity.
TEST(CurrencyTotals, SmallAmountsKeepTheirDigitsAndNoFormReadsAsInfinity) {
    const auto any = [](const CString&) { return true; };
    EXPECT_EQ(FormatConvertedToFit(3.42e-12, any), CString(L"3.42e-12"));
    EXPECT_EQ(FormatConvertedToFit(-1e-12, any), CString(L"-1e-12"));
    EXPECT_EQ(FormatConvertedToFit(1e-9, any), CString(L"1e-9"));
    EXPECT_EQ(FormatConvertedToFit(3.4229e-6, any), CString(L"0.00000342"));
    EXPECT_EQ(FormatConvertedToFit(3.4229e-6, [](const CString& t) { return t.GetLength() < 9; }), CString(L"3.423e-6"));
    EXPECT_EQ(FormatConvertedToFit(0.05, [](const CString& t) { return t.GetLength() < 5; }), CString(L"0.05"));
    EXPECT_EQ(TotalForms(SumOfFigures({L"0.004"})).front(), CString(L"0.00")) << "money keeps its cents";
    EXPECT_EQ(TotalForms(SumOfFigures({L"12.34"})),
              (std::vector<CString>{L"12.34", L"12.3", L"12", L"1.234e1", L"1.23e1", L"1.2e1", L"1e1"}));
    // No "-1.8e308":
    const std::vector<CString> lowest = TotalForms(ExactDecimal::Of(std::numeric_limits<double>::lowest()));
    EXPECT_EQ(FirstFormThatFits(lowest, [](const CString& t) { return t.GetLength() <= 10; }), CString(L"Too large"));
}

// Rates a trillion apart: 1 typed, 3.4229e-12 or 3.4229e-6, shows its digits in every converted
// cell and cross rate, the rate inside its frame and clear of its code; the total stays money.
TEST_F(CurrencyPageTest, TinyAmountsAndCrossRatesKeepTheirDigitsOnEveryShape) {
    SetList({{L"SMA", L"A Small", L"3.4229e-6"}, {L"BIG", L"B Big", L"1e6"}, {L"MWK", L"US Dollar", L"1"}});
    SelectColumns(0, 1, 2);
    CCurrencyPanel& page = CreatePage();
    Type(0, 0, L"1");
    for (SIZE shape : {SIZE{240, 320}, SIZE{320, 240}, SIZE{240, 240}}) {
        device::ui::SetScreenShape(shape.cx, shape.cy);
        page.SendMessage(WM_SETTINGCHANGE, 0, 0);
        const std::pair<std::wstring, double> shown[] = {
            {Field(1, 0).Str(), 3.4229e-12}, {Field(2, 0).Str(), 3.4229e-6}, {Text(IDC_CUR_RATE1).Str(), 3.4229e-12},
            {Text(IDC_CUR_RATE2).Str(), 3.4229e-6}};
        EXPECT_EQ(Text(IDC_CUR_TOTAL2), CString(L"0.00")) << "a total is money, in cents";
        for (const auto& [t, value] : shown) {
            const size_t first = std::min(t.find_first_of(L"123456789"), t.size());
            const size_t end = std::max(first, std::min(t.find(L'e'), t.size()));
            EXPECT_TRUE(testsupport::ReadsAs(t.c_str(), value)) << shape.cx;
            EXPECT_GE(std::count_if(t.begin() + first, t.begin() + end, iswdigit), 3) << t << " on " << shape.cx;
        }
        for (auto [frame, id, code] : {std::array{IDC_CUR_FRAME1, IDC_CUR_RATE1, IDC_CUR_CODE1},
                                       std::array{IDC_CUR_FRAME2, IDC_CUR_RATE2, IDC_CUR_CODE2}}) {
            CRect room;
            page.GetDlgItem(id)->GetClientRect(&room);
            EXPECT_LE(testsupport::WidthInItsFont(*page.GetDlgItem(id), Text(id)), room.Width()) << shape.cx;
            const CRect f = PlaceOf(frame), v = PlaceOf(id), c = PlaceOf(code);
            EXPECT_TRUE(v.left >= f.left + 3 && v.right <= f.right - 3 && c.left >= f.right + 2) << shape.cx;
        }
    }
}

} // namespace
