// The unit editor, run modally as the converter runs it: listing a category (the volumes after
// the temperatures), adding, removing and modifying units in the store, the typed-name
// selection, the category bound, and the converter reloading what the editor stored.

#include "ToolsTestSupport.h"
#include "core/BuiltInUnitTable.h"
#include "tools/UnitConverterDlg.h"
#include "tools/UnitEditorDlg.h"
#include "tools/UnitTables.h"
#include "platform/ui/Sip.h"
#include "support/FileSizeLimit.h"
#include "support/Screenshots.h"
#include "support/UserAction.h"

#include <algorithm>

#include <functional>

namespace toolstest {
namespace {

// Fixture helpers that drive CUnitEditDlg with the same WM_COMMAND notifications its controls
// would send, and that read the store directly through CConvertersDb so the tests compare what the
// editor shows with what was really committed.
class UnitEditorTest : public ToolsTest {
protected:
    // Runs the editor; the script acts as the user once it is up, then it is closed with OK.
    // Fails the test when the editor never came up.
    static void Run(std::function<void(CUnitEditDlg&)> script, std::function<void()> start = nullptr) {
        // The timer callback is a captureless lambda converted to a TIMERPROC, so it cannot
        // capture the script; the script and the ran flag go through function statics, reset on
        // every Run.
        static std::function<void(CUnitEditDlg&)> s_script;
        static bool s_ran;
        s_ran = false;
        s_script = std::move(script);
        ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
            // FromHandlePermanent only returns a CWnd that MFC has attached, and the dynamic_cast
            // turns away any other active window, such as the converter or a message box, so those
            // ticks simply wait.
            auto* dlg = dynamic_cast<CUnitEditDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
            if (!dlg || !dlg->IsWindowVisible()) return;
            ::KillTimer(nullptr, id);
            s_ran = true;
            s_script(*dlg);
            // Sent rather than posted, so DoModal returns IDOK as soon as the script ends; the
            // default path below expects IDOK.
            dlg->SendMessage(WM_COMMAND, IDOK);
        });
        // A start callback opens the editor some other way, for example through the converter's
        // Edit Units button; the timer catches whichever editor instance becomes active.
        if (start) {
            start();
        } else {
            CUnitEditDlg dlg(nullptr);
            EXPECT_EQ(dlg.DoModal(), IDOK);
        }
        EXPECT_TRUE(s_ran);
    }
    // Copies the text of one column from every row, in list order, so a whole column can be
    // compared with a vector in a single check.
    static std::vector<std::wstring> Column(CListCtrl& list, int column) {
        std::vector<std::wstring> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.emplace_back(list.GetItemText(i, column));
        return rows;
    }
    // The store's units of a key, in store order.
    static std::vector<std::wstring> StoreNames(const wchar_t* key) {
        // A fresh, separately opened store on each call, so the result reflects what the editor
        // committed and not the lists it keeps itself.
        CConvertersDb db;
        db.Open();
        std::vector<std::wstring> names;
        // Walks every record from the first one; i counts all records, and only those whose
        // category equals the key are kept, so the names come out in store order.
        db.SeekFirst();
        for (DWORD i = 0; !db.IsEOF(); ++i)
            if (db.GetCategory(i) == key) names.emplace_back(db.GetUnitName(i));
        return names;
    }
    // SetCurSel sends no CBN_SELCHANGE, so the notification is sent by hand with the control id
    // and handle that the parent would receive from the combo.
    static void ChooseCategory(CUnitEditDlg& dlg, int index) {
        dlg.m_category.SetCurSel(index);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UNIT_CATEGORY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(dlg.m_category.m_hWnd));
    }
    static void Click(CUnitEditDlg& dlg, CWnd& button) {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    }
    // The row is scrolled into view first, because a label rectangle off screen would give a tap
    // point outside the list. The point, 3 pixels inside the label's left edge at its vertical
    // centre, is converted to screen coordinates and tapped, so the list's own selection handling
    // runs.
    static void TapRow(CUnitEditDlg& dlg, int row) {
        dlg.m_list.EnsureVisible(row, FALSE);
        CRect r;
        ASSERT_TRUE(dlg.m_list.GetItemRect(row, &r, LVIR_LABEL));
        dlg.m_list.ClientToScreen(&r);
        device::display::test::Tap(CPoint(r.left + 3, r.CenterPoint().y));
    }
    static std::wstring Heading(CUnitEditDlg& dlg) {
        // Reads column 1's title into a 64-character buffer; a longer heading would come back cut
        // short.
        WCHAR text[64] = {};
        LVCOLUMN column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        dlg.m_list.GetColumn(1, &column);
        return text;
    }
};

