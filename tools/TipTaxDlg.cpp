/*
 * Drives the tip and tax calculator. Three number edits hold the bill and the two percentages, and
 * ReadFigures copies them into doubles (NaN while a figure is unreadable). Figures() turns those
 * doubles into a TipTaxFigures, and ShowFigure prints the results into statics, trimmed to the
 * width they have on screen. The edits' change handlers act only on what TakeEntry reports as an
 * entry. A percentage change checks the range, rereads every figure and shows its own amount and
 * the total. OnSize places the controls for a tall or a wide layout and runs Draw to learn the
 * content bottom, which sets the scroll range. Draw paints the bands, labels and table behind the
 * controls, shifted up by m_nScroll.
 */
#include "tools/TipTaxDlg.h"

#include "core/CommonHelpers.h"
#include "platform/framework/WindowDC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Sip.h"
#include "resources/resource.h"
#include "shell/AppMessages.h"
#include "tools/ToolsPage.h"
#include "tools/TipTaxMath.h"

#include <algorithm>

using namespace toolwin;

namespace {

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

CString WindowText(const CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text;
}

// The width of the part of a control on the dialog's client area: the total's static reaches far
// past the screen's right edge.
int WidthOnScreen(CWnd& dialog, CWnd& control) {
    CRect place, client;
    control.GetWindowRect(&place);
    dialog.ScreenToClient(&place);
    dialog.GetClientRect(&client);
    // Only the visible part counts. With w = 240 the total's static starts at 175 and is 144 wide,
    // reaching 319; the client ends at 240, so the width used is 240 - 175 = 65.
    return std::min(place.right, client.right) - place.left;
}

} // namespace

BEGIN_MESSAGE_MAP(CTipTaxDlg, CDialog)
    ON_WM_CTLCOLOR()
    ON_WM_PAINT()
    ON_EN_CHANGE(IDC_TIP_TIP_PERCENT, &CTipTaxDlg::OnChangeTipPercent)
    ON_EN_CHANGE(IDC_TIP_TAX_PERCENT, &CTipTaxDlg::OnChangeTaxPercent)
    ON_EN_CHANGE(IDC_TIP_AMOUNT_EDIT, &CTipTaxDlg::OnChangeAmount)
    ON_BN_CLICKED(IDC_TIP_TIP_CHECK, &CTipTaxDlg::OnTipClicked)
    ON_BN_CLICKED(IDC_TIP_TAX_CHECK, &CTipTaxDlg::OnTaxClicked)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETTINGCHANGE()
    ON_WM_VSCROLL()
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_TIP_AMOUNT_EDIT, IDC_TIP_AMOUNT_EDIT, &CTipTaxDlg::OnSetFocusEdit)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_TIP_TAX_PERCENT, IDC_TIP_TAX_PERCENT, &CTipTaxDlg::OnSetFocusEdit)
    ON_CONTROL_RANGE(EN_SETFOCUS, IDC_TIP_TIP_PERCENT, IDC_TIP_TIP_PERCENT, &CTipTaxDlg::OnSetFocusEdit)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_TIP_AMOUNT_EDIT, IDC_TIP_AMOUNT_EDIT, &CTipTaxDlg::OnKillFocusEdit)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_TIP_TAX_PERCENT, IDC_TIP_TAX_PERCENT, &CTipTaxDlg::OnKillFocusEdit)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_TIP_TIP_PERCENT, IDC_TIP_TIP_PERCENT, &CTipTaxDlg::OnKillFocusEdit)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_TIP_AMOUNT_EDIT, IDC_TIP_AMOUNT_EDIT, &CTipTaxDlg::OnUpdateEdit)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_TIP_TAX_PERCENT, IDC_TIP_TAX_PERCENT, &CTipTaxDlg::OnUpdateEdit)
    ON_CONTROL_RANGE(EN_UPDATE, IDC_TIP_TIP_PERCENT, IDC_TIP_TIP_PERCENT, &CTipTaxDlg::OnUpdateEdit)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_APP_LEAVE_TOOL, &CTipTaxDlg::OnLeaveTool)
END_MESSAGE_MAP()

CTipTaxDlg::CTipTaxDlg(CWnd* pParent) : CDialog(IDD_TIP_TAX, pParent) {}

void CTipTaxDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TIP_TOTAL, m_staticTotal);
    DDX_Control(pDX, IDC_TIP_TIP_AMOUNT, m_staticTipAmount);
    DDX_Control(pDX, IDC_TIP_TAX_AMOUNT, m_staticTaxAmount);
    DDX_Control(pDX, IDC_TIP_TIP_PERCENT, m_editTipPercent);
    DDX_Control(pDX, IDC_TIP_TAX_PERCENT, m_editTaxPercent);
    DDX_Control(pDX, IDC_TIP_TIP_CHECK, m_checkTip);
    DDX_Control(pDX, IDC_TIP_TAX_CHECK, m_checkTax);
    DDX_Control(pDX, IDC_TIP_AMOUNT_EDIT, m_editAmount);
    DDX_Control(pDX, IDC_TIP_SERVICE_PLACEHOLDER, m_comboService);
    DDX_Control(pDX, IDC_TIP_COUNTRY_PLACEHOLDER, m_comboCountry);
}

// A portrait screen always gets the tall layout. A landscape one gets it only when the page is
// taller than 244. For example, 320x240 with a page height of 200 gets the wide layout.
bool CTipTaxDlg::TallLayout() const { return m_metrics.width < m_metrics.height || m_nUsableHeight > 244; }

// The picker takes the placeholder's client size at origin 0,0; OnSize later moves it to x 90. Its
// popup holds the single row given, selected, and that row's text becomes the caption. Returns
// nullptr when Create fails, and every later use tests the pointer first.
std::unique_ptr<CDropDownSelector> CTipTaxDlg::MakePicker(CComboBox& placeholder, UINT id, LPCTSTR row) {
    CRect rect;
    placeholder.GetClientRect(&rect);
    auto picker = std::make_unique<CDropDownSelector>();
    if (!picker->Create(L"", rect, this, id, RGB(194, 211, 228), RGB(194, 211, 228))) return nullptr;
    picker->SetOutlineColor(RGB(194, 211, 228));
    CGroupListBox& list = picker->m_pPopup->m_list;
    list.SetLineColor(RGB(208, 222, 226));
    list.AddGroup(row);
    list.SetCurSel(0);
    CString caption;
    list.GetText(list.GetCurSel(), caption);
    picker->SetWindowText(caption);
    return picker;
}

BOOL CTipTaxDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nScroll = 0;
    // The names are handed over as lambdas, so each string resource is loaded only when the edit
    // calls for it.
    m_editAmount.SetFieldName([] { return LoadText(IDS_TIP_BILL_AMOUNT); });
    m_editTipPercent.SetFieldName([] { return LoadText(IDS_TIP_TIP) + L" %"; });
    m_editTaxPercent.SetFieldName([] { return LoadText(IDS_TIP_TAX) + L" %"; });
    m_brushDialog.CreateSolidBrush(RGB(238, 238, 238));
    m_brushWhite.CreateSolidBrush(RGB(255, 255, 255));
    m_brushTotal.CreateSolidBrush(RGB(194, 211, 228));
    // These are read here because TallLayout needs them before the fonts are chosen; OnSize reads
    // them again on every resize.
    m_metrics = ReadToolMetrics();
    m_nUsableHeight = m_metrics.pageHeight;

    // The placeholders only lend their size to the pickers.
    m_comboCountry.ShowWindow(SW_HIDE);
    m_comboService.ShowWindow(SW_HIDE);
    m_pCountry = MakePicker(m_comboCountry, IDC_TIP_COUNTRY, L"Algiers");
    m_pService = MakePicker(m_comboService, IDC_TIP_SERVICE, L"Restaurant");

    // All six controls get the 12-high font first; in the tall layout they switch to the 13-high
    // one, as do the pickers.
    CWnd* sixControls[] = {&m_checkTip, &m_checkTax, &m_staticTipAmount, &m_staticTaxAmount, &m_editTipPercent, &m_editTaxPercent};
    CreateToolFont(m_fontSmall, 12, 500, L"Arial", 4, 0);
    for (CWnd* wnd : sixControls) wnd->SetFont(&m_fontSmall);
    if (TallLayout()) {
        CreateToolFont(m_fontTall, 13, 500, L"Arial", 4, 0);
        for (CWnd* wnd : sixControls) wnd->SetFont(&m_fontTall);
        if (m_pCountry) m_pCountry->SetFont(&m_fontTall);
        if (m_pService) m_pService->SetFont(&m_fontTall);
    }
    // These show "= " and zero before the edits have any text; ShowFigures below shows them again
    // from the real figures.
    ShowFigure(m_staticTipAmount, L"= ", 0);
    ShowFigure(m_staticTaxAmount, L"= ", 0);
    CreateToolFont(m_fontBold, 13, 700, L"Arial", 4, 0);
    CreateToolFont(m_fontRegular, 13, 500, L"Arial", 4, 0);
    m_checkTip.SetCheck(1);
    m_checkTax.SetCheck(1);
    // Recorded so that OnSize can tell when the input panel has gone up or down since the last
    // layout.
    m_bPanelUp = m_placement.PanelUp();
    {
        // A long bill, left, shows whole in its own face at a smaller height where one holds it.
        LOGFONTW bill{};
        // bill stays zeroed when the edit has no font, so the weight falls back to 400 and the
        // face to Arial.
        if (CFont* font = m_editAmount.GetFont(); font && font->GetSafeHandle()) font->GetLogFont(&bill);
        // The fitting list starts with the edit's own font, followed by one font per m_billFonts
        // entry at heights 12, 11, 10 and so on (12 - i).
        std::vector<HFONT> fonts{reinterpret_cast<HFONT>(m_editAmount.SendMessage(WM_GETFONT))};
        for (int i = 0; i < static_cast<int>(std::size(m_billFonts)); ++i) {
            CreateToolFont(m_billFonts[i], 12 - i, bill.lfWeight ? bill.lfWeight : 400,
                           bill.lfFaceName[0] ? bill.lfFaceName : L"Arial", 4, 0);
            fonts.push_back(static_cast<HFONT>(m_billFonts[i].GetSafeHandle()));
        }
        m_editAmount.SetFittingFonts(fonts);
    }
    // The change handlers act only on the user's entry, so the figures are read and shown
    // explicitly after the edits get their "0".
    for (CNumberEdit* edit : {&m_editAmount, &m_editTipPercent, &m_editTaxPercent}) edit->WriteText(L"0");
    ReadFigures();
    ShowFigures();
    AdjustComboDropHeight(&m_comboService, 8);
    AdjustComboDropHeight(&m_comboCountry, 8);
    return TRUE;
}

