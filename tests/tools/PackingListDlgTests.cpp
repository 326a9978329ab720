// The packing-list organiser: the first start, adding and deleting categories, lists and items
// with the relations between "All", "All Items" and the further lists, check marks, the filtered
// view, the changed flag that the save question relies on, and pack.dat read and written.

#include "ToolWindowTestSupport.h"
#include "support/FileSizeLimit.h"
#include "resources/resource.h"
#include "tools/PackingEntryDlgs.h"
#include "tools/PackingListDlg.h"
#include "shell/AppMessages.h"

#include <functional>
#include <string>
#include <vector>

using namespace toolwintest;

namespace {

using Texts = std::vector<std::wstring>;

// The organiser with its entry dialogs answered by the test instead of the user.
class CScriptedPackingListDlg : public CPackingListDlg {
public:
    // By default both entry dialogs answer Cancel, so a test that scripts nothing sees every
    // dialog cancelled. Tests replace these handlers between sends.
    std::function<INT_PTR(CNewEntryDlg&)> onNewEntry = [](CNewEntryDlg&) { return IDCANCEL; };
    std::function<INT_PTR(CEditItemDlg&)> onEditItem = [](CEditItemDlg&) { return IDCANCEL; };
    // This counts how often the New dialog was run, so a test can show that a refusal came before
    // any dialog opened.
    int newEntryRuns = 0;

protected:
    // The count is raised before the handler runs, so cancelled runs are counted too.
    INT_PTR RunNewEntry(CNewEntryDlg& dlg) override {
        ++newEntryRuns;
        return onNewEntry(dlg);
    }
    INT_PTR RunEditItem(CEditItemDlg& dlg) override { return onEditItem(dlg); }
};

const wchar_t* const kPackFile = L"\\Program Files\\Jorvana\\pack.dat";

// Unlike a fixture that opens the tool in SetUp, each test opens it itself through Open or
// OpenWith, so pack.dat can be written first.
class PackingListTest : public ToolWindowTest {
protected:
    void TearDown() override {
        if (m_dlg.m_hWnd) m_dlg.DestroyWindow();
        ToolWindowTest::TearDown();
    }
    void OpenWith(const std::string& packDat) {
        // The file is written before the dialog opens because the tests expect its contents to be
        // shown as soon as it does.
        testsupport::WriteDeviceFile(kPackFile, packDat);
        Open(m_dlg, IDD_PACKING_LIST);
    }
    // Answers the next New dialog with a name (and optionally sets the check marks by index).
    void AnswerName(const wchar_t* name, std::function<void(CNewEntryDlg&)> marks = nullptr) {
        // The lambda keeps the name pointer, so the name has to outlive the next send; the tests
        // pass literals. It first records what the dialog was offered, before anything is changed.
        m_dlg.onNewEntry = [this, name, marks](CNewEntryDlg& dlg) {
            m_lastEntry = {dlg.m_nMode, dlg.m_items, dlg.m_lists, dlg.m_categories};
            dlg.m_strName = name;
            // Each offered entry ends with its mark digit, as in "Towel1". Rebuilding it from its
            // first part and last character leaves it unchanged, so offered items keep their marks
            // while lists and categories are all set to "0".
            for (auto& e : dlg.m_items) e = e.Left(e.GetLength() - 1) + e.Right(1); // unchanged marks
            for (auto& e : dlg.m_lists) e = L"0";
            for (auto& e : dlg.m_categories) e = L"0";
            // The marks callback runs last, so its entries override the defaults set above.
            if (marks) marks(dlg);
            return IDOK;
        };
    }
    void Send(UINT message) {
        // Every handled app message is expected to return 1. The pump then lets the posted
        // repaints and notifications run.
        EXPECT_EQ(m_dlg.SendMessage(message), 1);
        Pump();
    }
    // Each row becomes its text plus "+" when checked. A null view yields an empty vector, so a
    // missing view compares equal to an empty list.
    static Texts Items(const CListCtrl* view) {
        Texts out;
        for (int row = 0; view && row < view->GetItemCount(); ++row)
            out.emplace_back(std::wstring(static_cast<LPCWSTR>(view->GetItemText(row, 0))) + (view->GetCheck(row) ? L"+" : L""));
        return out;
    }
    void ChooseCategory(int index) {
        m_dlg.m_comboCategory.SetCurSel(index);
        // SetCurSel does not notify the parent, so the selection change is sent by hand, as the
        // combo would send it.
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACK_CATEGORY, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(m_dlg.m_comboCategory.m_hWnd));
        Pump();
    }
    void ChooseTab(int index) {
        m_dlg.m_tabLists.SetCurFocus(index);
        Pump();
    }
    // The row is both selected and focused, which is the state the delete and edit commands act
    // on.
    void Select(CListCtrl* view, int row) { view->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
    std::wstring LastMessage() {
        auto records = device::ui::MessageBoxRecords();
        // This returns the text of the newest message box, or an empty string if none has been
        // shown.
        return records.empty() ? std::wstring() : records.back().text;
    }

    struct Entry {
        int mode = 0;
        std::vector<CString> items, lists, categories;
    } m_lastEntry;
    CScriptedPackingListDlg m_dlg;
};

// A ">" line starts a category, followed by its name. A "*" line starts a list, followed by its
// name. Each item line ends in 1 when ticked and 0 when not, and "<" closes the file. Here "All"
// has one list, and "Beach" has "All Items", "Bag" and "Car".
const std::string kTwoCategories =
    ">\r\nAll\r\n*\r\nAll Items\r\nPassport1\r\nSocks0\r\nTowel0\r\n"
    ">\r\nBeach\r\n*\r\nAll Items\r\nTowel0\r\nSunscreen1\r\n*\r\nBag\r\nTowel1\r\n*\r\nCar\r\nSunscreen0\r\n<";

TEST_F(PackingListTest, FirstStartShowsTheDefaultSetWithNothingToSave) {
    Open(m_dlg, IDD_PACKING_LIST);
    EXPECT_TRUE(testsupport::DeviceFileExists(kPackFile));
    EXPECT_EQ(m_dlg.m_comboCategory.GetCount(), 1);
    EXPECT_EQ(m_dlg.m_tabLists.GetItemCount(), 1);
    EXPECT_EQ(std::wstring(m_dlg.PackListNames[0]), L"All Items");
    ASSERT_NE(m_dlg.View(0, 0), nullptr);
    EXPECT_EQ(m_dlg.View(0, 0)->GetItemCount(), 0);
    EXPECT_FALSE(m_dlg.m_bChanged);
    EXPECT_FALSE(m_dlg.m_btnSave.IsWindowEnabled());
    // Nothing is written until the user saves.
    EXPECT_EQ(testsupport::ReadDeviceFile(kPackFile), "");
}

TEST_F(PackingListTest, FileContentsAreShownAndSavedBackByteForByte) {
    OpenWith(kTwoCategories);
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Passport+", L"Socks", L"Towel"}));
    EXPECT_TRUE(m_dlg.View(0, 0)->IsWindowVisible());
    ChooseCategory(1);
    EXPECT_EQ(m_dlg.m_tabLists.GetItemCount(), 3);
    // m_nLastList is the index of the category's last list: three lists make it 2.
    EXPECT_EQ(m_dlg.m_nLastList, 2);
    EXPECT_TRUE(m_dlg.View(1, 0)->IsWindowVisible());
    EXPECT_FALSE(m_dlg.View(0, 0)->IsWindowVisible());
    ChooseTab(2);
    EXPECT_EQ(m_dlg.m_nList, 2);
    EXPECT_EQ(Items(m_dlg.CurrentView()), (Texts{L"Sunscreen"}));
    testsupport::SaveScreenshot("tools-packing-list");

    // Marking the lists unsaved enables Save, so the click below reaches the write.
    m_dlg.SetSaved(false);
    EXPECT_TRUE(m_dlg.m_btnSave.IsWindowEnabled());
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACK_SAVE, BN_CLICKED), reinterpret_cast<LPARAM>(m_dlg.m_btnSave.m_hWnd));
    Pump();
    EXPECT_FALSE(m_dlg.m_bChanged);
    // Saving writes the same bytes that were read, so the reader and writer agree on the format.
    EXPECT_EQ(testsupport::ReadDeviceFile(kPackFile), kTwoCategories);
}