TEST_F(UnitEditorTest, ListsACategoryInStoreOrderWithItsValueHeading) {
    Run([&](CUnitEditDlg& dlg) {
        // Combo index 4 lists key "5" and index 5 lists key "6", so the combo index and the store
        // key differ once past the skipped category.
        EXPECT_EQ(dlg.m_category.GetCount(), 6); // no temperatures
        EXPECT_EQ(Column(dlg.m_list, 0), StoreNames(L"0"));
        EXPECT_EQ(Heading(dlg), L"Value/m\u00B2");
        ChooseCategory(dlg, 4);
        EXPECT_EQ(Column(dlg.m_list, 0), StoreNames(L"5"));
        EXPECT_EQ(Heading(dlg), L"Value/kl");
        // The start offsets of categories 4 and 5 differ by five records.
        EXPECT_EQ(dlg.CategoryStart(5), dlg.CategoryStart(4) + 5);
        CString factor;
        dlg.m_factorField.GetWindowText(factor);
        // Switching category resets the factor field to "0".
        EXPECT_EQ(std::wstring(factor), L"0");
        testsupport::SaveScreenshot("unit-editor");
    });
}

TEST_F(UnitEditorTest, AddRefusesANameShownInAnyCaseAndStoresANewOne) {
    std::vector<std::wstring> before = StoreNames(L"1");
    // One scripted answer, for the single duplicate warning this test expects.
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Run([&](CUnitEditDlg& dlg) {
        ChooseCategory(dlg, 1);
        // The duplicate check ignores case and the trailing space, but the warning quotes the text
        // as typed: "FEET " becomes "Unit < FEET  > already exists!", with two spaces before the
        // closing bracket.
        dlg.m_nameField.SetWindowText(L"FEET ");
        dlg.m_factorField.SetWindowText(L"0.3");
        Click(dlg, dlg.m_addButton);
        EXPECT_EQ(StoreNames(L"1"), before);
        dlg.m_nameField.SetWindowText(L"Verst");
        dlg.m_factorField.SetWindowText(L"1066.8");
        Click(dlg, dlg.m_addButton);
        EXPECT_EQ(dlg.m_list.GetItemCount(), static_cast<int>(before.size()) + 1);
        // CategoryCounts is indexed by store key (1 here, 6 in the remove test), not by combo
        // index.
        EXPECT_EQ(dlg.CategoryCounts[1], static_cast<int>(before.size()) + 1);
        // The fields keep their texts.
        CString name;
        dlg.m_nameField.GetWindowText(name);
        EXPECT_EQ(std::wstring(name), L"Verst");
    });
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 1u);
    EXPECT_EQ(device::ui::MessageBoxRecords()[0].text, L"Unit < FEET  > already exists!");
    std::vector<std::wstring> after = StoreNames(L"1");
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_NE(std::find(after.begin(), after.end(), L"Verst"), after.end());
    // The categories after it are where they were.
    EXPECT_EQ(StoreNames(L"2").size(), 100u);
}

// A unit the full device cannot store is not listed or counted: the storage fault is said and
// the categories after it stay where they are.
TEST_F(UnitEditorTest, AddOnAFullDeviceStoresAndCountsNothing) {
    const std::vector<std::wstring> before = StoreNames(L"1");
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Run([&](CUnitEditDlg& dlg) {
        ChooseCategory(dlg, 1);
        const int start = dlg.CategoryStart(2);
        dlg.m_nameField.SetWindowText(L"Verst");
        dlg.m_factorField.SetWindowText(L"1066.8");
        {
            // The size limit is scoped to the Add click alone, so the reads before and after it
            // run with room.
            testsupport::FileSizeLimit full(8);
            Click(dlg, dlg.m_addButton);
        }
        EXPECT_EQ(dlg.m_list.GetItemCount(), static_cast<int>(before.size()));
        // A failed store leaves the next category's start offset unchanged, so nothing was counted
        // for the refused unit.
        EXPECT_EQ(dlg.CategoryStart(2), start);
    });
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 1u);
    // rfind with position 0 tests whether the message text starts with the given prefix.
    EXPECT_EQ(device::ui::MessageBoxRecords()[0].text.rfind(L"The device's storage is full", 0), 0u);
    EXPECT_EQ(StoreNames(L"1"), before);
}