BOOL CTipTaxDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) return FALSE; // Enter keeps the tool open
    return CDialog::OnCommand(wParam, lParam);
}

// [Figures] --------------------------------------------------------------------------------------

void CTipTaxDlg::ReadFigures() {
    // Text that is not yet a number reads as NaN; FormatAmountToFit turns NaN into empty text, so
    // nothing computed from it shows.
    m_dAmount = ReadFigure(WindowText(m_editAmount));
    m_dTaxPercent = ReadFigure(WindowText(m_editTaxPercent));
    m_dTipPercent = ReadFigure(WindowText(m_editTipPercent));
}

void CTipTaxDlg::ShowFigure(CStatic& figure, LPCWSTR prefix, double value) {
    // The list holds only the static's current font, so fitting never shrinks the text; it only
    // picks a shorter rounded form. Each form is tested with the prefix in front of it, e.g. "=
    // 12.50", against the on-screen width.
    const std::vector<HFONT> font{reinterpret_cast<HFONT>(figure.SendMessage(WM_GETFONT))};
    figure.SetWindowText(FitInFonts(figure, font, WidthOnScreen(*this, figure), [&](const FitTest& fits) {
                             return prefix + FormatAmountToFit(value, [&](const CString& form) {
                                        return fits(prefix + form);
                                    });
                         }).text);
}

TipTaxFigures CTipTaxDlg::Figures() const {
    // Only state 1 counts as checked, so an indeterminate box (2) would leave its amount out of
    // the total.
    return TipTaxFigures{m_dAmount, m_dTipPercent, m_dTaxPercent, m_checkTip.GetCheck() == 1,
                         m_checkTax.GetCheck() == 1};
}

void CTipTaxDlg::ShowTotal() { ShowFigure(m_staticTotal, L"", Figures().Total()); }

void CTipTaxDlg::ShowFigures() {
    // Each call builds a fresh TipTaxFigures from the stored doubles and the current check states.
    ShowFigure(m_staticTipAmount, L"= ", Figures().TipAmount());
    ShowFigure(m_staticTaxAmount, L"= ", Figures().TaxAmount());
    ShowTotal();
}