TEST_F(PackingListTest, SavingOnAFullDeviceKeepsTheOldFileWhole) {
    OpenWith(kTwoCategories);
    m_dlg.SetSaved(false);
    device::ui::ScriptMessageBoxAnswers({IDOK});
    {
        // The size limit lasts only until the closing brace, so the file can be read normally
        // afterwards.
        testsupport::FileSizeLimit full(8);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PACK_SAVE, BN_CLICKED), reinterpret_cast<LPARAM>(m_dlg.m_btnSave.m_hWnd));
        Pump();
    }
    EXPECT_EQ(LastMessage(), L"Packing list could not be saved!\n\nThe device's storage is full!");
    EXPECT_TRUE(m_dlg.m_bChanged);
    EXPECT_EQ(testsupport::ReadDeviceFile(kPackFile), kTwoCategories);
    // No ".new" file is left behind, and the old pack.dat stays untouched because the failed write
    // never replaced it.
    EXPECT_FALSE(testsupport::DeviceFileExists(std::wstring(kPackFile) + L".new"));
}

TEST_F(PackingListTest, DamagedFileShowsWhatCouldBeReadWithoutCrashing) {
    const std::string damaged = ">\r\nAll\r\n*\r\nAll Items\r\nMap1\r\n>\r\nWork\r\n*\r\n<garbage";
    // Three OK answers are scripted, but only one damage message must be shown.
    device::ui::ScriptMessageBoxAnswers({IDOK, IDOK, IDOK});
    OpenWith(damaged);
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Map+"}));
    EXPECT_EQ(m_dlg.m_comboCategory.GetCount(), 2);
    ASSERT_NE(m_dlg.View(1, 0), nullptr);
    // List names are stored per category at a stride of ten, so category 1's "All Items" is at
    // index 10.
    EXPECT_EQ(std::wstring(m_dlg.PackListNames[10]), L"All Items");
    // Said once; the damaged file is kept whole beside the one the next save replaces.
    int said = 0;
    for (const auto& box : device::ui::MessageBoxRecords()) said += box.text.rfind(L"Packing list file damaged!", 0) == 0;
    EXPECT_EQ(said, 1);
    EXPECT_EQ(testsupport::ReadDeviceFile(L"\\Program Files\\Jorvana\\pack.bak"), damaged);
    EXPECT_EQ(testsupport::ReadDeviceFile(kPackFile), damaged);
}