TEST_F(UnitEditorTest, ABlankNameOrAFactorThatIsNoNumberAboveZeroOrTooLargeOrSmallIsRefused) {
    std::vector<std::wstring> before = StoreNames(L"1");
    std::vector<std::wstring> factorsBefore;
    // Nine answers: one for each of the eight refused adds and one for the refused modify.
    device::ui::ScriptMessageBoxAnswers({IDOK, IDOK, IDOK, IDOK, IDOK, IDOK, IDOK, IDOK, IDOK});
    Run([&](CUnitEditDlg& dlg) {
        ChooseCategory(dlg, 1);
        factorsBefore = Column(dlg.m_list, 1);
        // The order of these pairs matters, because told below lists the expected messages in the
        // same order: blanks ask for a name, "0", "-5" and "-0" get only the rule, and text that
        // parses to no number, including overflow "1e999" and underflow "1e-400", is quoted first.
        const wchar_t* refused[][2] = {{L"", L"1"},      {L"  ", L"1"},        {L"Verst", L"abc0"},
                                       {L"Verst", L"0"}, {L"Verst", L"1e999"}, {L"Verst", L"-5"},
                                       {L"Verst", L"-0"},  {L"Verst", L"1e-400"}};
        for (auto& fields : refused) {
            dlg.m_nameField.SetWindowText(fields[0]);
            dlg.m_factorField.SetWindowText(fields[1]);
            Click(dlg, dlg.m_addButton);
        }
        // Modify is held to the same rule.
        TapRow(dlg, 0);
        dlg.m_factorField.SetWindowText(L"x");
        Click(dlg, dlg.m_modifyButton);
        EXPECT_EQ(Column(dlg.m_list, 1), factorsBefore);
        // A refused entry leaves the editor open.
        EXPECT_TRUE(dlg.IsWindowVisible());
    });
    auto boxes = device::ui::MessageBoxRecords();
    ASSERT_EQ(boxes.size(), 9u);
    EXPECT_EQ(boxes[0].text, L"Please enter a name");
    EXPECT_EQ(boxes[1].text, L"Please enter a name");
    // A factor that is no number, or one past what a number holds, is quoted under the field's label.
    const std::wstring rule = L"The value must be a number above 0";
    auto named = [&](const wchar_t* f) { return L"Value: “" + std::wstring(f) + L"” is not a number.\n" + rule; };
    const std::wstring told[] = {named(L"abc0"), rule, named(L"1e999"), rule, rule, named(L"1e-400"), named(L"x")};
    for (size_t i = 2; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].text, told[i - 2]) << i;
    EXPECT_EQ(StoreNames(L"1"), before);
}