// A percentage outside 0..100 is refused: the message, then the edit's last change undone (or
// "0" where nothing is left to undo or the undone text is out of range too). The edit writes the
// restored text as its own; the caller computes the figures from it.
void CTipTaxDlg::CheckPercent(CNumberEdit& edit) {
    // NaN passes as in range, so a half-typed figure raises no message. Typing "150" after "15"
    // shows the message and undoes back to "15"; if the undo fails, or brings back something like
    // "120", the edit gets "0".
    if (IsPercentInRange(ReadFigure(WindowText(edit)))) return;
    m_strMessage = LoadText(IDS_TIP_OUT_OF_RANGE);
    MessageBox(m_strMessage, nullptr, MB_OK);
    if (!edit.UndoAsWriting() || !IsPercentInRange(ReadFigure(WindowText(edit)))) edit.WriteText(L"0");
}

void CTipTaxDlg::OnChangeTipPercent() {
    if (m_editTipPercent.TakeEntry() != CNumberEdit::Entry::None) TipPercentChanged();
}

void CTipTaxDlg::OnChangeTaxPercent() {
    if (m_editTaxPercent.TakeEntry() != CNumberEdit::Entry::None) TaxPercentChanged();
}

void CTipTaxDlg::TipPercentChanged() {
    // Returns until DDX has bound the statics, since a change notification can arrive while the
    // dialog is still being created.
    if (!m_staticTipAmount.m_hWnd) return;
    CheckPercent(m_editTipPercent);
    // The figures are read after the check because the check may have replaced the edit's text.
    ReadFigures();
    ShowFigure(m_staticTipAmount, L"= ", Figures().TipAmount());
    ShowTotal();
}

void CTipTaxDlg::TaxPercentChanged() {
    if (!m_staticTaxAmount.m_hWnd) return;
    CheckPercent(m_editTaxPercent);
    ReadFigures();
    ShowFigure(m_staticTaxAmount, L"= ", Figures().TaxAmount());
    ShowTotal();
}

void CTipTaxDlg::OnChangeAmount() {
    // Both amounts are shares of the bill, so a new bill reruns both percentage paths. Each of
    // them rechecks its percentage and redraws its amount and the total before the final read.
    if (m_editAmount.TakeEntry() == CNumberEdit::Entry::None || !m_staticTotal.m_hWnd) return;
    TipPercentChanged();
    TaxPercentChanged();
    ReadFigures();
    ShowTotal();
}

void CTipTaxDlg::OnTipClicked() {
    // A check box changes only the total; the tip and tax amounts keep showing whether or not they
    // are added.
    ReadFigures();
    ShowTotal();
}

void CTipTaxDlg::OnTaxClicked() {
    ReadFigures();
    ShowTotal();
}

void CTipTaxDlg::OnUpdateEdit(UINT nID) {
    // EN_UPDATE comes before the edit redraws, so FilterEntry sees the new text first. A control
    // that is not a CNumberEdit fails the cast and is left alone.
    if (auto* edit = dynamic_cast<CNumberEdit*>(GetDlgItem(static_cast<int>(nID)))) edit->FilterEntry();
}

void CTipTaxDlg::OnKillFocusEdit(UINT nID) {
    // An emptied field reads 0 already: the 0 written into it changes no figure.
    auto* edit = dynamic_cast<CNumberEdit*>(GetDlgItem(static_cast<int>(nID)));
    if (edit && edit->GetWindowTextLength() == 0) edit->WriteText(L"0");
}

void CTipTaxDlg::OnSetFocusEdit(UINT nID) {
    // Asks for the input panel whenever any of the three edits gains focus.
    SHSipPreference(m_hWnd, SIP_UP);
    if (CWnd* edit = GetDlgItem(static_cast<int>(nID))) edit->SetFocus();
}

// [Colours, painting, layout] --------------------------------------------------------------------

HBRUSH CTipTaxDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base handler's brush is discarded. Edits get white, check boxes and amount statics draw
    // transparently over the dialog grey, and the total draws transparently on the same blue as
    // the band Draw paints behind it.
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    switch (id) {
    case IDC_TIP_AMOUNT_EDIT:
    case IDC_TIP_TAX_PERCENT:
    case IDC_TIP_TIP_PERCENT: return m_brushWhite;
    case IDC_TIP_TIP_CHECK:
    case IDC_TIP_TAX_CHECK:
    case IDC_TIP_TIP_AMOUNT:
    case IDC_TIP_TAX_AMOUNT: pDC->SetBkMode(TRANSPARENT); return m_brushDialog;
    case IDC_TIP_TOTAL: pDC->SetBkMode(TRANSPARENT); return m_brushTotal;
    default: return m_brushDialog;
    }
}

