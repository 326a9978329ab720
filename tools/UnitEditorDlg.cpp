// [SECTION] Construction and initialisation
// [SECTION] Listing and counting
// [SECTION] Add, Remove, Modify
// [SECTION] Fields and list taps
// [SECTION] Scrolling, layout and header
#include "tools/UnitEditorDlg.h"

#include "core/CommonHelpers.h"
#include "core/TypedNumbers.h"
#include "platform/framework/WaitCursor.h"
#include "platform/framework/WindowDC.h"
#include "platform/ui/Sip.h"
#include "resources/resource.h"
#include "tools/ToolWindow.h"
#include "tools/UnitTables.h"

#include <algorithm>

using namespace toolwin;

BEGIN_MESSAGE_MAP(CUnitEditDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_EN_CHANGE(IDC_UNIT_NAME, &CUnitEditDlg::OnChangeName)
    ON_CBN_SELCHANGE(IDC_UNIT_CATEGORY, &CUnitEditDlg::OnCategoryChange)
    ON_NOTIFY(NM_CLICK, IDC_UNIT_LIST, &CUnitEditDlg::OnClickList)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_UNIT_LIST, &CUnitEditDlg::OnItemChangedList)
    ON_BN_CLICKED(IDC_UNIT_ADD, &CUnitEditDlg::OnAdd)
    ON_BN_CLICKED(IDC_UNIT_MODIFY, &CUnitEditDlg::OnModify)
    ON_BN_CLICKED(IDC_UNIT_REMOVE, &CUnitEditDlg::OnRemove)
    ON_EN_KILLFOCUS(IDC_UNIT_FACTOR, &CUnitEditDlg::OnKillfocusFactor)
    ON_WM_VSCROLL()
    ON_WM_SETTINGCHANGE()
    ON_EN_SETFOCUS(IDC_UNIT_NAME, &CUnitEditDlg::OnSetfocusName)
    ON_EN_SETFOCUS(IDC_UNIT_FACTOR, &CUnitEditDlg::OnSetfocusFactor)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The value column's unit, by combo index.
const wchar_t* const kValueSuffix[6] = {L"/m\u00B2", L"/m", L"/pascal", L"/(m/s)", L"/kl", L"/kg"};
const UINT kComboStrings[6] = {IDS_UNIT_CATEGORY_AREAS,  IDS_UNIT_CATEGORY_LENGTHS, IDS_UNIT_CATEGORY_PRESSURES,
                               IDS_UNIT_CATEGORY_SPEEDS, IDS_UNIT_CATEGORY_VOLUMES, IDS_UNIT_CATEGORY_WEIGHTS};

CString KeyText(int keyNumber) {
    CString text;
    text.Format(L"%d", keyNumber);
    return text;
}

} // namespace

// [SECTION] Construction and initialisation

CUnitEditDlg::CUnitEditDlg(CWnd* pParent) : CDialog(IDD_UNIT_EDITOR, pParent) {}

CUnitEditDlg::~CUnitEditDlg() = default;

void CUnitEditDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UNIT_FACTOR, m_factorField);
    DDX_Control(pDX, IDC_UNIT_MODIFY, m_modifyButton);
    DDX_Control(pDX, IDC_UNIT_LIST, m_list);
    DDX_Control(pDX, IDC_UNIT_NAME, m_nameField);
    DDX_Control(pDX, IDC_UNIT_CATEGORY, m_category);
    DDX_Control(pDX, IDC_UNIT_REMOVE, m_removeButton);
    DDX_Control(pDX, IDC_UNIT_ADD, m_addButton);
    DDX_Text(pDX, IDC_UNIT_NAME, m_name);
}

void CUnitEditDlg::ReadMetrics() {
    ToolMetrics m = ReadToolMetrics();
    m_nWidth = m.width;
    m_nHeight = m.height;
    m_nPageHeight = m.pageHeight;
    m_nMenuHeight = m.menuHeight;
}

DWORD CUnitEditDlg::ReadSipFlags() {
    SIPINFO info{};
    info.cbSize = sizeof info;
    if (!::SHSipInfo(SPI_GETSIPINFO, 0, &info, 0)) return 0;
    return info.fdwFlags;
}

