/*
 * A packing list tool keeps categories, each holding up to kMaxPackLists named lists, and shows
 * every list as a check-box list view. The views themselves are the store: m_views[category][list]
 * holds the rows and their ticks, Name and SetName hold the list names, the category combo holds
 * the category names, and CollectData reads all of these back into PackData for writing. List 0 of
 * each category is its All Items list, and category 0's All Items list gathers the items added in
 * the other categories. OnInitDialog reads pack.dat (or the defaults) through LoadData and keeps
 * that state in m_saved; edits arrive as app messages, taps and keys, and each one marks the data
 * unsaved with SetSaved(false) until SavePackFile writes it or SaveOnLeave reloads m_saved. A
 * filtered view, m_listFilter, shows only the checked or only the unchecked rows of the current
 * list, and each of its rows carries in its item data the index of the row it shows.
 */
#include "tools/PackingListDlg.h"

#include "core/CommonHelpers.h"
#include "core/CoreMessages.h"
#include "core/StorageFaults.h"
#include "platform/system/DeviceFiles.h"
#include "core/TextFiles.h"
#include "platform/framework/WaitCursor.h"
#include "platform/framework/WindowDC.h"
#include "platform/ui/MessageBox.h"
#include "resources/resource.h"
#include "tools/PackingEntryDlgs.h"
#include "shell/AppMessages.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace toolwin;

// [SECTION] Item helpers: the views are the store ------------------------------------------------

namespace {

CString Lower(CString text) {
    text.MakeLower();
    return text;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

void AppendItem(CListCtrl* view, const CString& text, bool checked) {
    int row = view->InsertItem(view->GetItemCount(), text);
    view->SetCheck(row, checked ? TRUE : FALSE);
}

// The first row of the same text, letter case ignored; -1 when none.
int FindNoCase(const CListCtrl* view, const CString& text) {
    const CString wanted = Lower(text);
    for (int row = 0; row < view->GetItemCount(); ++row)
        if (Lower(view->GetItemText(row, 0)) == wanted) return row;
    return -1;
}

// Appends an unchecked item unless the view holds it already (letter case ignored).
void AppendIfMissing(CListCtrl* view, const CString& text) {
    // A null view is accepted, because View returns nullptr for list slots that were never
    // created.
    if (view && FindNoCase(view, text) < 0) AppendItem(view, text, false);
}

// The first row of exactly this text other than the given one; -1 when none.
int FindOtherExact(const CListCtrl* view, const CString& text, int except) {
    for (int row = 0; row < view->GetItemCount(); ++row)
        if (row != except && view->GetItemText(row, 0) == text) return row;
    return -1;
}

// Deletes every row of exactly this text; true when there was one.
bool DeleteExact(CListCtrl* view, const CString& text) {
    bool found = false;
    if (!view) return false;
    // Runs from the bottom up, so that deleting a row never moves a row that has not been checked
    // yet.
    for (int row = view->GetItemCount() - 1; row >= 0; --row)
        if (view->GetItemText(row, 0) == text) {
            view->DeleteItem(row);
            found = true;
        }
    return found;
}

// The first selected row, or -1 when nothing is selected.
int SelectedRow(const CListCtrl& view) { return view.GetNextItem(-1, LVNI_SELECTED); }

} // namespace

// [SECTION] Creation, data and file --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPackingListDlg, CDialog)
    ON_NOTIFY(TCN_SELCHANGE, IDC_PACK_LIST_TABS, &CPackingListDlg::OnListTabChange)
    ON_WM_CTLCOLOR()
    ON_CBN_SELCHANGE(IDC_PACK_CATEGORY, &CPackingListDlg::OnCategoryChange)
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_PACK_SAVE, &CPackingListDlg::OnSaveClicked)
    ON_WM_SIZE()
    ON_NOTIFY(NM_DBLCLK, IDC_PACK_VIEW, &CPackingListDlg::OnListDblClk)
    ON_NOTIFY(NM_DBLCLK, IDC_PACK_FILTER, &CPackingListDlg::OnFilterDblClk)
    ON_NOTIFY(NM_CLICK, IDC_PACK_VIEW, &CPackingListDlg::OnListClick)
    ON_NOTIFY(NM_CLICK, IDC_PACK_FILTER, &CPackingListDlg::OnFilterClick)
    ON_NOTIFY(LVN_KEYDOWN, IDC_PACK_VIEW, &CPackingListDlg::OnListKeyDown)
    ON_NOTIFY(LVN_KEYDOWN, IDC_PACK_FILTER, &CPackingListDlg::OnFilterKeyDown)
    ON_NOTIFY(NM_SETFOCUS, IDC_PACK_VIEW, &CPackingListDlg::OnViewSetFocus)
    ON_NOTIFY(NM_SETFOCUS, IDC_PACK_FILTER, &CPackingListDlg::OnViewSetFocus)
    ON_MESSAGE(kFilterRowTicked, &CPackingListDlg::OnFilterRowTicked)
    ON_WM_LBUTTONDOWN()
    ON_WM_SETTINGCHANGE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_APP_LEAVE_TOOL, &CPackingListDlg::OnLeaveTool)
    ON_MESSAGE(WM_APP_PACK_ADD_CATEGORY, &CPackingListDlg::OnAddCategory)
    ON_MESSAGE(WM_APP_PACK_ADD_LIST, &CPackingListDlg::OnAddList)
    ON_MESSAGE(WM_APP_PACK_ADD_ITEMS, &CPackingListDlg::OnAddItems)
    ON_MESSAGE(WM_APP_UNDO_OR_DELETE_CATEGORY, &CPackingListDlg::OnDeleteCategory)
    ON_MESSAGE(WM_APP_PACK_DELETE_LIST, &CPackingListDlg::OnDeleteList)
    ON_MESSAGE(WM_APP_PACK_DELETE_ITEM, &CPackingListDlg::OnDeleteItem)
    ON_MESSAGE(WM_APP_PACK_DELETE_ALL_ITEMS, &CPackingListDlg::OnDeleteAllItems)
    ON_MESSAGE(WM_APP_PACK_SHOW_ALL, &CPackingListDlg::OnShowAll)
    ON_MESSAGE(WM_APP_PACK_SHOW_CHECKED, &CPackingListDlg::OnShowChecked)
    ON_MESSAGE(WM_APP_PACK_SHOW_UNCHECKED, &CPackingListDlg::OnShowUnchecked)
    ON_MESSAGE(WM_APP_PACK_UNCHECK_ALL, &CPackingListDlg::OnUncheckAll)
END_MESSAGE_MAP()

CPackingListDlg::CPackingListDlg(CWnd* pParent) : CDialog(IDD_PACKING_LIST, pParent) {}

// The views live in unique_ptrs, so the default destructor frees every one that is still held.
CPackingListDlg::~CPackingListDlg() = default;

CString CPackingListDlg::PackFilePath() { return GetShippedFilePath(L"pack.dat"); }

void CPackingListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PACK_FILTER, m_listFilter);
    DDX_Control(pDX, IDC_PACK_LINE_RIGHT, m_staticLineRight);
    DDX_Control(pDX, IDC_PACK_LINE_LEFT, m_staticLineLeft);
    DDX_Control(pDX, IDC_PACK_LINE_BOTTOM, m_staticLineBottom);
    DDX_Control(pDX, IDC_PACK_BAND, m_staticBand);
    DDX_Control(pDX, IDC_PACK_LIST_TABS, m_tabLists);
    DDX_Control(pDX, IDC_PACK_CATEGORY, m_comboCategory);
}

void CPackingListDlg::ReadMetrics() {
    ToolMetrics metrics = ReadToolMetrics();
    m_w = metrics.width;
    m_h = metrics.height;
    m_m = metrics.menuHeight;
    // Besides the menu bar, 26 rows are taken off: the 25-high band at the top and the line that
    // OnPaint draws under it.
    m_a = m_h - m_m - 26;
}

// The order of steps matters: the brushes, fonts, m_f and the metrics must exist before LoadData,
// because CreateView uses m_fontControl, m_f, m_a and the tab control's height.
BOOL CPackingListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brushBack.CreateSolidBrush(RGB(238, 238, 238));
    m_brushLine.CreateSolidBrush(RGB(168, 165, 168));
    m_brushWhite.CreateSolidBrush(RGB(255, 255, 255));
    m_brushPage.CreateSolidBrush(m_crPage);
    ReadMetrics();
    CreateToolFont(m_fontHint, 11, FW_NORMAL, L"Arial", 4, 0);
    // m_f is the number of tenths of m_a the list views take; Layout sets it again from the
    // screen's orientation.
    m_f = m_w == 320 ? 6 : 7;

    m_tabLists.SetBackColor(RGB(238, 238, 238));
    CreateToolFont(m_fontControl, 13, FW_NORMAL, L"Arial", 4, 0);
    m_tabLists.SetFont(&m_fontControl);
    m_listFilter.SetFont(&m_fontControl);
    m_comboCategory.SetCurSel(0);

    m_btnSave.SubclassDlgItem(IDC_PACK_SAVE, this);
    m_btnSave.SetIcon(IDI_PACK_SAVE, 16, 16);
    m_btnSave.SetColor(CIconButton::BTNST_COLOR_BK_OUT, RGB(194, 211, 228));
    m_btnSave.SetColor(CIconButton::BTNST_COLOR_BK_FOCUS, RGB(194, 211, 228));
    m_btnSave.SetColor(CIconButton::BTNST_COLOR_BK_IN, RGB(238, 238, 238));
    m_btnSave.SetFlat(FALSE);
    m_btnSave.SetFont(&m_fontControl);

    // The filtered view gets the same check boxes as the lists and stays hidden until Show Checked
    // or Show Unchecked fills it.
    m_listFilter.SetExtendedStyle(m_listFilter.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_listFilter.ShowWindow(SW_HIDE);
    // Tab goes from the category box to the items (the filtered view over them, the list views
    // under it), then to the list tabs and Save: the windows are ordered so.
    m_listFilter.SetWindowPos(&m_comboCategory, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_btnSave.SetWindowPos(&m_tabLists, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    bool damaged = false;
    bool keptAside = false;
    {
        CWaitCursor wait;
        PackData data;
        // Whatever the read returns, the damaged flag alone decides whether a copy of the file is
        // kept beside it.
        if (!ReadPackingListFile(PackFilePath(), data, &damaged)) data = DefaultPackingList();
        // The next save replaces the file with what is shown: the damaged file is kept beside
        // it first, so nothing of it is lost.
        if (damaged) keptAside = ::CopyFileW(PackFilePath(), GetShippedFilePath(L"pack.bak"), FALSE) != FALSE;
        LoadData(data);
        // m_saved is the last state known to be on disk; SaveOnLeave(false) goes back to it.
        m_saved = CollectData();
    }
    // The program folder's image is the default background; ApplySkin replaces it when a skin is
    // loaded.
    ReplaceBitmap(m_bmpBackground, SHLoadImageFile(GetProgramFolder() + L"\\Portrait\\pack.jpg"));
    SetSaved(true);
    // View(0, 0) is null when the data has no category, in which case the focus is left as it is.
    if (CListCtrl* view = View(0, 0)) view->SetFocus();
    ApplySkin();
    // A copy the device could not write (full, read-only) is not claimed.
    if (damaged) ShowCoreMessage(keptAside ? IDS_PACK_FILE_DAMAGED : IDS_PACK_FILE_DAMAGED_NOT_KEPT);
    return FALSE;
}

// Anything beyond kMaxPackCategories categories or kMaxPackLists lists is dropped without notice.
// Each category's first list gets gridlines and label tips through CreateView's third argument.
// The combo must be empty beforehand (ClearData sees to that), or the category names would be
// added after the old ones.
void CPackingListDlg::LoadData(const PackData& data, int category, int list) {
    for (int c = 0; c < static_cast<int>(data.size()) && c < kMaxPackCategories; ++c) {
        m_comboCategory.AddString(data[c].name);
        const auto& lists = data[c].lists;
        for (int l = 0; l < static_cast<int>(lists.size()) && l < kMaxPackLists; ++l) {
            CListCtrl* view = CreateView(c, l, l == 0);
            SetName(c, l, lists[l].name);
            for (const PackItem& item : lists[l].items) AppendItem(view, item.text, item.checked);
        }
    }
    m_nCategoryCount = std::min(static_cast<int>(data.size()), kMaxPackCategories);
    // A requested category or list that does not exist falls back to 0: asking for list 3 in a
    // category that has only two lists shows its All Items list.
    m_nCategory = category >= 0 && category < m_nCategoryCount ? category : 0;
    m_nList = list > 0 && list < kMaxPackLists && !Name(m_nCategory, list).IsEmpty() ? list : 0;
    m_comboCategory.SetCurSel(m_nCategory);
    RebuildTabs();
    ShowCurrentView();
}

// m_nCategory and m_nList are left untouched; a caller that wants them back must keep them before
// calling this, as SaveOnLeave does.
void CPackingListDlg::ClearData() {
    for (int c = 0; c < kMaxPackCategories; ++c)
        for (int l = 0; l < kMaxPackLists; ++l) {
            DestroyView(c, l);
            SetName(c, l, L"");
        }
    // The remembered tap would otherwise name a view that has been destroyed.
    m_tapTickedView = nullptr;
    m_tapTickedRow = -1;
    m_comboCategory.ResetContent();
    m_tabLists.DeleteAllItems();
    m_nCategoryCount = 0;
}

// List 0 is always written, even with an empty name; after it, the first list with an empty name
// ends the category. Names "All Items", "Beach", "" give two lists.
PackData CPackingListDlg::CollectData() const {
    PackData data;
    for (int c = 0; c < m_nCategoryCount; ++c) {
        PackCategory category;
        CString name;
        m_comboCategory.GetLBText(c, name);
        category.name = name;
        for (int l = 0; l < kMaxPackLists; ++l) {
            if (l > 0 && Name(c, l).IsEmpty()) break;
            PackList list;
            list.name = Name(c, l);
            if (CListCtrl* view = View(c, l))
                for (int row = 0; row < view->GetItemCount(); ++row)
                    list.items.push_back({view->GetItemText(row, 0), view->GetCheck(row) != FALSE});
            category.lists.push_back(std::move(list));
        }
        data.push_back(std::move(category));
    }
    return data;
}

// Save is enabled only while there are unsaved changes. The rectangle invalidated here is where
// OnPaint draws the red star, so only that area is repainted.
void CPackingListDlg::SetSaved(bool saved) {
    if (m_btnSave.m_hWnd) m_btnSave.EnableWindow(saved ? FALSE : TRUE);
    m_bChanged = !saved;
    CRect star(m_w - 15, 28, m_w, 35);
    InvalidateRect(&star, TRUE);
}

void CPackingListDlg::SavePackFile() {
    // The data is marked saved before writing, and marked unsaved again if the write fails.
    SetSaved(true);
    PackData data = CollectData();
    if (WritePackingListFile(PackFilePath(), data)) {
        // m_saved moves forward only on a successful write, so declining to save on leaving
        // returns to the last save that worked.
        m_saved = std::move(data);
    } else {
        // Nothing was saved: say so, with why, and keep the changes marked as unsaved.
        const StorageCause cause = FileFaultCause(GetLastError());
        TellSaveFailed(m_hWnd, LoadText(IDS_PACK_SAVE_FAILED) + L"\n\n" + LoadText(StorageCauseTextId(cause)),
                       MB_OK | MB_ICONEXCLAMATION);
        SetSaved(false);
    }
    FocusShownList();
}

void CPackingListDlg::FocusShownList() {
    // A save on leaving runs with the window hidden: the focus stays with what the user went to,
    // and no key reaches a list that is not on show.
    if (!IsWindowVisible()) return;
    if (m_listFilter.IsWindowVisible()) m_listFilter.SetFocus();
    else if (CListCtrl* view = CurrentView()) view->SetFocus();
}

void CPackingListDlg::OnSaveClicked() { SavePackFile(); }

void CPackingListDlg::SaveOnLeave(bool save) {
    if (save) {
        SavePackFile();
        return;
    }
    // No: the lists as the file holds them, on the category and list the user was on.
    const int category = m_nCategory, list = m_nList;
    ClearData();
    LoadData(m_saved, category, list);
    RebuildFilterIfVisible();
    SetSaved(true);
}

BOOL CPackingListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Enter arrives as IDOK with a notification code of 0. The base class is never reached for it,
    // so the dialog's OnOK never ends the tool.
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) {
        // Enter keeps the tool open; on an item it opens the item, as a double tap does.
        const HWND focus = ::GetFocus();
        CListCtrl* view = CurrentView();
        const bool onFilter = m_listFilter.IsWindowVisible() && focus == m_listFilter.m_hWnd;
        if (onFilter || (view && focus == view->m_hWnd)) {
            HideToolsList(this);
            // The data is marked unsaved before the edit dialog opens, even when the edit is then
            // cancelled.
            SetSaved(false);
            if (onFilter)
                EditFilterRow(SelectedRow(m_listFilter));
            else
                EditItem(SelectedRow(*view));
        }
        return FALSE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Every modal run of the entry dialogs goes through these two methods.
INT_PTR CPackingListDlg::RunNewEntry(CNewEntryDlg& dlg) { return dlg.DoModal(); }
INT_PTR CPackingListDlg::RunEditItem(CEditItemDlg& dlg) { return dlg.DoModal(); }

// [SECTION] Views, tabs and the filtered view ----------------------------------------------------

CListCtrl* CPackingListDlg::View(int category, int list) const {
    // nullptr for an index out of range as well as for a slot with no view.
    if (category < 0 || category >= kMaxPackCategories || list < 0 || list >= kMaxPackLists) return nullptr;
    return m_views[category][list].get();
}

// Any view already in the slot is destroyed first. The new view is created without WS_VISIBLE, so
// ShowCurrentView decides whether it shows; it is placed under the tabs with height m_f * m_a / 10
// until Layout fits it again.
CListCtrl* CPackingListDlg::CreateView(int category, int list, bool fromFile) {
    DestroyView(category, list);
    auto view = std::make_unique<CListCtrl>();
    CRect tabs;
    m_tabLists.GetClientRect(&tabs);
    CRect place(5, tabs.Height() + 34, 5 + m_w - 10, tabs.Height() + 34 + m_f * m_a / 10);
    // Every view shares the control ID IDC_PACK_VIEW, so the message map's IDC_PACK_VIEW
    // notifications come from whichever view sent them; the handlers act on CurrentView rather
    // than on the sender.
    view->Create(WS_CHILD | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LVS_LIST, place, this, IDC_PACK_VIEW);
    // Placed after the filtered view in the z-order, which keeps the filtered view on top when it
    // shows, and keeps the Tab order of the combo, then the items, then the tabs.
    view->SetWindowPos(&m_listFilter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    view->SetFont(&m_fontControl);
    DWORD styles = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
    if (fromFile) styles |= LVS_EX_GRIDLINES | LVS_EX_LABELTIP;
    view->SetExtendedStyle(view->GetExtendedStyle() | styles);
    m_views[category][list] = std::move(view);
    return m_views[category][list].get();
}

void CPackingListDlg::DestroyView(int category, int list) {
    // An empty slot is skipped, so destroying a list that was never created is harmless.
    if (auto& view = m_views[category][list]) {
        if (view->m_hWnd) view->DestroyWindow();
        view.reset();
    }
}

void CPackingListDlg::RebuildTabs() {
    m_tabLists.DeleteAllItems();
    int tabs = 0;
    // One tab per named list of the current category, up to the first empty name.
    for (int l = 0; l < kMaxPackLists && !Name(m_nCategory, l).IsEmpty(); ++l) m_tabLists.InsertItem(tabs++, Name(m_nCategory, l));
    // m_nLastList is the index of the last list in the current category, 0 when it has none; the
    // add and delete handlers rely on it being current.
    m_nLastList = std::max(0, tabs - 1);
    m_tabLists.SetCurSel(m_nList);
}

void CPackingListDlg::ShowCurrentView() {
    for (int c = 0; c < kMaxPackCategories; ++c)
        for (int l = 0; l < kMaxPackLists; ++l)
            if (CListCtrl* view = View(c, l)) view->ShowWindow(c == m_nCategory && l == m_nList ? SW_SHOW : SW_HIDE);
}

void CPackingListDlg::FillFilter(int mode) {
    CWaitCursor wait;
    m_nFilterMode = mode;
    m_listFilter.DeleteAllItems();
    if (CListCtrl* view = CurrentView())
        for (int row = 0; row < view->GetItemCount(); ++row) {
            const bool checked = view->GetCheck(row) != FALSE;
            // Mode 1 keeps the checked rows and mode 0 the unchecked ones.
            if (checked != (mode == 1)) continue;
            AppendItem(&m_listFilter, view->GetItemText(row, 0), checked);
            // Each row knows the list's row it shows: a namesake is never taken for it.
            m_listFilter.SetItemData(m_listFilter.GetItemCount() - 1, static_cast<DWORD_PTR>(row));
        }
    // Shown without changing the z-order; because it sits above the views, it covers the current
    // one.
    m_listFilter.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CPackingListDlg::RebuildFilterIfVisible() {
    // A hidden filtered view is not refilled here; FillFilter refills it the next time it is
    // shown.
    if (m_listFilter.IsWindowVisible()) FillFilter(m_nFilterMode);
}

LRESULT CPackingListDlg::OnShowChecked(WPARAM, LPARAM) {
    FillFilter(1);
    return 1;
}

LRESULT CPackingListDlg::OnShowUnchecked(WPARAM, LPARAM) {
    FillFilter(0);
    return 1;
}

LRESULT CPackingListDlg::OnShowAll(WPARAM, LPARAM) {
    // Hiding the filtered view brings back the current view, whose rows are already up to date.
    m_listFilter.ShowWindow(SW_HIDE);
    return 1;
}

void CPackingListDlg::OnListTabChange(NMHDR*, LRESULT* pResult) {
    HideToolsList(this);
    const int tab = m_tabLists.GetCurSel();
    // A selection past the last named list is ignored.
    if (tab >= 0 && tab <= m_nLastList) {
        m_nList = tab;
        ShowCurrentView();
        RebuildFilterIfVisible();
    }
    AdjustComboDropHeight(&m_comboCategory, 8);
    if (pResult) *pResult = 0;
}

void CPackingListDlg::OnCategoryChange() {
    HideToolsList(this);
    const int selection = m_comboCategory.GetCurSel();
    // A new category always opens on its All Items list.
    if (selection >= 0 && selection != m_nCategory) {
        m_nCategory = selection;
        m_nList = 0;
        RebuildTabs();
        ShowCurrentView();
    }
    RebuildFilterIfVisible();
    // The focus goes to the category's first list whether or not the category changed.
    if (CListCtrl* view = View(m_nCategory, 0)) view->SetFocus();
}

// [SECTION] Adding ------------------------------------------------------------------------------

LRESULT CPackingListDlg::OnAddCategory(WPARAM, LPARAM) {
    // The data is marked unsaved even when the dialog is cancelled or the name is refused.
    SetSaved(false);
    if (m_nCategoryCount >= kMaxPackCategories) {
        MessageBox(LoadText(IDS_PACK_MAX_CATEGORIES), nullptr, MB_OK);
        return 1;
    }
    CNewEntryDlg dlg;
    dlg.m_strCaption = LoadText(IDS_PACK_NEW_CATEGORY);
    dlg.m_nMode = NewEntryName;
    if (RunNewEntry(dlg) != IDOK) return 1;
    for (int c = 0; c < m_nCategoryCount; ++c) {
        CString name;
        m_comboCategory.GetLBText(c, name);
        // Category names are compared with letter case ignored: "Beach" and "beach" count as one
        // name.
        if (Lower(name) == Lower(dlg.m_strName)) {
            TellExisting(IDS_PACK_CATEGORY_EXISTS, dlg.m_strName);
            return 1;
        }
    }
    m_listFilter.ShowWindow(SW_HIDE);
    const int index = m_nCategoryCount++;
    m_comboCategory.AddString(dlg.m_strName);
    m_comboCategory.SetCurSel(index);
    // A new category starts with an empty All Items list and nothing else.
    CreateView(index, 0, false);
    SetName(index, 0, L"All Items");
    m_nCategory = index;
    m_nList = 0;
    RebuildTabs();
    ShowCurrentView();
    return 1;
}

LRESULT CPackingListDlg::OnAddList(WPARAM, LPARAM) {
    SetSaved(false);
    // The limit is reached when the last list already sits at index kMaxPackLists - 1.
    if (m_nLastList >= kMaxPackLists - 1) {
        MessageBox(LoadText(IDS_PACK_MAX_LISTS), nullptr, MB_OK);
        return 1;
    }
    CNewEntryDlg dlg;
    dlg.m_strCaption = LoadText(IDS_PACK_NEW_LIST);
    dlg.m_nMode = NewEntryName;
    if (RunNewEntry(dlg) != IDOK) return 1;
    for (int l = 0; l <= m_nLastList; ++l)
        if (Lower(Name(m_nCategory, l)) == Lower(dlg.m_strName)) {
            TellExisting(IDS_PACK_LIST_EXISTS, dlg.m_strName);
            return 1;
        }
    m_listFilter.ShowWindow(SW_HIDE);
    const int index = ++m_nLastList;
    SetName(m_nCategory, index, dlg.m_strName);
    m_tabLists.InsertItem(index, dlg.m_strName);
    // The new list is added after the others and stays hidden; the tab of the current list stays
    // selected.
    CreateView(m_nCategory, index, false)->ShowWindow(SW_HIDE);
    m_tabLists.SetCurSel(m_nList);
    return 1;
}

// The dialog's mode is chosen from where the user is. On category 0's All Items, it offers the
// other lists of category 0 and the other categories. On another category's All Items, it offers
// every item of category 0's All Items, flagged by whether this category holds it. On a named
// list, it offers the category's All Items, flagged by whether this list holds it.
LRESULT CPackingListDlg::OnAddItems(WPARAM, LPARAM) {
    const int category = m_nCategory;
    const bool onAllItems = m_nList == 0;
    CListCtrl* current = CurrentView();
    CListCtrl* categoryAll = View(category, 0);
    CListCtrl* everything = View(0, 0);
    if (!current || !categoryAll || !everything) return 1;

    CNewEntryDlg dlg;
    dlg.m_strCaption = LoadText(IDS_PACK_ADD_ITEMS);
    // Each source row becomes its text plus "1" when the target holds it (letter case ignored) or
    // "0" otherwise: source {"Socks", "Hat"} against target {"hat"} gives {"Socks0", "Hat1"}.
    auto flagged = [](CListCtrl* source, CListCtrl* target) {
        std::vector<CString> entries;
        for (int row = 0; row < source->GetItemCount(); ++row) {
            const CString text = source->GetItemText(row, 0);
            entries.push_back(text + (FindNoCase(target, text) >= 0 ? L"1" : L"0"));
        }
        return entries;
    };
    if (onAllItems) {
        for (int l = 1; l <= m_nLastList; ++l) dlg.m_lists.push_back(Name(category, l));
        if (category == 0) {
            dlg.m_nMode = NewEntryAllItems;
            for (int c = 1; c < m_nCategoryCount; ++c) {
                CString name;
                m_comboCategory.GetLBText(c, name);
                dlg.m_categories.push_back(name);
            }
        } else {
            dlg.m_nMode = NewEntryCategoryItems;
            dlg.m_items = flagged(everything, categoryAll);
        }
    } else {
        dlg.m_nMode = NewEntryListItems;
        dlg.m_items = flagged(categoryAll, current);
    }
    if (RunNewEntry(dlg) != IDOK) return 1;

    // Marked unsaved only once the dialog has closed with OK.
    SetSaved(false);
    const CString name = dlg.m_strName;
    auto listChecked = [&dlg](int list) {
        // After OK, dlg.m_lists holds "1" or "0" for lists 1 to m_nLastList at indexes 0 to
        // m_nLastList - 1.
        return list - 1 < static_cast<int>(dlg.m_lists.size()) && dlg.m_lists[list - 1] == L"1";
    };
    // A name the list holds already is refused whole: it goes to no list at all.
    auto refused = [this, &name](CListCtrl* target) {
        if (FindNoCase(target, name) < 0) return false;
        TellExisting(0, name);
        return true;
    };

    if (onAllItems) {
        // The typed name goes to this category's All Items list. In category 0 it also goes to the
        // All Items list of each ticked category, whose index i stands for category i + 1;
        // elsewhere it also goes to category 0's All Items. In both cases it goes to each ticked
        // list of this category.
        if (!name.IsEmpty() && !refused(categoryAll)) {
            AppendItem(categoryAll, name, false);
            if (category == 0) {
                for (size_t i = 0; i < dlg.m_categories.size(); ++i)
                    if (dlg.m_categories[i] == L"1") AppendIfMissing(View(static_cast<int>(i) + 1, 0), name);
            } else {
                AppendIfMissing(everything, name);
            }
            for (int l = 1; l <= m_nLastList; ++l)
                if (listChecked(l)) AppendIfMissing(View(category, l), name);
        }
        // Unticking an item removes it only from this category's All Items list, not from its
        // other lists; ticking an item adds it there and to each ticked list.
        if (dlg.m_nMode == NewEntryCategoryItems) {
            for (const CString& entry : dlg.m_items) {
                if (entry.IsEmpty()) continue;
                const CString text = entry.Left(entry.GetLength() - 1);
                const bool wanted = entry[entry.GetLength() - 1] == L'1';
                const int row = FindNoCase(categoryAll, text);
                if (row >= 0 && !wanted) {
                    categoryAll->DeleteItem(row);
                } else if (row < 0 && wanted) {
                    AppendItem(categoryAll, text, false);
                    for (int l = 1; l <= m_nLastList; ++l)
                        if (listChecked(l)) AppendIfMissing(View(category, l), text);
                }
            }
        }
    } else {
        // On a named list the new name goes to that list, to the category's All Items list and,
        // outside category 0, to category 0's All Items list.
        if (!name.IsEmpty() && !refused(current)) {
            AppendItem(current, name, false);
            AppendIfMissing(categoryAll, name);
            if (category != 0) AppendIfMissing(everything, name);
        }
        // These ticks change only this list's membership; the category's All Items list stays as
        // it is.
        for (const CString& entry : dlg.m_items) {
            if (entry.IsEmpty()) continue;
            const CString text = entry.Left(entry.GetLength() - 1);
            const bool wanted = entry[entry.GetLength() - 1] == L'1';
            const int row = FindNoCase(current, text);
            if (row >= 0 && !wanted) current->DeleteItem(row);
            else if (row < 0 && wanted) AppendItem(current, text, false);
        }
    }
    // The filtered view shows the list as it now is: the new item among the unticked ones.
    RebuildFilterIfVisible();
    return 1;
}

// With before = 0 the message opens with the fixed prefix instead of a loaded text.
void CPackingListDlg::TellExisting(UINT before, const CString& name) {
    // An item's message begins with "Item < " in every language.
    MessageBox((before ? LoadText(before) : CString(L"Item < ")) + name + LoadText(IDS_PACK_ITEM_EXISTS), nullptr, MB_OK);
}

// [SECTION] Deleting and unchecking ------------------------------------------------------------

LRESULT CPackingListDlg::OnDeleteCategory(WPARAM, LPARAM) {
    // Category 0 cannot be deleted, and no confirmation is asked before deleting another category.
    SetSaved(false);
    if (m_nCategory == 0) {
        MessageBox(LoadText(IDS_PACK_CANNOT_DELETE_ALL), nullptr, MB_OK);
        return 1;
    }
    const int removed = m_nCategory;
    for (int l = 0; l < kMaxPackLists; ++l) DestroyView(removed, l);
    // The categories above the deleted one each move down one slot, views and names together; the
    // freed last slot is then cleared and given back its "All Items" name.
    for (int c = removed; c + 1 < m_nCategoryCount; ++c)
        for (int l = 0; l < kMaxPackLists; ++l) {
            m_views[c][l] = std::move(m_views[c + 1][l]);
            SetName(c, l, Name(c + 1, l));
        }
    const int last = m_nCategoryCount - 1;
    for (int l = 0; l < kMaxPackLists; ++l) {
        DestroyView(last, l);
        SetName(last, l, l == 0 ? L"All Items" : L"");
    }
    --m_nCategoryCount;
    m_comboCategory.DeleteString(removed);
    // The selection goes to the category before the deleted one, which exists because category 0
    // is never deleted.
    m_nCategory = removed - 1;
    m_comboCategory.SetCurSel(m_nCategory);
    m_nList = 0;
    RebuildTabs();
    ShowCurrentView();
    m_listFilter.ShowWindow(SW_HIDE);
    // The selection already equals m_nCategory, so this call only moves the focus to that
    // category's first list.
    OnCategoryChange();
    return 1;
}

LRESULT CPackingListDlg::OnDeleteList(WPARAM, LPARAM) {
    SetSaved(false);
    // The All Items list cannot be deleted.
    if (m_nList == 0) {
        MessageBox(LoadText(IDS_PACK_CANNOT_DELETE_ALL_ITEMS), nullptr, MB_OK);
        return 1;
    }
    const int removed = m_nList;
    DestroyView(m_nCategory, removed);
    // The lists after the deleted one move down one slot, so that the slots and the tabs keep the
    // same order.
    for (int l = removed; l < m_nLastList; ++l) {
        m_views[m_nCategory][l] = std::move(m_views[m_nCategory][l + 1]);
        SetName(m_nCategory, l, Name(m_nCategory, l + 1));
    }
    DestroyView(m_nCategory, m_nLastList);
    SetName(m_nCategory, m_nLastList, L"");
    --m_nLastList;
    m_tabLists.DeleteItem(removed);
    m_nList = removed - 1;
    m_tabLists.SetCurSel(m_nList);
    ShowCurrentView();
    m_listFilter.ShowWindow(SW_HIDE);
    return 1;
}

LRESULT CPackingListDlg::OnDeleteItem(WPARAM, LPARAM) {
    SetSaved(false);
    CListCtrl* current = CurrentView();
    if (!current) return 1;
    // With the filtered view shown, its selected row is mapped to the row it stands for and made
    // the only selection in the list, so that the question names that item.
    if (m_listFilter.IsWindowVisible()) {
        const int row = ListRowOf(SelectedRow(m_listFilter));
        current->SetItemState(-1, 0, LVIS_SELECTED);
        if (row >= 0) current->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    const int row = SelectedRow(*current);
    if (row >= 0) {
        const CString text = current->GetItemText(row, 0);
        if (MessageBox(LoadText(IDS_PACK_DELETE_ITEM) + L":\n" + text, LoadText(IDS_PACK_CONFIRMATION), MB_YESNO) == IDYES) {
            current->DeleteItem(row);
            // Its copies in the other lists go with it, unless the list holds another row of
            // the same text, which they may as well stand for.
            if (m_nList == 0 && FindOtherExact(current, text, -1) < 0) {
                for (int l = 1; l < kMaxPackLists; ++l) DeleteExact(View(m_nCategory, l), text);
                if (m_nCategory == 0)
                    for (int c = 1; c < m_nCategoryCount; ++c)
                        if (DeleteExact(View(c, 0), text))
                            for (int l = 1; l < kMaxPackLists; ++l) DeleteExact(View(c, l), text);
            }
        }
    }
    RebuildFilterIfVisible();
    return 1;
}

LRESULT CPackingListDlg::OnDeleteAllItems(WPARAM, LPARAM) {
    SetSaved(false);
    if (m_nList == 0) {
        // On an All Items list the user is asked first: in category 0 every view of every category
        // is emptied, elsewhere only the views of this category. A named list is emptied without
        // asking.
        const bool all = m_nCategory == 0;
        if (MessageBox(LoadText(all ? IDS_PACK_DELETE_EVERYTHING : IDS_PACK_DELETE_CATEGORY_ITEMS), nullptr,
                       MB_YESNO | MB_ICONHAND) == IDYES) {
            for (int c = all ? 0 : m_nCategory; c <= (all ? m_nCategoryCount - 1 : m_nCategory); ++c)
                for (int l = 0; l < kMaxPackLists; ++l)
                    if (CListCtrl* view = View(c, l)) view->DeleteAllItems();
        }
    } else if (CListCtrl* view = CurrentView()) {
        view->DeleteAllItems();
    }
    RebuildFilterIfVisible();
    return 1;
}

LRESULT CPackingListDlg::OnUncheckAll(WPARAM, LPARAM) {
    SetSaved(false);
    // Unticks the current list only, not the copies of its items in other lists.
    if (CListCtrl* view = CurrentView())
        for (int row = 0; row < view->GetItemCount(); ++row) view->SetCheck(row, FALSE);
    RebuildFilterIfVisible();
    return 1;
}

// [SECTION] Taps --------------------------------------------------------------------------------

int CPackingListDlg::TapX() const {
    // The position of the message being handled, that is the tap, in client coordinates; the casts
    // to short keep coordinates left of or above the screen origin negative.
    const DWORD pos = ::GetMessagePos();
    POINT point{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    ScreenToClient(&point);
    return point.x;
}

void CPackingListDlg::OnListClick(NMHDR*, LRESULT* pResult) {
    HideToolsList(this);
    m_tapTickedView = nullptr;
    // A tap left of x = 20 lands on the check box, which the view turns over itself, so only the
    // unsaved mark is needed.
    if (TapX() < 20) {
        SetSaved(false); // the view turned the box over itself
    } else if (CListCtrl* view = CurrentView()) {
        // A tap elsewhere on a row turns over the selected row's box here, and remembers that row
        // so that a double tap can set the box back.
        const int row = SelectedRow(*view);
        if (row >= 0) {
            view->SetCheck(row, view->GetCheck(row) ? FALSE : TRUE);
            SetSaved(false);
            m_tapTickedView = view->m_hWnd;
            m_tapTickedRow = row;
        }
    }
    if (pResult) *pResult = 0;
}

// Renames the row and every row of exactly its old text in the other views, unless its own list
// holds another row of that text. The rename is refused whole if any list it reaches holds the new
// name (letter case ignored) in a row that is not being renamed. Renaming "hat" to "Hat" passes;
// renaming "Hat" to "Cap" where another reached list holds "cap" changes nothing and returns
// false.
bool CPackingListDlg::RenameItem(CListCtrl* view, int row, const CString& newText) {
    const CString oldText = view->GetItemText(row, 0);
    // An unchanged text counts as done, with nothing to check.
    if (newText == oldText) return true;
    // The row itself, and the copies of its item in the other lists: the rows of exactly its
    // text there, unless its own list holds another such row they may as well stand for.
    std::vector<std::pair<CListCtrl*, int>> renamed{{view, row}};
    if (FindOtherExact(view, oldText, row) < 0)
        for (int c = 0; c < kMaxPackCategories; ++c)
            for (int l = 0; l < kMaxPackLists; ++l) {
                CListCtrl* other = View(c, l);
                if (!other || other == view) continue;
                for (int r = 0; r < other->GetItemCount(); ++r)
                    if (other->GetItemText(r, 0) == oldText) renamed.emplace_back(other, r);
            }
    // No list it reaches may hold the new name twice (a change of letter case alone is no twin).
    const CString wanted = Lower(newText);
    for (const auto& [list, unused] : renamed)
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (Lower(list->GetItemText(r, 0)) == wanted &&
                std::find(renamed.begin(), renamed.end(), std::make_pair(list, r)) == renamed.end()) {
                TellExisting(0, newText);
                return false;
            }
    for (const auto& [list, r] : renamed) list->SetItemText(r, 0, newText);
    return true;
}

void CPackingListDlg::EditItem(int row) {
    CListCtrl* view = CurrentView();
    // Out-of-range rows, including -1 when nothing is selected, are ignored.
    if (!view || row < 0 || row >= view->GetItemCount()) return;
    CEditItemDlg dlg;
    dlg.m_strText = view->GetItemText(row, 0);
    if (RunEditItem(dlg) != IDOK || !RenameItem(view, row, dlg.m_strText)) return;
    // The filtered view's row of the item reads the same (a hidden one is refilled when shown).
    for (int shown = 0; shown < m_listFilter.GetItemCount(); ++shown)
        if (static_cast<int>(m_listFilter.GetItemData(shown)) == row) m_listFilter.SetItemText(shown, 0, dlg.m_strText);
}

void CPackingListDlg::OnListDblClk(NMHDR*, LRESULT* pResult) {
    HideToolsList(this);
    // The data is marked unsaved even when the tap lands on the box or the edit is cancelled.
    SetSaved(false);
    CListCtrl* view = CurrentView();
    // A double tap on the box area edits nothing.
    if (TapX() >= 20 && view) {
        const int row = SelectedRow(*view);
        // The first tap of the two turned the item's box over: a double tap opens the item and
        // leaves its tick as it was.
        if (row >= 0 && view->m_hWnd == m_tapTickedView && row == m_tapTickedRow)
            view->SetCheck(row, view->GetCheck(row) ? FALSE : TRUE);
        EditItem(row);
    }
    // The remembered tap is forgotten after every double tap, so a later double tap cannot undo an
    // earlier tick.
    m_tapTickedView = nullptr;
    if (pResult) *pResult = 0;
}

void CPackingListDlg::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
    // Space turns the focused item's box over (the view does that itself), as a tap on the box.
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR);
    CListCtrl* view = CurrentView();
    // Only a space pressed with an item focused marks the data unsaved; the view turns the box
    // over itself.
    if (key && key->wVKey == VK_SPACE && view && view->GetNextItem(-1, LVNI_FOCUSED) >= 0) {
        HideToolsList(this);
        SetSaved(false);
    }
    if (pResult) *pResult = 0;
}

void CPackingListDlg::OnViewSetFocus(NMHDR* pNMHDR, LRESULT* pResult) {
    // A view that takes the focus (Tab into it) with no item of its own focused focuses its
    // selected item, or its first: space then ticks that item at once, and the arrows go on
    // from it.
    HWND view = pNMHDR ? pNMHDR->hwndFrom : nullptr;
    if (view && ::SendMessageW(view, LVM_GETITEMCOUNT, 0, 0) > 0 &&
        ::SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) < 0) {
        LRESULT item = ::SendMessageW(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
        if (item < 0) item = 0;
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(view, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
        ::SendMessageW(view, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
    }
    if (pResult) *pResult = 0;
}

int CPackingListDlg::FilterRowAt(CPoint point) const {
    const int top = m_listFilter.GetTopIndex();
    // Only the rows on screen are searched, one row past the page so that a partly shown row
    // counts.
    const int last = std::min(m_listFilter.GetItemCount(), top + m_listFilter.GetCountPerPage() + 1);
    for (int row = std::max(0, top); row < last; ++row) {
        CRect rect;
        if (!m_listFilter.GetItemRect(row, &rect, LVIR_BOUNDS)) continue;
        // Each row's rectangle grows by 5 pixels on every side, so a tap just outside a row still
        // hits it; where grown rectangles overlap, the upper row wins.
        rect.InflateRect(5, 5);
        if (rect.PtInRect(point)) return row;
    }
    return -1;
}

int CPackingListDlg::ListRowOf(int filterRow) const {
    CListCtrl* view = CurrentView();
    if (!view || filterRow < 0 || filterRow >= m_listFilter.GetItemCount()) return -1;
    const int row = static_cast<int>(m_listFilter.GetItemData(filterRow));
    // The view is refilled whenever its list changes; a row that no longer matches stands for
    // nothing rather than for another item.
    if (row >= view->GetItemCount() || view->GetItemText(row, 0) != m_listFilter.GetItemText(filterRow, 0)) return -1;
    return row;
}

void CPackingListDlg::ToggleFilterRow(int row) {
    // Looked up before the row is deleted, because ListRowOf reads that row's item data and text.
    const int item = ListRowOf(row);
    // The row leaves the filtered view because its item's tick no longer matches the filter.
    m_listFilter.DeleteItem(row);
    if (CListCtrl* view = CurrentView(); view && item >= 0) view->SetCheck(item, view->GetCheck(item) ? FALSE : TRUE);
}

void CPackingListDlg::ToggleFilterRowUnderTap() {
    SetSaved(false);
    const DWORD pos = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
    // The row is found from where the tap landed, not from the selection.
    m_listFilter.ScreenToClient(&point);
    const int row = FilterRowAt(point);
    if (row >= 0) ToggleFilterRow(row);
}

void CPackingListDlg::OnFilterClick(NMHDR*, LRESULT* pResult) {
    HideToolsList(this);
    // Only taps on the box area turn a row over; other taps just select it.
    if (TapX() < 20) ToggleFilterRowUnderTap();
    if (pResult) *pResult = 0;
}

void CPackingListDlg::OnFilterKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
    // Space on a row of the filtered view does what a tap on its box does; the view turns its
    // own box over first, so the row leaves once that is done.
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR);
    const int row = m_listFilter.GetNextItem(-1, LVNI_FOCUSED);
    if (key && key->wVKey == VK_SPACE && row >= 0) {
        HideToolsList(this);
        // Posted so that it is handled after the view has turned the row's box over.
        PostMessage(kFilterRowTicked, static_cast<WPARAM>(row), 0);
    }
    if (pResult) *pResult = 0;
}

LRESULT CPackingListDlg::OnFilterRowTicked(WPARAM wParam, LPARAM) {
    const int row = static_cast<int>(wParam);
    if (!m_listFilter.IsWindowVisible() || row >= m_listFilter.GetItemCount()) return 0;
    // Only a row whose box the key did turn (the view may have been refilled since).
    if ((m_listFilter.GetCheck(row) != FALSE) == (m_nFilterMode == 1)) return 0;
    SetSaved(false);
    ToggleFilterRow(row);
    // The selection moves to the row that took the removed row's place, or to the last row, so
    // that repeated Space presses go on down the view.
    m_listFilter.SetItemState(std::min(row, m_listFilter.GetItemCount() - 1), LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
    return 0;
}

void CPackingListDlg::OnFilterDblClk(NMHDR*, LRESULT* pResult) {
    HideToolsList(this);
    SetSaved(false);
    // *pResult is set before the early returns below.
    if (pResult) *pResult = 0;
    if (!m_listFilter.IsWindowVisible() || m_listFilter.GetItemCount() == 0) return;
    if (TapX() < 20) {
        // The first tap of the two turned its row over, which left the view; the second lands
        // on the row that moved up into its place, which the user never meant: the box the view
        // turned there is set back, and its item keeps its tick.
        for (int row = 0; row < m_listFilter.GetItemCount(); ++row) m_listFilter.SetCheck(row, m_nFilterMode == 1);
        return;
    }
    const DWORD pos = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
    m_listFilter.ScreenToClient(&point);
    EditFilterRow(FilterRowAt(point));
}

void CPackingListDlg::EditFilterRow(int row) {
    CListCtrl* view = CurrentView();
    // A hidden filtered view edits nothing, whatever row is asked for.
    const int item = m_listFilter.IsWindowVisible() ? ListRowOf(row) : -1;
    if (!view || item < 0) return;
    // The item becomes the only selection in the list, so that a following delete acts on it too.
    view->SetItemState(-1, 0, LVIS_SELECTED);
    view->SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    EditItem(item);
}

// A tap on the dialog's own background only closes the tools list.
void CPackingListDlg::OnLButtonDown(UINT, CPoint) { HideToolsList(this); }

LRESULT CPackingListDlg::OnLeaveTool(WPARAM, LPARAM) { return LeaveToolWindow(this); }

// [SECTION] Layout, painting and skin -----------------------------------------------------------

void CPackingListDlg::Layout() {
    if (!m_tabLists.m_hWnd) return; // before the controls are bound
    ReadMetrics();
    // Portrait screens give the views 7 tenths of m_a, others 5: with m_h = 320 and m_a = 268 in
    // portrait, L = 187.
    m_f = m_h <= m_w ? 5 : 7;
    int L = m_f * m_a / 10;
    CRect tabs;
    m_tabLists.GetClientRect(&tabs);
    const int T = tabs.Height();
    // Above a raised input panel the list ends at the panel's top edge, so its rows stay in reach.
    if (CToolPanelPlacement().PanelUp()) {
        CRect window;
        GetWindowRect(&window);
        // The list is never shorter than 20 pixels, even when little room is left above the panel.
        L = std::max(20, std::min(L, HeightAbovePanel(window.top) - (T + 34) - 2));
    }
    m_staticBand.SetWindowPos(nullptr, 0, 0, m_w, 25, SWP_NOZORDER);
    // The Save button is 50 wide, or as wide as its icon and caption need (a longer word in
    // another language); the category box takes what is left.
    int save = 50;
    if (m_btnSave.m_hWnd) {
        CString caption;
        m_btnSave.GetWindowText(caption);
        CClientDC dc(&m_btnSave);
        CFont* old = dc.SelectObject(&m_fontControl);
        // 16 for the icon, 3 between the icon and the caption, and 6 of margin: a 30-pixel caption
        // makes Save 55 wide.
        save = std::max(save, 16 + 3 + static_cast<int>(dc.GetTextExtent(caption).cx) + 6);
        dc.SelectObject(old);
    }
    m_comboCategory.SetWindowPos(nullptr, 2, 3, m_w - save - 4, 20, SWP_NOZORDER);
    if (m_btnSave.m_hWnd)
        m_btnSave.SetWindowPos(nullptr, m_w - save - 1, 3, save, 20, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_tabLists.SetWindowPos(nullptr, 5, 35, m_w - 10, T, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The three lines frame the list area: bottom, left and right edges beside the views.
    m_staticLineBottom.SetWindowPos(nullptr, 5, T + L + 32, m_w - 10, 2, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_staticLineLeft.SetWindowPos(nullptr, 5, T + 34, 1, L, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_staticLineRight.SetWindowPos(nullptr, m_w - 7, T + 33, 2, L, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_listFilter.SetWindowPos(nullptr, 5, T + 34, m_w - 10, L, SWP_NOZORDER);
    for (int c = 0; c < kMaxPackCategories; ++c)
        for (int l = 0; l < kMaxPackLists; ++l)
            if (CListCtrl* view = View(c, l)) view->SetWindowPos(nullptr, 5, T + 34, m_w - 10, L, SWP_NOZORDER);
}

void CPackingListDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    Layout();
}

void CPackingListDlg::OnSettingChange(UINT, LPCTSTR) {
    Layout();
    // The tools list is hidden after the layout changes, so it is not left in a stale place.
    HideToolsListUnder(this);
    Invalidate(TRUE);
}

void CPackingListDlg::OnPaint() {
    CPaintDC dc(this);
    CPen pen(PS_SOLID, 1, ScaleColor(m_crPage, 0.9f));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(0, 25);
    dc.LineTo(m_w, 25);
    dc.SelectObject(oldPen);
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(&m_fontControl);
    // The star sits in the same rectangle that SetSaved invalidates.
    if (m_bChanged) {
        dc.SetTextColor(RGB(255, 0, 0));
        dc.TextOut(m_w - 15, 28, CString(L"*"));
    }
    dc.SelectObject(&m_fontHint);
    dc.SetTextColor(RGB(0, 0, 255));
    // The hint is drawn at the bottom of the area above the menu, 16 pixels up from m_a.
    dc.TextOut(5, m_a - 16, LoadText(IDS_PACK_DOUBLE_CLICK_HINT));
    dc.SelectObject(oldFont);
}

BOOL CPackingListDlg::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(238, 238, 238));
    // The background image is stretched only in portrait; in landscape the plain grey is left.
    if (m_w < m_h) StretchBitmap(pDC, m_bmpBackground, m_w, m_a + 3);
    return TRUE;
}

HBRUSH CPackingListDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    // The frame lines take the line brush, the category box white, other static controls the page
    // colour, and everything else the grey background.
    if (id == IDC_PACK_LINE_BOTTOM || id == IDC_PACK_LINE_LEFT || id == IDC_PACK_LINE_RIGHT) return m_brushLine;
    if (id == IDC_PACK_CATEGORY) return m_brushWhite;
    pDC->SetBkMode(TRANSPARENT);
    if (nCtlColor == CTLCOLOR_STATIC) return m_brushPage;
    return m_brushBack;
}

void CPackingListDlg::OnDestroy() {
    CDialog::OnDestroy();
    // The list views are freed after the base OnDestroy has run, along with the rest of the GDI
    // objects.
    for (int c = 0; c < kMaxPackCategories; ++c)
        for (int l = 0; l < kMaxPackLists; ++l) m_views[c][l].reset();
    m_brushBack.DeleteObject();
    m_brushLine.DeleteObject();
    m_brushWhite.DeleteObject();
    m_brushPage.DeleteObject();
    m_fontHint.DeleteObject();
    m_fontControl.DeleteObject();
}

void CPackingListDlg::ApplySkin() {
    CWaitCursor wait;
    ToolSkin skin = ReadToolSkin();
    // Without a loaded skin, the default colours and image stay as they are.
    if (!skin.loaded) return;
    ReplaceBitmap(m_bmpBackground, skin.LoadPortraitImage(L"BP"));
    m_crPage = skin.Color(L"PCP");
    m_crButton = skin.Color(L"PBCP");
    // All of the Save button's background states take the page colour, and its text takes the
    // button colour.
    m_btnSave.SetColor(CIconButton::BTNST_COLOR_BK_IN, m_crPage);
    m_btnSave.SetColor(CIconButton::BTNST_COLOR_BK_OUT, m_crPage);
    m_btnSave.SetColor(CIconButton::BTNST_COLOR_BK_FOCUS, m_crPage);
    m_btnSave.SetColor(CIconButton::BTNST_COLOR_FG_OUT, m_crButton);
    m_brushPage.DeleteObject();
    // The page brush is made again, so that OnCtlColor paints the static controls in the new
    // colour from the next repaint on; no repaint is asked for here.
    m_brushPage.CreateSolidBrush(m_crPage);
}