TEST_F(UnitEditorTest, RemoveAsksAndModifyStillFindsItsRowAfterwards) {
    // Answers are used in order: the first confirmation gets No, the second Yes.
    device::ui::ScriptMessageBoxAnswers({IDNO, IDYES});
    std::vector<std::wstring> before = StoreNames(L"6");
    Run([&](CUnitEditDlg& dlg) {
        ChooseCategory(dlg, 5);
        std::wstring victim = Column(dlg.m_list, 0)[1];
        // Remove matches the name case-sensitively and finds nothing for the upper-case copy; it
        // shows no box, since only the two confirmations are recorded.
        dlg.m_nameField.SetWindowText(CString(victim.c_str()).MakeUpper()); // other case: no match
        Click(dlg, dlg.m_removeButton);
        dlg.m_nameField.SetWindowText(victim.c_str());
        Click(dlg, dlg.m_removeButton); // No
        EXPECT_EQ(dlg.m_list.GetItemCount(), static_cast<int>(before.size()));
        Click(dlg, dlg.m_removeButton); // Yes
        EXPECT_EQ(dlg.m_list.GetItemCount(), static_cast<int>(before.size()) - 1);
        EXPECT_EQ(dlg.CategoryCounts[6], static_cast<int>(before.size()) - 1);

        // Tapping row 3 fills the fields; Modify rewrites that record and the row shows it.
        TapRow(dlg, 3);
        CString name;
        dlg.m_nameField.GetWindowText(name);
        EXPECT_EQ(std::wstring(name), dlg.m_list.GetItemText(3, 0).GetString());
        dlg.m_nameField.SetWindowText(L"Stone [renamed]");
        dlg.m_factorField.SetWindowText(L"6.35");
        Click(dlg, dlg.m_modifyButton);
        EXPECT_EQ(std::wstring(dlg.m_list.GetItemText(3, 0)), L"Stone [renamed]");
        EXPECT_EQ(std::wstring(dlg.m_list.GetItemText(3, 1)), L"6.35");
    });
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 2u);
    EXPECT_EQ(device::ui::MessageBoxRecords()[0].caption, L"Confirmation");
    EXPECT_EQ(device::ui::MessageBoxRecords()[1].text, L"Delete < " + before[1] + L" > Unit?");
    std::vector<std::wstring> after = StoreNames(L"6");
    ASSERT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(after[3], L"Stone [renamed]");
    EXPECT_EQ(std::find(after.begin(), after.end(), before[1]), after.end());
    // Key "5" keeps its count, so removing from key 6 touched no other category.
    EXPECT_EQ(StoreNames(L"5").size(), 81u);
}

TEST_F(UnitEditorTest, TypedNameSelectsItsRowAndModifyWithoutARowChangesNothing) {
    std::vector<std::wstring> before = StoreNames(L"0");
    // A single answer, for the one "No unit is selected" box.
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Run([&](CUnitEditDlg& dlg) {
        dlg.m_nameField.SetWindowText(L"Nothing Like It");
        // Modify before any row is chosen only shows a message and stores nothing.
        Click(dlg, dlg.m_modifyButton); // no row chosen yet
        int last = dlg.m_list.GetItemCount() - 1;
        CString typed = dlg.m_list.GetItemText(last, 0);
        typed.MakeUpper();
        // Setting the name field's text selects the row whose name matches it, ignoring case, and
        // scrolls that row into view.
        dlg.m_nameField.SetWindowText(typed);
        EXPECT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), last);
        // The last row lies within the visible page when the top index plus the rows per page
        // reaches past it.
        EXPECT_GE(dlg.m_list.GetTopIndex() + dlg.m_list.GetCountPerPage(), last + 1); // scrolled into view
    });
    EXPECT_EQ(StoreNames(L"0"), before);
    ASSERT_EQ(device::ui::MessageBoxRecords().size(), 1u); // Modify says it changed nothing
    EXPECT_EQ(device::ui::MessageBoxRecords()[0].text.rfind(L"No unit is selected", 0), 0u);
}

TEST_F(UnitEditorTest, AFullCategoryTakesNoMoreUnits) {
    {
        CConvertersDb db;
        db.Open();
        // Key 1 is filled straight through the store up to kUnitTableSize, with zero-padded names
        // such as "length 016"; the assert below confirms that the count reached the bound.
        for (int i = 16; i < kUnitTableSize; ++i) {
            CString name;
            name.Format(L"length %03d", i);
            db.InsertUnit(L"1", name, L"1");
        }
    }
    ASSERT_EQ(StoreNames(L"1").size(), static_cast<size_t>(kUnitTableSize));
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Run([&](CUnitEditDlg& dlg) {
        ChooseCategory(dlg, 1);
        // AddUnit is called directly with key 1 and returns false once the table bound is reached,
        // showing one message and storing nothing.
        EXPECT_FALSE(dlg.AddUnit(1, L"One too many", L"1"));
    });
    EXPECT_EQ(StoreNames(L"1").size(), static_cast<size_t>(kUnitTableSize));
    EXPECT_EQ(device::ui::MessageBoxRecords().size(), 1u);
}