BOOL CUnitEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_scrollPos = 0;
    m_listedCategory = 0;
    ReadMetrics();

    m_headerFont = LOGFONTW{};
    m_headerFont.lfWeight = 700;
    m_headerFont.lfCharSet = DEFAULT_CHARSET;
    m_headerFont.lfQuality = ANTIALIASED_QUALITY;
    wcscpy(m_headerFont.lfFaceName, L"Arial");
    m_headerFont.lfHeight = 18;
    m_titleFont.CreateFontIndirect(&m_headerFont);
    m_headerFont.lfHeight = 13;
    m_valueLabelFont.CreateFontIndirect(&m_headerFont);

    CreateToolFont(m_controlFont, 13, 400, L"Arial", ANTIALIASED_QUALITY, 6);
    m_pControlFont = &m_controlFont;
    m_list.SetFont(m_pControlFont);
    m_addButton.SetFont(m_pControlFont);
    m_removeButton.SetFont(m_pControlFont);
    m_modifyButton.SetFont(m_pControlFont);

    CWaitCursor wait;
    for (UINT id : kComboStrings) {
        m_scratch.LoadString(id);
        m_category.AddString(m_scratch);
    }
    m_category.SetCurSel(0);

    CString heading;
    heading.LoadString(IDS_UNIT_NAME);
    m_list.InsertColumn(0, heading, LVCFMT_LEFT, (m_nWidth + 3) * 60 / 100);
    heading.LoadString(IDS_UNIT_VALUE);
    heading += kValueSuffix[0];
    m_list.InsertColumn(1, heading, LVCFMT_LEFT, (m_nWidth + 3) * 32 / 100);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    m_units.Open();
    CountCategories();
    ListCategory(0);

    m_factorField.SetWindowText(L"0");
    m_rowFactor = L"0";
    m_sipFlags = ReadSipFlags();
    m_listedCategory = 0;
    AdjustComboDropHeight(&m_category, 8);
    // The first layout ran before the header fonts existed: measure and place again with them.
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    // The focus goes to the name field once the form is laid out: the input panel it raises
    // then shortens the laid-out form and scrolls its fields above the panel.
    m_nameField.SetFocus();
    return FALSE;
}

// [SECTION] Listing and counting

void CUnitEditDlg::CountCategories() {
    UnitCategorySpan spans[kUnitCategoryCount];
    FindUnitCategories(m_units, spans);
    for (int key = 0; key < kUnitCategoryCount; ++key) {
        CategoryCounts[key] = spans[key].count;
        CategoryStarts[key] = static_cast<int>(spans[key].start);
    }
}

int CUnitEditDlg::CategoryStart(int keyNumber) const {
    return keyNumber >= 0 && keyNumber < kUnitCategoryCount ? CategoryStarts[keyNumber] : 0;
}

void CUnitEditDlg::MoveCategoriesAfter(int keyNumber, int by) {
    CategoryCounts[keyNumber] += by;
    for (int key = keyNumber + 1; key < kUnitCategoryCount; ++key) CategoryStarts[key] += by;
}

void CUnitEditDlg::ListCategory(int comboIndex) {
    m_list.DeleteAllItems();
    int key = KeyOfComboIndex(comboIndex);
    CString keyText = KeyText(key);
    for (int i = 0; i < CategoryCounts[key]; ++i) {
        const DWORD index = static_cast<DWORD>(CategoryStart(key) + i);
        if (m_units.GetCategory(index) != keyText) continue;
        int row = m_list.InsertItem(i, m_units.GetUnitName(index));
        m_list.SetItemText(row, 1, LanguageNumberText(m_units.GetFactor(index)));
    }
}

void CUnitEditDlg::SetValueHeading(int comboIndex) {
    CString heading;
    heading.LoadString(IDS_UNIT_VALUE);
    heading += kValueSuffix[comboIndex];
    WCHAR buffer[64] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = buffer;
    column.cchTextMax = 64;
    m_list.GetColumn(1, &column);
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(heading));
    m_list.SetColumn(1, &column);
}