TEST_F(PackingListTest, ADamagedFileThatCannotBeKeptAsideIsNotSaidToBeKept) {
    // An older pack.bak that is read-only stands for a device that cannot take the copy.
    const std::wstring bak = L"\\Program Files\\Jorvana\\pack.bak";
    // A read-only pack.bak cannot be overwritten, so keeping the damaged copy fails, and the
    // message has to say so.
    testsupport::WriteDeviceFile(bak, "older");
    ASSERT_TRUE(SetFileAttributesW(bak.c_str(), FILE_ATTRIBUTE_READONLY));
    device::ui::ScriptMessageBoxAnswers({IDOK, IDOK, IDOK});
    OpenWith(">\r\nAll\r\n*\r\nAll Items\r\nMap1\r\n>\r\nWork\r\n*\r\n<garbage");
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Map+"}));
    EXPECT_EQ(LastMessage(),
              L"Packing list file damaged!\n\nThe lists read before the damage are shown. The damaged file "
              L"could not be kept as pack.bak: saving the lists replaces it.");
    // The read-only flag is cleared only after the dialog's checks, and the older copy must still
    // be whole.
    ASSERT_TRUE(SetFileAttributesW(bak.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(testsupport::ReadDeviceFile(bak), "older");
}

TEST_F(PackingListTest, AddingACategoryEvenCancelledCountsAsAChange) {
    Open(m_dlg, IDD_PACKING_LIST);
    Send(WM_APP_PACK_ADD_CATEGORY); // cancelled
    // Opening the Add dialog marks the lists changed even when it is cancelled.
    EXPECT_TRUE(m_dlg.m_bChanged);
    EXPECT_TRUE(m_dlg.m_btnSave.IsWindowEnabled());
    EXPECT_EQ(m_dlg.m_comboCategory.GetCount(), 1);
    AnswerName(L"Ski");
    Send(WM_APP_PACK_ADD_CATEGORY);
    EXPECT_EQ(m_lastEntry.mode, NewEntryName);
    EXPECT_EQ(m_dlg.m_nCategoryCount, 2);
    EXPECT_EQ(m_dlg.m_nCategory, 1);
    EXPECT_EQ(m_dlg.m_comboCategory.GetCurSel(), 1);
    EXPECT_EQ(std::wstring(m_dlg.PackListNames[10]), L"All Items");
    EXPECT_TRUE(m_dlg.View(1, 0)->IsWindowVisible());

    device::ui::ScriptMessageBoxAnswers({IDOK});
    // The duplicate check ignores case: "SKI" clashes with "Ski".
    AnswerName(L"SKI"); // a name the combo holds, in any case
    Send(WM_APP_PACK_ADD_CATEGORY);
    EXPECT_EQ(LastMessage(), L"Category < SKI > already exists!");
    EXPECT_EQ(m_dlg.m_nCategoryCount, 2);

    // Up to ten categories; the eleventh is refused before any dialog.
    m_dlg.onNewEntry = [n = 0](CNewEntryDlg& dlg) mutable { return dlg.m_strName.Format(L"C%d", ++n), IDOK; };
    // Eight further adds, from index 2 to 9, bring the count to ten.
    for (int i = 2; i < 10; ++i) Send(WM_APP_PACK_ADD_CATEGORY);
    EXPECT_EQ(m_dlg.m_nCategoryCount, 10);
    const int runs = m_dlg.newEntryRuns;
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Send(WM_APP_PACK_ADD_CATEGORY);
    // An unchanged run count shows the eleventh category was refused before the dialog opened.
    EXPECT_EQ(m_dlg.newEntryRuns, runs);
    EXPECT_EQ(LastMessage(), L"Max. of categories reached!");
}

TEST_F(PackingListTest, ListsAreAddedUpToNineAndDeletedWithTheirNeighboursMovingDown) {
    Open(m_dlg, IDD_PACKING_LIST);
    for (const wchar_t* name : {L"One", L"Two", L"Three"}) {
        AnswerName(name);
        Send(WM_APP_PACK_ADD_LIST);
    }
    EXPECT_EQ(m_dlg.m_nList, 0); // the current list stays selected
    EXPECT_EQ(m_dlg.m_tabLists.GetItemCount(), 4);
    {
        ChooseTab(3);
        m_dlg.CurrentView()->InsertItem(0, L"Three's item");
        m_dlg.CurrentView()->SetCheck(0, TRUE);
    }
    ChooseTab(2);
    // No answers are scripted because deleting a further list is expected to ask nothing.
    device::ui::ScriptMessageBoxAnswers({});
    Send(WM_APP_PACK_DELETE_LIST);
    EXPECT_EQ(m_dlg.m_nList, 1);
    EXPECT_EQ(m_dlg.m_tabLists.GetCurSel(), 1);
    EXPECT_EQ(m_dlg.m_tabLists.GetItemCount(), 3);
    // The later lists move down one slot, the freed last name is cleared, and the last slot has no
    // view any more.
    EXPECT_EQ(std::wstring(m_dlg.PackListNames[1]), L"One");
    EXPECT_EQ(std::wstring(m_dlg.PackListNames[2]), L"Three");
    EXPECT_EQ(std::wstring(m_dlg.PackListNames[3]), L"");
    EXPECT_EQ(Items(m_dlg.View(0, 2)), (Texts{L"Three's item+"}));
    EXPECT_EQ(m_dlg.View(0, 3), nullptr);

    ChooseTab(0);
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Send(WM_APP_PACK_DELETE_LIST);
    EXPECT_EQ(LastMessage(), L"Can't delete <All Items> List!");
    device::ui::ScriptMessageBoxAnswers({IDOK});
    // The handler still answers "Three", from the last AnswerName call.
    Send(WM_APP_PACK_ADD_LIST); // "Three" again
    EXPECT_EQ(LastMessage(), L"List < Three > already exists!");
    m_dlg.onNewEntry = [n = 0](CNewEntryDlg& dlg) mutable { return dlg.m_strName.Format(L"L%d", ++n), IDOK; };
    // Seven more lists bring the total to ten, so m_nLastList is 9, and the next add is refused.
    for (int i = 0; i < 7; ++i) Send(WM_APP_PACK_ADD_LIST);
    EXPECT_EQ(m_dlg.m_nLastList, 9);
    device::ui::ScriptMessageBoxAnswers({IDOK});
    Send(WM_APP_PACK_ADD_LIST);
    EXPECT_EQ(LastMessage(), L"Max. of lists reached!");
}

TEST_F(PackingListTest, DeletingCategoriesKeepsAllAndMovesTheLaterOnesDown) {
    OpenWith(kTwoCategories);
    AnswerName(L"Ski");
    Send(WM_APP_PACK_ADD_CATEGORY);
    // "Gloves" goes straight into the view of the new third category, to follow it as it moves
    // down.
    m_dlg.View(2, 0)->InsertItem(0, L"Gloves");
    ChooseCategory(1);
    // Deleting "Beach" moves "Ski" and its items from category 2 to 1, and the current category
    // falls back to "All".
    Send(WM_APP_UNDO_OR_DELETE_CATEGORY); // no question
    EXPECT_EQ(m_dlg.m_nCategoryCount, 2);
    EXPECT_EQ(m_dlg.m_nCategory, 0);
    CString name;
    m_dlg.m_comboCategory.GetLBText(1, name);
    EXPECT_EQ(std::wstring(name), L"Ski");
    EXPECT_EQ(Items(m_dlg.View(1, 0)), (Texts{L"Gloves"}));
    EXPECT_EQ(std::wstring(m_dlg.PackListNames[11]), L"");
    EXPECT_EQ(std::wstring(m_dlg.PackListNames[20]), L"All Items");
    EXPECT_EQ(m_dlg.View(2, 0), nullptr);

    device::ui::ScriptMessageBoxAnswers({IDOK});
    Send(WM_APP_UNDO_OR_DELETE_CATEGORY);
    EXPECT_EQ(LastMessage(), L"Can't delete <All> category!");
    EXPECT_EQ(m_dlg.m_nCategoryCount, 2);
}

TEST_F(PackingListTest, AddedItemsReachAllItemsAndAllButNeverTwice) {
    OpenWith(kTwoCategories);
    // In "Beach", a new item also goes to "All"'s "All Items"; "socks" is there as "Socks".
    ChooseCategory(1);
    // lists[1] is the second further list of "Beach", which is "Car".
    AnswerName(L"Hat", [](CNewEntryDlg& dlg) { dlg.m_lists[1] = L"1"; }); // and to list 2, "Car"
    Send(WM_APP_PACK_ADD_ITEMS);
    EXPECT_EQ(m_lastEntry.mode, NewEntryCategoryItems);
    // Only the category's further lists are offered, without its "All Items".
    EXPECT_EQ(m_lastEntry.lists, (std::vector<CString>{L"Bag", L"Car"}));
    // "All"'s items offered, marked where "Beach" holds them.
    EXPECT_EQ(m_lastEntry.items, (std::vector<CString>{L"Passport0", L"Socks0", L"Towel1"}));
    // "Hat" goes unticked into "Beach"'s "All Items", into "Car", and into "All"'s "All Items".
    EXPECT_EQ(Items(m_dlg.View(1, 0)), (Texts{L"Towel", L"Sunscreen+", L"Hat"}));
    EXPECT_EQ(Items(m_dlg.View(1, 2)), (Texts{L"Sunscreen", L"Hat"}));
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Passport+", L"Socks", L"Towel", L"Hat"}));

    // Typing "socks" chooses "All"'s "Socks" in the dialog (its name comes back empty and the
    // entry checked): "Beach" gets that item and "All" keeps one.
    AnswerName(L"", [](CNewEntryDlg& dlg) { dlg.m_items[1] = L"Socks1"; });
    Send(WM_APP_PACK_ADD_ITEMS);
    // "All" still holds exactly one "Socks" after it was chosen for "Beach".
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Passport+", L"Socks", L"Towel", L"Hat"}));
    EXPECT_EQ(Items(m_dlg.View(1, 0)).back(), L"Socks");

    // The same name again in the same list is reported, and the list keeps one.
    device::ui::ScriptMessageBoxAnswers({IDOK});
    AnswerName(L"HAT");
    Send(WM_APP_PACK_ADD_ITEMS);
    EXPECT_EQ(LastMessage(), L"Item < HAT > already exists!");
    // The refused "HAT" leaves "Beach"'s "All Items" at its four rows.
    EXPECT_EQ(m_dlg.View(1, 0)->GetItemCount(), 4);

    // Unchecking an offered item takes it out of the category's "All Items" only.
    AnswerName(L"", [](CNewEntryDlg& dlg) { dlg.m_items[2] = L"Towel0"; });
    Send(WM_APP_PACK_ADD_ITEMS);
    EXPECT_EQ(Items(m_dlg.View(1, 0)), (Texts{L"Sunscreen+", L"Hat", L"Socks"}));
    // "Bag" keeps its ticked "Towel" after "Towel" leaves "Beach"'s "All Items".
    EXPECT_EQ(Items(m_dlg.View(1, 1)), (Texts{L"Towel+"}));
}

TEST_F(PackingListTest, ItemsOfAllGoToTheChosenCategoriesAndFurtherListsTakeFromAllItems) {
    OpenWith(kTwoCategories);
    // In "All", the other categories are offered; categories[0] is "Beach".
    AnswerName(L"Charger", [](CNewEntryDlg& dlg) { dlg.m_categories[0] = L"1"; });
    Send(WM_APP_PACK_ADD_ITEMS);
    EXPECT_EQ(m_lastEntry.mode, NewEntryAllItems);
    EXPECT_EQ(m_lastEntry.categories, (std::vector<CString>{L"Beach"}));
    EXPECT_EQ(Items(m_dlg.View(0, 0)).back(), L"Charger");
    EXPECT_EQ(Items(m_dlg.View(1, 0)).back(), L"Charger");

    ChooseCategory(1);
    ChooseTab(1); // "Bag" holds Towel
    AnswerName(L"", [](CNewEntryDlg& dlg) {
        dlg.m_items[0] = L"Towel0";     // out of the list
        dlg.m_items[1] = L"Sunscreen1"; // into it
    });
    Send(WM_APP_PACK_ADD_ITEMS);
    EXPECT_EQ(m_lastEntry.mode, NewEntryListItems);
    // In a further list, the category's "All Items" are offered, each marked by whether this list
    // holds it: "Bag" holds "Towel", so it came as "Towel1".
    EXPECT_EQ(m_lastEntry.items[0], CString(L"Towel1"));
    EXPECT_EQ(Items(m_dlg.View(1, 1)), (Texts{L"Sunscreen"}));
    // Moving items in or out of a further list leaves the category's "All Items" as it was.
    EXPECT_EQ(Items(m_dlg.View(1, 0)), (Texts{L"Towel", L"Sunscreen+", L"Charger"}));
}

TEST_F(PackingListTest, DeletingFromAllRemovesExactTextsEverywhere) {
    OpenWith(">\r\nAll\r\n*\r\nAll Items\r\nTowel0\r\nMap0\r\n"
             ">\r\nBeach\r\n*\r\nAll Items\r\nTowel0\r\n*\r\nBag\r\nTowel1\r\n"
             ">\r\nPool\r\n*\r\nAll Items\r\ntowel0\r\n<");
    Select(m_dlg.View(0, 0), 0);
    device::ui::ScriptMessageBoxAnswers({IDYES});
    // Only the exact text "Towel" is removed, from every list of every category; "towel" in "Pool"
    // stays.
    Send(WM_APP_PACK_DELETE_ITEM);
    auto records = device::ui::MessageBoxRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, L"Delete item:\nTowel");
    EXPECT_EQ(records[0].caption, L"Confirmation");
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Map"}));
    EXPECT_EQ(Items(m_dlg.View(1, 0)), (Texts{}));
    EXPECT_EQ(Items(m_dlg.View(1, 1)), (Texts{}));
    EXPECT_EQ(Items(m_dlg.View(2, 0)), (Texts{L"towel"})); // differs in case: stays

    // No answers Yes: nothing goes.
    Select(m_dlg.View(0, 0), 0);
    // Any answer other than Yes leaves the item in place.
    device::ui::ScriptMessageBoxAnswers({IDNO});
    Send(WM_APP_PACK_DELETE_ITEM);
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Map"}));
}

TEST_F(PackingListTest, DeleteAllItemsAsksOnAllItemsListsOnly) {
    OpenWith(kTwoCategories);
    ChooseCategory(1);
    ChooseTab(1);
    // Clearing a further list asks nothing; only an "All Items" list asks first.
    Send(WM_APP_PACK_DELETE_ALL_ITEMS); // a further list: no question
    EXPECT_TRUE(device::ui::MessageBoxRecords().empty());
    EXPECT_EQ(m_dlg.View(1, 1)->GetItemCount(), 0);
    ChooseTab(0);
    device::ui::ScriptMessageBoxAnswers({IDYES});
    Send(WM_APP_PACK_DELETE_ALL_ITEMS);
    EXPECT_EQ(LastMessage(), L"All Items of All Lists in this Category will be deleted, Continue ?");
    EXPECT_EQ(device::ui::MessageBoxRecords().back().type, static_cast<UINT>(MB_YESNO | MB_ICONHAND));
    EXPECT_EQ(m_dlg.View(1, 0)->GetItemCount(), 0);
    EXPECT_EQ(m_dlg.View(1, 2)->GetItemCount(), 0);
    // Only the current category is cleared: "All" keeps its three items.
    EXPECT_EQ(m_dlg.View(0, 0)->GetItemCount(), 3);
    EXPECT_EQ(m_dlg.m_tabLists.GetItemCount(), 3); // names stay
}

TEST_F(PackingListTest, CheckMarksAndTheFilteredView) {
    OpenWith(kTwoCategories);
    Send(WM_APP_PACK_SHOW_UNCHECKED);
    EXPECT_TRUE(m_dlg.m_listFilter.IsWindowVisible());
    // The filtered view shows the unticked rows of the current list.
    EXPECT_EQ(Items(&m_dlg.m_listFilter), (Texts{L"Socks", L"Towel"}));
    // Space on a row ticks its item, which leaves the view of unticked ones.
    m_dlg.m_listFilter.SetFocus();
    m_dlg.m_listFilter.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Space ticks the underlying item, so its row leaves the view of unticked items.
    device::display::test::PressKey(VK_SPACE);
    EXPECT_EQ(Items(&m_dlg.m_listFilter), (Texts{L"Towel"}));
    Send(WM_APP_PACK_SHOW_CHECKED);
    EXPECT_EQ(Items(&m_dlg.m_listFilter), (Texts{L"Passport+", L"Socks+"}));
    // A tab or category change refills it for the list now shown.
    ChooseCategory(1);
    ChooseTab(2);
    // "Car" holds only an unticked "Sunscreen", so its view of ticked items is empty.
    EXPECT_EQ(Items(&m_dlg.m_listFilter), (Texts{}));
    Send(WM_APP_PACK_SHOW_ALL);
    EXPECT_FALSE(m_dlg.m_listFilter.IsWindowVisible());

    // A tap on an item's text turns its mark over and enables Save.
    m_dlg.SetSaved(true);
    ChooseTab(0);
    CListCtrl* view = m_dlg.View(1, 0);
    CRect row;
    view->GetItemRect(0, &row, LVIR_LABEL);
    view->ClientToScreen(&row);
    // The tap lands 30 pixels into the label, on the text rather than the check box.
    device::display::test::Tap(CPoint(row.left + 30, row.CenterPoint().y));
    EXPECT_EQ(Items(view), (Texts{L"Towel+", L"Sunscreen+"}));
    EXPECT_TRUE(m_dlg.m_bChanged);
    EXPECT_TRUE(m_dlg.m_btnSave.IsWindowEnabled());

    Send(WM_APP_PACK_UNCHECK_ALL);
    EXPECT_EQ(Items(view), (Texts{L"Towel", L"Sunscreen"}));
    // Unticking applies only to the current list.
    EXPECT_EQ(Items(m_dlg.View(0, 0))[0], L"Passport+"); // only the current list
}

TEST_F(PackingListTest, RenamingAnItemRenamesEveryExactCopy) {
    OpenWith(kTwoCategories);
    ChooseCategory(1);
    CListCtrl* view = m_dlg.View(1, 0);
    Select(view, 0);
    m_dlg.onEditItem = [](CEditItemDlg& dlg) {
        EXPECT_EQ(std::wstring(dlg.m_strText), L"Towel");
        dlg.m_strText = L"Beach towel";
        return IDOK;
    };
    CRect row;
    view->GetItemRect(0, &row, LVIR_LABEL);
    view->ClientToScreen(&row);
    const CPoint at(row.left + 30, row.CenterPoint().y);
    device::display::test::Tap(at);
    // Two taps at the same point make a double tap. It opens the edit dialog, and "Towel",
    // unticked before, stays unticked.
    device::display::test::Tap(at); // a double tap: the item opens, its tick stays
    // Every exact copy is renamed: in "All", in "Beach"'s "All Items" and in "Bag", and "Bag"
    // keeps its tick.
    EXPECT_EQ(Items(m_dlg.View(0, 0))[2], L"Beach towel");
    EXPECT_EQ(Items(m_dlg.View(1, 0))[0], L"Beach towel");
    EXPECT_EQ(Items(m_dlg.View(1, 1)), (Texts{L"Beach towel+"}));

    ChooseCategory(0); // to a name the list holds: refused
    Select(m_dlg.View(0, 0), 0);
    // The comma operator sets the text and then returns IDOK.
    m_dlg.onEditItem = [](CEditItemDlg& dlg) { return dlg.m_strText = L"SOCKS", IDOK; };
    device::ui::ScriptMessageBoxAnswers({IDOK});
    // Enter opens the selected item instead of closing the tool.
    m_dlg.SendMessage(WM_COMMAND, IDOK); // Enter opens the item
    EXPECT_EQ(LastMessage(), L"Item < SOCKS > already exists!");
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Passport+", L"Socks", L"Beach towel"}));
}

// Twins from a file: a filtered row ticks and deletes its own row; a refused Add shows no row.
TEST_F(PackingListTest, FilteredRowsActOnTheirOwnRowAndARefusedAddShowsNone) {
    // Three "Sunscreen" rows make twins. In the ticked view, filter row 1 is the third row of "All
    // Items".
    OpenWith(">\r\nAll\r\n*\r\nAll Items\r\nSunscreen0\r\nSunscreen1\r\nSunscreen1\r\nPass0\r\n<");
    Send(WM_APP_PACK_SHOW_CHECKED);
    m_dlg.m_listFilter.SetFocus();
    Select(&m_dlg.m_listFilter, 1);
    // Space unticks that row alone, leaving the second row as the only ticked "Sunscreen".
    device::display::test::PressKey(VK_SPACE);
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Sunscreen", L"Sunscreen+", L"Sunscreen", L"Pass"}));
    // Yes answers the delete question; OK is scripted as a spare for any further box.
    device::ui::ScriptMessageBoxAnswers({IDYES, IDOK});
    // The filtered view now holds just that one row, so the delete takes it and not another twin.
    Send(WM_APP_PACK_DELETE_ITEM); // the row left, Sunscreen+
    EXPECT_EQ(Items(m_dlg.View(0, 0)), (Texts{L"Sunscreen", L"Sunscreen", L"Pass"}));
    Send(WM_APP_PACK_SHOW_UNCHECKED);
    AnswerName(L"pass");
    Send(WM_APP_PACK_ADD_ITEMS);
    EXPECT_EQ(LastMessage(), L"Item < pass > already exists!");
    // The refused add leaves the filtered view as it was, with no row for "pass".
    EXPECT_EQ(Items(&m_dlg.m_listFilter), (Texts{L"Sunscreen", L"Sunscreen", L"Pass"}));
}

TEST_F(PackingListTest, LeavingWithoutSavingPutsBackWhatTheFileHolds) {
    OpenWith(kTwoCategories);
    ChooseCategory(1);
    Send(WM_APP_UNDO_OR_DELETE_CATEGORY); // "Beach"
    Send(WM_APP_PACK_UNCHECK_ALL);
    ASSERT_TRUE(m_dlg.m_bChanged);
    // Leaving without saving reloads the file, so the deleted category and the cleared ticks come
    // back.
    m_dlg.SaveOnLeave(false);
    EXPECT_FALSE(m_dlg.m_bChanged);
    EXPECT_EQ(testsupport::ReadDeviceFile(kPackFile), kTwoCategories);
    EXPECT_EQ(Items(m_dlg.View(0, 0))[0], L"Passport+");
    EXPECT_EQ(Items(m_dlg.View(1, 1)), (Texts{L"Towel+"}));
    AnswerName(L"Kamm");
    Send(WM_APP_PACK_ADD_ITEMS);
    Send(WM_APP_PACK_UNCHECK_ALL);
    m_dlg.SaveOnLeave(true);
    EXPECT_FALSE(m_dlg.m_bChanged);
    // The saved file starts with "All"'s list, "Passport" now unticked.
    EXPECT_EQ(testsupport::ReadDeviceFile(kPackFile).rfind(">\r\nAll\r\n*\r\nAll Items\r\nPassport0\r\n", 0), 0u);
    // "Kamm" ends "All"'s list, right before "Beach".
    EXPECT_NE(testsupport::ReadDeviceFile(kPackFile).find("Kamm0\r\n>\r\nBeach\r\n"), std::string::npos);
    // Leaving returns 1 and hides the tool.
    EXPECT_EQ(m_dlg.SendMessage(WM_APP_LEAVE_TOOL), 1);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
}

} // namespace