// Records whose category key is damaged (one sorting before "0", one between "1" and "2") are
// stepped over: the converter and the editor still hold every category's own units, and a
// change in a later category rewrites that unit and no other.
TEST_F(UnitEditorTest, UnitsOfADamagedCategoryKeyLeaveTheOtherCategoriesWhole) {
    {
        CConvertersDb db;
        db.Open();
        // Keys "-1" and "10" are written straight into the store, so the converter and the editor
        // must step over records that belong to no category they list.
        ASSERT_TRUE(db.AddUnit(L"-1", L"Stray before", L"1"));
        ASSERT_TRUE(db.AddUnit(L"10", L"Stray between", L"1"));
    }
    const std::vector<std::wstring> weights = StoreNames(L"6");
    CreatePage();
    m_page.OpenTool(kToolConverter);
    // The converter's loaded tables must match the store for these categories, with the stray
    // records left out.
    for (int c : {0, 1, 2, 6}) {
        // A one-digit key string, which only holds for c below 10.
        wchar_t key[2] = {static_cast<wchar_t>(L'0' + c), 0};
        std::vector<std::wstring> shown;
        for (int i = 0; i < UnitTableOfCategory(c)->count; ++i)
            shown.emplace_back(UnitTableOfCategory(c)->entries[i].name);
        EXPECT_EQ(shown, StoreNames(key)) << "category " << c;
    }
    Run([&](CUnitEditDlg& dlg) {
        EXPECT_EQ(Column(dlg.m_list, 0), StoreNames(L"0"));
        ChooseCategory(dlg, 2);
        EXPECT_EQ(Column(dlg.m_list, 0), StoreNames(L"2"));
        ChooseCategory(dlg, 5);
        // Combo index 5 lists key "6", captured before the editor opened.
        ASSERT_EQ(Column(dlg.m_list, 0), weights);
        TapRow(dlg, 2);
        dlg.m_nameField.SetWindowText(L"Renamed weight");
        dlg.m_factorField.SetWindowText(L"2.5");
        // Only row 2 of key 6 is rewritten, and the stray records keep their own keys and names.
        Click(dlg, dlg.m_modifyButton);
    });
    std::vector<std::wstring> expected = weights;
    expected[2] = L"Renamed weight";
    EXPECT_EQ(StoreNames(L"6"), expected);
    EXPECT_EQ(StoreNames(L"-1"), std::vector<std::wstring>{L"Stray before"});
    EXPECT_EQ(StoreNames(L"10"), std::vector<std::wstring>{L"Stray between"});
}

TEST_F(UnitEditorTest, ModifyRewritesOnlyTheHighlightedUnitAndTheConverterReloadsWhatWasStored) {
    CreatePage();
    m_page.OpenTool(kToolConverter);
    auto* conv = static_cast<CConverterDlg*>(m_page.GetTool(kToolConverter));
    // The converter is switched to category 6 before the editor opens, to check afterwards that
    // reloading keeps that selection.
    conv->m_category.SetCurSel(6);
    conv->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONVERTER_CATEGORY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(conv->m_category.m_hWnd));
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Run(
        [&](CUnitEditDlg& dlg) {
            ChooseCategory(dlg, 5);
            dlg.m_nameField.SetWindowText(L"Talent");
            dlg.m_factorField.SetWindowText(L"26");
            Click(dlg, dlg.m_addButton);
            // End moves the highlight and the fields with it; Modify refuses another unit's name.
            const std::vector<std::wstring> names = Column(dlg.m_list, 0), factors = Column(dlg.m_list, 1);
            TapRow(dlg, 1);
            // End moves the highlight to the last row, and the fields follow it.
            device::ui::InjectKey(VK_END, true);
            device::ui::PumpUntilIdle();
            CString name, factor;
            dlg.m_nameField.GetWindowText(name), dlg.m_factorField.GetWindowText(factor);
            EXPECT_EQ(std::wstring(name) + L" " + factor.GetString(), names.back() + L" " + factors.back());
            // Modify with the last row's own unchanged values raises no box, since only one box is
            // recorded in all.
            Click(dlg, dlg.m_modifyButton);
            dlg.m_nameField.SetWindowText(names[1].c_str());
            // Renaming the row to row 1's name is refused with the single "already exists"
            // message.
            Click(dlg, dlg.m_modifyButton);
            // Switching away and back lists the category again from the store, so the comparison
            // proves that nothing changed in storage.
            ChooseCategory(dlg, 0), ChooseCategory(dlg, 5); // listed again from the store
            EXPECT_TRUE(Column(dlg.m_list, 0) == names && Column(dlg.m_list, 1) == factors);
        },
        [&] {
            conv->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONVERTER_EDIT_UNITS, BN_CLICKED),
                              reinterpret_cast<LPARAM>(conv->m_editUnitsButton.m_hWnd));
        });
    // The from-list index is also used to index the category's unit table, so the list order must
    // match the table order.
    int talent = conv->m_fromList.FindStringExact(-1, L"Talent");
    ASSERT_GE(talent, 0);
    EXPECT_EQ(conv->m_category.GetCurSel(), 6);
    EXPECT_EQ(std::wstring(UnitTableOfCategory(6)->entries[talent].factor), L"26");
    const auto told = device::ui::MessageBoxRecords();
    EXPECT_TRUE(told.size() == 1 && told[0].text.find(L"already exists") != std::wstring::npos);
}