// Every y is drawn minus the scroll offset p. The layout chosen sets m_nContentBottom: 224 in the
// tall layout, 161 in the wide one. ScrollRange subtracts the client height from it, e.g. 224 -
// 180 = 44 pixels of scrolling.
void CTipTaxDlg::Draw(CDC& dc) {
    const int w = m_metrics.width;
    const int p = m_nScroll;
    const bool tall = TallLayout();
    CPen pen(PS_SOLID, 1, RGB(160, 172, 192));
    CBrush band(RGB(194, 211, 228));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&band);
    // The top band behind the country and service pickers, which OnSize places at y 5 and 26.
    dc.Rectangle(0, -p, w + 1, 50 - p);
    if (tall) {
        dc.Rectangle(0, 205 - p, w + 1, 225 - p);
        m_nContentBottom = 224;
    } else {
        dc.Rectangle(0, 147 - p, w + 1, 167 - p);
        m_nContentBottom = 161;
    }
    CFont* oldFont = dc.SelectObject(&m_fontBold);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(51, 102, 150));
    dc.TextOut(5, 7 - p, LoadText(IDS_COLUMN_COUNTRY) + L":");
    dc.TextOut(5, 28 - p, LoadText(IDS_TIP_SERVICE) + L":");
    dc.SetTextColor(RGB(0, 0, 0));
    auto line = [&](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1 - p);
        dc.LineTo(x2, y2 - p);
    };
    line(0, 50, w, 50);
    if (tall) {
        line(0, 204, w, 204);
        line(0, 225, w, 225);
        dc.TextOut(w - 100, 208 - p, LoadText(IDS_TIP_TOTAL) + L": ");
    } else {
        line(0, 147, w, 147);
        line(0, 167, w, 167);
        dc.TextOut(w - 100, 150 - p, LoadText(IDS_TIP_TOTAL) + L":");
    }
    // The "included" table: a box from 5 to 235 across and 55 to 115 down, split into rows at 75
    // and 95 and a column from 60 to 150. The header row is then repainted white over it.
    dc.Rectangle(5, 55 - p, 235, 115 - p);
    dc.Rectangle(5, 74 - p, 235, 95 - p);
    dc.Rectangle(60, 74 - p, 150, 95 - p);
    dc.Rectangle(60, 94 - p, 150, 115 - p);
    dc.SelectObject(&m_brushWhite);
    dc.Rectangle(5, 55 - p, 235, 75 - p);
    dc.Rectangle(60, 55 - p, 150, 75 - p);
    dc.SelectObject(&m_fontRegular);
    dc.TextOut(70, 58 - p, LoadText(IDS_TIP_INCLUDED));
    dc.TextOut(185, 58 - p, CString(L"%"));
    dc.TextOut(15, 78 - p, LoadText(IDS_TIP_TIP));
    dc.TextOut(15, 98 - p, LoadText(IDS_TIP_TAX));
    if (tall) {
        dc.TextOut(5, 125 - p, LoadText(IDS_TIP_BILL_AMOUNT));
        dc.TextOut(5, 145 - p, LoadText(IDS_TIP_ADD));
        line(30, 152, 235, 152);
        dc.TextOut(133, 162 - p, CString(L"%"));
        dc.TextOut(133, 182 - p, CString(L"%"));
    } else {
        dc.TextOut(5, 123 - p, LoadText(IDS_TIP_BILL_AMOUNT));
        dc.TextOut(305, 57 - p, CString(L"%"));
        dc.TextOut(305, 97 - p, CString(L"%"));
    }
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CTipTaxDlg::OnPaint() {
    CPaintDC dc(this);
    Draw(dc);
}

void CTipTaxDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // OnSize arrives before DDX binds the controls; nothing can be placed until then.
    if (!m_editAmount.m_hWnd) return; // before the controls are bound
    m_metrics = ReadToolMetrics();
    m_nUsableHeight = m_metrics.pageHeight;
    const int w = m_metrics.width;
    // Scrolls back to offset 0 first, since every position below is in unscrolled client
    // coordinates.
    ScrollToolWindow(this, m_nScroll, 0);
    // The placeholders are sized first because placePicker copies their client size into the
    // pickers.
    m_comboCountry.SetWindowPos(nullptr, 90, 5, w * 3 / 5, 20, SWP_NOZORDER);
    m_comboService.SetWindowPos(nullptr, 90, 26, w * 3 / 5, 20, SWP_NOZORDER);
    auto placePicker = [](CDropDownSelector* picker, CComboBox& combo, int y) {
        if (!picker || !picker->m_hWnd) return;
        CRect rect;
        combo.GetClientRect(&rect);
        picker->SetWindowPos(nullptr, 90, y, rect.Width(), rect.Height(), SWP_NOZORDER);
    };
    placePicker(m_pCountry.get(), m_comboCountry, 5);
    placePicker(m_pService.get(), m_comboService, 26);
    struct Place {
        CWnd* wnd;
        int tx, ty, tw, th, wx, wy, ww, wh;
    };
    // Each row gives the control's place in the tall layout (tx..th), then in the wide one
    // (wx..wh). With w = 240 the total sits at x 175 and is 144 wide in both.
    const Place places[] = {
        {&m_editAmount, 65, 122, 170, 20, 65, 120, 170, 20},
        {&m_staticTotal, w - 65, 208, w * 3 / 5, 15, w - 65, 149, w * 3 / 5, 15},
        {&m_checkTip, 25, 160, 35, 20, 238, 55, 35, 20},
        {&m_checkTax, 25, 180, 40, 20, 238, 95, 35, 20},
        {&m_editTipPercent, 80, 160, 50, 19, 274, 57, 30, 15},
        {&m_editTaxPercent, 80, 180, 50, 19, 274, 97, 30, 15},
        {&m_staticTipAmount, 145, 163, 100, 15, 260, 75, 100, 15},
        {&m_staticTaxAmount, 145, 183, 100, 15, 260, 115, 100, 15},
    };
    const bool tall = TallLayout();
    for (const Place& pl : places) {
        if (tall) pl.wnd->SetWindowPos(&wndTop, pl.tx, pl.ty, pl.tw, pl.th, SWP_SHOWWINDOW);
        else pl.wnd->SetWindowPos(&wndTop, pl.wx, pl.wy, pl.ww, pl.wh, SWP_SHOWWINDOW);
    }
    // The painting sets the content bottom; run it once on a screen-compatible context.
    {
        CClientDC dc(this);
        // Draw sets m_nContentBottom, which ScrollRange needs just below for the scroll bar; it
        // also paints the new layout at once.
        Draw(dc);
    }
    CRect client;
    GetClientRect(&client);
    m_nClientHeight = client.Height();
    ResetToolScrollBar(this, ScrollRange());
    const bool panelUp = m_placement.PanelUp();
    // When the input panel changed state, the offset goes back to 0 again after the scroll bar has
    // been reset.
    if (panelUp != m_bPanelUp) {
        m_bPanelUp = panelUp;
        ScrollToolWindow(this, m_nScroll, 0);
    }
    // The figures in the forms that fit their statics' new places (and beside a scroll bar).
    ShowFigures();
}

void CTipTaxDlg::OnLButtonDown(UINT, CPoint) {} // the tap is consumed

void CTipTaxDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    // NextScrollOffset works out the target from the scroll code, the current offset, the range
    // and the thumb position. ScrollToolWindow then moves the window from m_nScroll to that
    // target.
    ScrollToolWindow(this, m_nScroll, NextScrollOffset(nSBCode, m_nScroll, ScrollRange(), static_cast<int>(nPos)));
    Default();
}

void CTipTaxDlg::OnSettingChange(UINT, LPCTSTR) {
    const bool panelUp = m_placement.PanelUp();
    m_bPanelUp = panelUp;
    // The offset returns to 0 before the placement changes. With the panel up, the window then
    // scrolls to the end of its range so the lowest controls stay in view.
    ScrollToolWindow(this, m_nScroll, 0);
    m_placement.Apply(this, panelUp);
    if (panelUp) ScrollToolWindow(this, m_nScroll, ScrollRange());
    if (auto* page = dynamic_cast<CToolsPage*>(GetOwner())) page->OpenTool(4);
    Invalidate(TRUE);
}

void CTipTaxDlg::OnDestroy() {
    // The brushes and fonts are deleted only after the base handler, once the controls that drew
    // with them are gone.
    CDialog::OnDestroy();
    m_brushDialog.DeleteObject();
    m_brushWhite.DeleteObject();
    m_brushTotal.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontRegular.DeleteObject();
    for (CFont& font : m_billFonts) font.DeleteObject();
}

LRESULT CTipTaxDlg::OnLeaveTool(WPARAM, LPARAM) { return LeaveToolWindow(this); }