void CUnitEditDlg::OnCategoryChange() {
    CWaitCursor wait;
    int c = m_category.GetCurSel();
    if (c < 0 || c >= 6 || c == m_listedCategory) return;
    m_listedCategory = c;
    m_list.DeleteAllItems();
    SetValueHeading(c);
    ListCategory(c);
}

// [SECTION] Add, Remove, Modify

bool CUnitEditDlg::AddUnit(int keyNumber, CString name, CString factor) {
    if (keyNumber < 0 || keyNumber > 6 || keyNumber == kTemperatureCategory) return false;
    bool added = false;
    // A new unit may not take a name the list already shows, in any letter case or with blanks
    // around it ("acre" beside the stored "acre "), as a renamed one may not.
    if (!NameOfAnotherRow(name, -1)) {
        if (CategoryCounts[keyNumber] >= kUnitTableSize) {
            CString text;
            text.Format(L"This category already holds %d units.", kUnitTableSize);
            MessageBox(text, nullptr, MB_OK);
        } else if (m_units.InsertUnit(KeyText(keyNumber), name, factor)) {
            // Counted only once it is stored: every category after it starts one later.
            MoveCategoriesAfter(keyNumber, 1);
            added = true;
        }
    } else {
        TellUnitExists(name);
    }
    m_units.SeekToIndex(static_cast<DWORD>(CategoryStart(keyNumber)));
    if (added) ListCategory(m_category.GetCurSel());
    return added;
}

void CUnitEditDlg::TellUnitExists(const CString& name) {
    CString text, after;
    text.LoadString(IDS_UNIT_EXISTS_BEFORE);
    after.LoadString(IDS_UNIT_EXISTS_AFTER);
    MessageBox(text + QuotedText(name) + after, nullptr, MB_OK);
}

bool CUnitEditDlg::NameOfAnotherRow(const CString& name, int row) {
    // Names are told apart as the lists show them: in any letter case, blanks around them unseen.
    const CString wanted = WithoutBlanksAround(name);
    auto same = [&](int i) { return WithoutBlanksAround(m_list.GetItemText(i, 0)).CompareNoCase(wanted) == 0; };
    // The row's own name is the same unit's, even where an older program left a second unit of it
    // (no row, -1, has none).
    if (row >= 0 && same(row)) return false;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (same(i)) return true;
    return false;
}