// A device with no room from the start: the converter shows and converts with the built-in units
// (from memory), says once that they could not be stored, and the editor refuses a change with
// the storage message, keeping what was typed. With room, the change is stored and reaches the
// converter.
TEST_F(UnitEditorTest, OnADeviceWithNoRoomTheConverterStillHasItsUnitsAndChangesAreRefused) {
    CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"CurTab", 0); // the store is there
    // Counts the recorded message boxes whose text contains the given phrase.
    auto told = [](const wchar_t* text) {
        const auto boxes = device::ui::MessageBoxRecords();
        return std::count_if(boxes.begin(), boxes.end(), [&](const auto& b) { return b.text.find(text) != std::wstring::npos; });
    };
    CConverterDlg* conv = nullptr;
    auto addVerst = [&](CUnitEditDlg& dlg) {
        ChooseCategory(dlg, 1);
        dlg.m_nameField.SetWindowText(L"Verst");
        dlg.m_factorField.SetWindowText(L"1066.8");
        testsupport::StartUserAction();
        Click(dlg, dlg.m_addButton);
    };
    auto fromConverter = [&] {
        conv->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONVERTER_EDIT_UNITS, BN_CLICKED),
                          reinterpret_cast<LPARAM>(conv->m_editUnitsButton.m_hWnd));
    };
    device::ui::ScriptMessageBoxAnswers({IDOK, IDOK, IDOK});
    {
        // No room from the moment the page is created; the limit ends with this block, so the
        // final Run stores the unit.
        testsupport::FileSizeLimit full(testsupport::RoomLeft(Root(), 0));
        CreatePage();
        m_page.OpenTool(kToolConverter);
        conv = static_cast<CConverterDlg*>(m_page.GetTool(kToolConverter));
        ASSERT_TRUE(conv && conv->GetSafeHwnd());
        // The from-list is filled with the built-in units even though none of them could be
        // stored.
        EXPECT_EQ(conv->m_fromList.GetCount(), 112);
        EXPECT_EQ(told(L"full!\n\nThe converter's units could not be stored"), 1);
        conv->m_category.SetCurSel(1);
        conv->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONVERTER_CATEGORY, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(conv->m_category.m_hWnd));
        conv->m_fromList.SetCurSel(conv->m_fromList.FindStringExact(-1, L"Feet"));
        conv->m_toList.SetCurSel(conv->m_toList.FindStringExact(-1, L"Inch"));
        conv->m_valueField.SetWindowText(L"2");
        Pump();
        CString result;
        conv->m_resultField.GetWindowText(result);
        // 2 Feet converts to 24 Inch using the built-in factors held in memory.
        EXPECT_EQ(result, L"24");
        // The records are cleared, so the checks below see only what the editor run adds.
        device::ui::ClearMessageBoxRecords();
        device::ui::ScriptMessageBoxAnswers({IDOK, IDOK});
        Run(
            [&](CUnitEditDlg& dlg) {
                addVerst(dlg);
                // The list still holds its 16 rows, without Verst, and the name field keeps what
                // was typed.
                EXPECT_EQ(dlg.m_list.GetItemCount(), 16);
                CString name;
                dlg.m_nameField.GetWindowText(name);
                EXPECT_EQ(name, L"Verst");
            },
            fromConverter);
        // Opening the editor and reloading afterwards does not repeat the could-not-be-stored
        // warning.
        EXPECT_EQ(told(L"could not be stored"), 0) << "said once";
        EXPECT_EQ(told(L"full!\n\nNothing was saved"), 1) << "the unit refused";
    }
    // With room again, the same add goes through, and the converter reloads with Verst.
    Run(addVerst, fromConverter);
    EXPECT_GE(conv->m_fromList.FindStringExact(-1, L"Verst"), 0);
}

// Opened from the converter with the input panel then raised, on a portrait and a landscape
// screen: the editor ends above the panel, its scroll range brings the fields and Modify into
// view, no scroll bar covers the buttons at the right, and the category list opens above the
// panel.
TEST_F(UnitEditorTest, FieldsReachableAboveTheRaisedPanel) {
    CreatePage();
    m_page.OpenTool(kToolConverter);
    auto* conv = static_cast<CConverterDlg*>(m_page.GetTool(kToolConverter));
    // Turn 0 runs on the starting portrait screen and turn 1 after one rotation; the last line
    // rotates back so later tests start in portrait.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn == 0 ? "portrait" : "landscape");
        if (turn == 1) device::ui::RotateScreen();
        Pump();
        Run(
            [&](CUnitEditDlg& dlg) {
                // The panel is raised only once the editor is up, so the editor must adjust to a
                // panel that appears under it.
                device::ui::SetSipUp(true);
                Pump();
                SIPINFO sip{};
                sip.cbSize = sizeof(sip);
                ASSERT_TRUE(::SipGetInfo(&sip));
                // The bottom of the visible desktop is the top edge of the raised panel.
                const int visibleBottom = sip.rcVisibleDesktop.bottom;
                CRect window, client;
                dlg.GetWindowRect(&window);
                EXPECT_LE(window.bottom, visibleBottom);
                // The client rectangle leaves out the vertical scroll bar, so controls whose right
                // edge lies within it are not covered by the bar.
                dlg.GetClientRect(&client);
                dlg.ClientToScreen(&client);
                // The casts give the initializer list a single element type, CWnd*.
                for (CWnd* control : {static_cast<CWnd*>(&dlg.m_removeButton), static_cast<CWnd*>(&dlg.m_category)}) {
                    CRect r;
                    control->GetWindowRect(&r);
                    EXPECT_LE(r.right, client.right) << "right edge clear of the scroll bar";
                }
                // Scrolled to the bottom (as focusing a field does): the lowest row is seen.
                dlg.m_factorField.SetFocus();
                Pump();
                for (CWnd* control : {static_cast<CWnd*>(&dlg.m_factorField), static_cast<CWnd*>(&dlg.m_modifyButton),
                                      static_cast<CWnd*>(&dlg.m_nameField)}) {
                    CRect r;
                    control->GetWindowRect(&r);
                    EXPECT_GE(r.top, client.top);
                    EXPECT_LE(r.bottom, std::min(static_cast<int>(client.bottom), visibleBottom));
                }
                testsupport::SaveScreenshot(turn == 0 ? "unit-editor-panel-up-portrait" : "unit-editor-panel-up-landscape");
                // Scrolled back to the top before the drop-down opens, so the combo sits at its
                // own place when the list's rectangle is measured.
                dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
                dlg.m_category.ShowDropDown(TRUE);
                Pump();
                CRect list;
                dlg.m_category.GetDroppedControlRect(&list);
                EXPECT_LE(list.bottom, visibleBottom) << "the list opens above the panel";
                dlg.m_category.ShowDropDown(FALSE);
                // The panel is lowered so that the next turn starts with it down.
                device::ui::SetSipUp(false);
                Pump();
            },
            [&] {
                conv->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CONVERTER_EDIT_UNITS, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(conv->m_editUnitsButton.m_hWnd));
            });
    }
    // Undoes the rotation from turn 1.
    device::ui::RotateScreen();
}

} // namespace
} // namespace toolstest