bool CUnitEditDlg::RemoveUnit(CString keyText, CString name) {
    int key = static_cast<int>(ReadDecimal(keyText));
    if (key < 0 || key > 6) return false;
    int start = CategoryStart(key);
    m_units.SeekToIndex(static_cast<DWORD>(start));
    for (int i = 0; i < CategoryCounts[key]; ++i) {
        const DWORD index = static_cast<DWORD>(start + i);
        if (m_units.GetCategory(index) != keyText) continue;
        if (m_units.GetUnitName(index) != name) continue;
        CString text, after, caption;
        text.LoadString(IDS_UNIT_DELETE_BEFORE);
        after.LoadString(IDS_UNIT_DELETE_AFTER);
        caption.LoadString(IDS_CONFIRMATION);
        if (MessageBox(text + QuotedText(name) + after, caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        if (!m_units.DeleteAt(index)) return false;
        MoveCategoriesAfter(key, -1);
        ListCategory(m_category.GetCurSel());
        return true;
    }
    return false;
}

bool CUnitEditDlg::RefuseUnitFields(const CString& name, CString& factor) {
    // A blank name cannot be told apart in the lists; a factor that is no number or not above 0
    // would make every conversion through the unit infinite, empty or of the wrong sign (a
    // negative size gives negative lengths). The factor is typed in the program's language and
    // stored as the store writes numbers, which the converter reads in any language.
    // A factor past what a number holds ("1e400", "3e-98564") is no number either.
    CString plain;
    const bool number = PlainNumberText(factor, plain);
    double value = 0;
    UINT message = 0;
    if (IsBlankText(name))
        message = IDS_ENTER_A_NAME;
    else if (!number || !ReadWholeNumber(plain, value) || !(value > 0))
        message = IDS_UNIT_VALUE_NOT_NUMBER;
    if (!message) factor = plain;
    if (!message) return false;
    CString text;
    text.LoadString(message);
    if (message == IDS_UNIT_VALUE_NOT_NUMBER && !number) {
        // Named by the label the dialog shows before the field.
        CString label, format, named;
        label.LoadString(IDS_UNIT_VALUE);
        format.LoadString(IDS_NUMBER_NOT_A_NUMBER);
        named.Format(format, static_cast<LPCWSTR>(label), static_cast<LPCWSTR>(QuotedText(factor)));
        text = named + L"\n" + text;
    }
    MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    (message == IDS_ENTER_A_NAME ? m_nameField : m_factorField).SetFocus();
    return true;
}

void CUnitEditDlg::OnAdd() {
    CString name, factor;
    m_nameField.GetWindowText(name);
    m_factorField.GetWindowText(factor);
    if (RefuseUnitFields(name, factor)) return;
    CWaitCursor wait;
    AddUnit(KeyOfComboIndex(m_category.GetCurSel()), name, factor);
}

void CUnitEditDlg::OnRemove() {
    CString name;
    m_nameField.GetWindowText(name);
    CWaitCursor wait;
    RemoveUnit(KeyText(KeyOfComboIndex(m_category.GetCurSel())), name);
}

void CUnitEditDlg::OnModify() {
    // The unit the user sees highlighted, and only it: the selection mark stays on a row the
    // highlight has left (a tap beside the rows clears the highlight, not the mark).
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    const int key = KeyOfComboIndex(m_category.GetCurSel());
    // Without a highlighted row there is nothing to rewrite (the index would name a unit of the
    // category before): the user is told so.
    if (row < 0 || row >= CategoryCounts[key]) {
        m_scratch.LoadString(IDS_UNIT_NONE_SELECTED);
        MessageBox(m_scratch, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString name, factor;
    m_nameField.GetWindowText(name);
    m_factorField.GetWindowText(factor);
    // The fields as the row shows them: the unit stays as it is stored, to the letter.
    if (name == m_list.GetItemText(row, 0) && factor == m_list.GetItemText(row, 1)) return;
    if (RefuseUnitFields(name, factor)) return;
    // Two units of one name could not be told apart in the converter's lists.
    if (NameOfAnotherRow(name, row)) return TellUnitExists(name);
    m_units.UpdateUnit(static_cast<DWORD>(CategoryStart(key) + row), KeyText(key), name, factor);
    m_listedCategory = -1;
    CWaitCursor wait;
    OnCategoryChange();
    // The rewritten unit stays highlighted, its fields as stored.
    if (row < m_list.GetItemCount()) {
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetSelectionMark(row);
        m_list.EnsureVisible(row, FALSE);
    }
}

// [SECTION] Fields and list taps

void CUnitEditDlg::OnChangeName() {
    if (m_bFillingFields) return; // the name of the row the highlight moved to
    // A name typed over the highlighted unit's renames that unit: the highlight stays on it, so
    // that Modify never rewrites another unit the typed text happens to name.
    if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0) return;
    UpdateData(TRUE);
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = m_name;
    int row = m_list.FindItem(&find, -1);
    if (row < 0) return; // a name of no row leaves the selection as it is
    m_bTypingName = true;
    m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_bTypingName = false;
    m_list.SetSelectionMark(row); // Modify rewrites the row the user sees selected
    m_list.EnsureVisible(row, FALSE);
}

void CUnitEditDlg::ShowUnitOfRow(int row) {
    if (row < 0 || row >= m_list.GetItemCount()) return;
    CString factor;
    m_factorField.GetWindowText(factor);
    m_bFillingFields = true;
    // A name typed in the field keeps its letters; the factor follows the row unless the user
    // typed one.
    if (!m_bTypingName) m_nameField.SetWindowText(m_list.GetItemText(row, 0));
    if (!m_bTypingName || factor == m_rowFactor) {
        m_rowFactor = m_list.GetItemText(row, 1);
        m_factorField.SetWindowText(m_rowFactor);
    }
    m_bFillingFields = false;
}

// Wherever the highlight goes (a tap, the arrows, Home, End, the page keys), the fields show
// the unit it stands on, so that Modify rewrites the unit the user sees with what the user sees.
void CUnitEditDlg::OnItemChangedList(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
        ShowUnitOfRow(change->iItem);
}

void CUnitEditDlg::OnClickList(NMHDR*, LRESULT* pResult) {
    // A tap on the row already highlighted brings its unit back into the fields.
    ShowUnitOfRow(m_list.GetNextItem(-1, LVNI_SELECTED));
    *pResult = 0;
}

void CUnitEditDlg::OnKillfocusFactor() {
    if (m_factorField.GetWindowTextLength() == 0) m_factorField.SetWindowText(L"0");
}

void CUnitEditDlg::OnSetfocusName() { ScrollTo(ScrollRange()); }

void CUnitEditDlg::OnSetfocusFactor() { ScrollTo(ScrollRange()); }

// [SECTION] Scrolling, layout and header

int CUnitEditDlg::ScrollRange() const { return std::max(m_contentHeight - m_clientHeight, 0); }

void CUnitEditDlg::ScrollTo(int position) {
    position = std::clamp(position, 0, ScrollRange());
    if (position == m_scrollPos) return;
    int delta = m_scrollPos - position;
    m_scrollPos = position;
    SetScrollPos(SB_VERT, m_scrollPos, TRUE);
    ScrollWindow(0, delta);
}

void CUnitEditDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    int r = ScrollRange();
    int p = m_scrollPos;
    int next = p;
    switch (nSBCode) {
    case SB_LINEUP: if (p > 0) next = p - std::min(r / 50, p); break;
    case SB_LINEDOWN: if (p < r) next = p + std::min(r / 50, r - p); break;
    case SB_PAGEUP: if (p > 0) next = p - std::min(r / 10, p); break;
    case SB_PAGEDOWN: if (p < r) next = p + std::min(r / 10, r - p); break;
    case SB_THUMBPOSITION: next = static_cast<int>(nPos); break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = r; break;
    default: break;
    }
    if (next != p) ScrollTo(next);
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

int CUnitEditDlg::ListHeight() const {
    // Half the work area's height; less where the window lacks the room (the raised input panel
    // takes 80 pixels of it), so that the header above the list and the fields below it stay in
    // view together. The list keeps a few rows; below that the window scrolls instead.
    constexpr int kAroundList = 74;    // the header above the list (30) and the fields below it (44)
    constexpr int kMinListHeight = 60; // the heading and three rows
    CRect client;
    GetClientRect(&client);
    return std::min(m_nHeight / 2, std::max(kMinListHeight, static_cast<int>(client.Height()) - kAroundList));
}

void CUnitEditDlg::PlaceControls() {
    if (!m_list.GetSafeHwnd()) return;
    const int L = ListHeight();
    // Across the client area, which a shown scroll bar narrows: it must not cover the controls
    // at the right edge.
    CRect client;
    GetClientRect(&client);
    int W = client.Width() > 0 ? std::min(m_nWidth, static_cast<int>(client.Width())) : m_nWidth;
    const UINT flags = SWP_NOZORDER;
    int listWidth = (m_sipFlags & SIPF_ON) ? std::min(W + 2, m_nWidth - 13) : W + 2;
    m_category.SetWindowPos(nullptr, m_titleSize.cx + 8, 2, W - 9 - m_titleSize.cx, 20, flags);
    m_list.SetWindowPos(nullptr, -1, 30, listWidth, L, flags);
    m_nameField.SetWindowPos(nullptr, 1, L + 32, W / 2, 20, flags);
    m_factorField.SetWindowPos(nullptr, m_valueLabelSize.cx + 5, L + 53, W / 2 - m_valueLabelSize.cx - 4, 20, flags);
    m_addButton.SetWindowPos(nullptr, W / 2 + 2, L + 32, W / 4 - 2, 20, flags);
    m_removeButton.SetWindowPos(nullptr, W / 4 + W / 2 + 1, L + 32, W / 4 - 2, 20, flags);
    m_modifyButton.SetWindowPos(nullptr, W / 2 + 2, L + 53, 2 * (W / 4) - 3, 20, flags);
}

void CUnitEditDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // The resize that showing or hiding the scroll bar brings: the pass that did it lays out.
    if (!m_list.GetSafeHwnd() || m_bShowingBar) return;
    ReadMetrics();
    {
        CClientDC dc(this);
        PaintHeader(dc);
    }
    m_clientHeight = cy;
    m_contentHeight = ListHeight() + 74;
    int range = ScrollRange();
    // Nothing to scroll: no bar at all (a disabled one would still cover the controls at the
    // right edge).
    m_bShowingBar = true;
    ::ShowScrollBar(m_hWnd, SB_VERT, range > 0);
    m_bShowingBar = false;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = range;
    info.nPage = static_cast<UINT>(range / 10);
    info.nPos = 0;
    SetScrollInfo(SB_VERT, &info, TRUE);
    m_scrollPos = 0;
    // Placed once the bar is shown or hidden: the bar narrows the client area.
    PlaceControls();

    DWORD flags = ReadSipFlags();
    if (flags != m_sipFlags) {
        m_sipFlags = flags;
        ScrollTo(0);
        PlaceControls();
        if (flags & SIPF_ON) ScrollTo(ScrollRange());
    }
}

void CUnitEditDlg::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    // A turned screen: the default handling sizes the editor to the new work area (without it the
    // editor kept the old screen's width); with the panel up it then ends above the panel again.
    const bool turned = uFlags == SPI_SETWORKAREA;
    if (turned) CDialog::OnSettingChange(uFlags, lpszSection);
    PlaceControls();
    DWORD flags = ReadSipFlags();
    const bool panelUp = (flags & SIPF_ON) != 0;
    if (flags != m_sipFlags || (turned && panelUp)) {
        ScrollTo(0);
        CRect window;
        GetWindowRect(&window);
        if (panelUp) {
            // 80 pixels shorter, and no lower than the panel's top edge: a window that covered
            // the menu bar's band would otherwise keep its lowest fields under the panel.
            m_heightBeforePanel = window.Height();
            const int height = std::min(std::max(0, window.Height() - 80), HeightAbovePanel(window.top));
            MoveWindow(window.left, window.top, window.Width(), height, TRUE);
            ScrollTo(ScrollRange());
        } else if (!turned) {
            const int height = m_heightBeforePanel > 0 ? m_heightBeforePanel : window.Height() + 80;
            m_heightBeforePanel = 0;
            MoveWindow(window.left, window.top, window.Width(), height, TRUE);
        }
    }
    if (turned && !panelUp) m_heightBeforePanel = 0; // the turned screen's full height is already its size
    Invalidate(TRUE);
}

void CUnitEditDlg::PaintHeader(CDC& dc) {
    int p = m_scrollPos;
    dc.SetBkMode(TRANSPARENT);
    CBrush brush(RGB(194, 211, 228));
    CPen pen(PS_SOLID, 1, RGB(160, 172, 192));
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.Rectangle(0, -2 - p, m_nWidth, 25);
    dc.SetTextColor(RGB(0, 0, 150));
    CString text;
    text.LoadString(IDS_EDIT_UNITS_TITLE);
    CFont* oldFont = dc.SelectObject(&m_titleFont);
    dc.TextOut(5, 3 - p, text);
    m_titleSize = dc.GetTextExtent(text);
    text.LoadString(IDS_UNIT_VALUE);
    dc.SelectObject(&m_valueLabelFont);
    dc.TextOut(1, ListHeight() - p + 55, text);
    m_valueLabelSize = dc.GetTextExtent(text);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CUnitEditDlg::OnPaint() { DrawHeader(); }

void CUnitEditDlg::DrawHeader() {
    CPaintDC dc(this);
    PaintHeader(dc);
}

void CUnitEditDlg::OnDestroy() {
    CDialog::OnDestroy();
    m_pControlFont = nullptr;
    m_controlFont.DeleteObject();
    m_titleFont.DeleteObject();
    m_valueLabelFont.DeleteObject();
}
