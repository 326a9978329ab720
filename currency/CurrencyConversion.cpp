// The Currencies page: the three currency columns, the amount lines, the conversion through the
// stored rates, the totals, the cross rates and the remembered currencies.

#include "currency/CurrencyPanel.h"

#include "core/CommonHelpers.h"
#include "core/CoreMessages.h"
#include "platform/framework/WaitCursor.h"
#include "platform/framework/WindowDC.h"
#include "platform/ui/Sip.h"
#include "resources/resource.h"
#include "shell/MainTabCtrl.h"

namespace {

constexpr LPCWSTR kCurrencyKey = L"Jorvana\\currencies";
constexpr UINT kFieldIds[3] = {IDC_CUR_AMOUNT1, IDC_CUR_AMOUNT2, IDC_CUR_AMOUNT3};

// The column of a line's typed amount, -1 for none: the field with text and no value the page
// wrote into it. A line holds at most one, as each entry writes the two other fields or empties them.
int TypedColumnOf(const CString (&texts)[3], const std::optional<double>* (&written)[3]) {
    for (int column = 0; column < 3; ++column)
        if (!*written[column] && !texts[column].IsEmpty()) return column;
    return -1;
}

// A field's whole text: an amount read from its first characters only would convert and add up
// as another, smaller number.
CString FieldText(CEdit* field) {
    CString text;
    if (field && field->m_hWnd) field->GetWindowText(text);
    return text;
}

} // namespace

CEdit* CCurrencyPanel::GetAmountField(int column, int line) const {
    if (column < 0 || column > 2 || line < 0 || line >= m_nLines) return nullptr;
    return m_fields[column][line];
}

CMainTabCtrl* CCurrencyPanel::Container() const { return dynamic_cast<CMainTabCtrl*>(GetParent()); }

void CCurrencyPanel::CheckToolsStrip() {
    if (CMainTabCtrl* container = Container())
        if (container->IsToolsListShown()) container->FocusTab(3);
}

void CCurrencyPanel::CreateLine(int line) {
    for (int column = 0; column < 3; ++column) {
        auto* field = new CNumberEdit;
        const CurrencyPlace place = FieldPlace(column, line < 3 ? line : 2);
        RECT rect{place.x, place.y, place.x + place.cx, place.y + place.cy};
        field->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect, this, kFieldIds[column]);
        if (line == 0 && column == 0) m_fieldFont = reinterpret_cast<HFONT>(field->SendMessage(WM_GETFONT));
        // A typed amount the user has left shows whole in the largest of these that holds it.
        field->SetFittingFonts(FittingFonts(m_fieldFont));
        // Named in its messages by its column's currency as chosen when the message comes.
        field->SetFieldName([this, column, line] {
            CString form, name;
            form.LoadString(IDS_CUR_FIELD_NAME);
            name.Format(form, static_cast<LPCWSTR>(m_store.GetCode(m_selected[column])), line + 1);
            return name;
        });
        m_fields[column][line] = field;
        m_converted[column][line].reset();
    }
    m_nLines = line + 1;
}

void CCurrencyPanel::ReadSelectedIndexes() {
    for (int column = 0; column < 3; ++column) {
        DWORD value = m_registry.ReadDword(HKEY_LOCAL_MACHINE, kCurrencyKey, kCurrencyColumnValues[column]);
        if (m_registry.RegistryStatus != CRegistryKey::kFound) value = kDefaultCurrencyIndex[column];
        m_selected[column] = value;
    }
    for (int column = 0; column < 3; ++column)
        m_registry.WriteDword(HKEY_LOCAL_MACHINE, kCurrencyKey, kCurrencyColumnValues[column], m_selected[column]);
}

void CCurrencyPanel::FillCurrencyCombos() {
    CComboBox* combos[3] = {&m_pair1, &m_pair2, &m_pair3};
    {
        CWaitCursor wait;
        for (CComboBox* combo : combos) combo->ResetContent();
        m_store.SeekFirst();
        while (!m_store.IsEOF()) {
            const DWORD index = m_store.GetCurrentIndex();
            const CString text = m_store.GetName(index) + L" - " + m_store.GetCode(index);
            if (text == L" - ") continue;
            for (CComboBox* combo : combos) combo->AddString(text);
        }
    }
    for (int column = 0; column < 3; ++column) {
        // A remembered index past the end of the list (a shorter currency list than the one it
        // was saved with) would leave the column with no currency and no rate: the first
        // currency is taken instead and remembered.
        if (combos[column]->SetCurSel(static_cast<int>(m_selected[column])) == CB_ERR &&
            combos[column]->GetCount() > 0) {
            m_selected[column] = 0;
            combos[column]->SetCurSel(0);
            m_registry.WriteDword(HKEY_LOCAL_MACHINE, kCurrencyKey, kCurrencyColumnValues[column], 0);
        }
    }
    // The lists drop as wide as column 1's widest text plus a scroll bar and two edges.
    int widest = 0;
    {
        CClientDC dc(&m_pair1);
        CFont* old = dc.SelectObject(m_pair1.GetFont());
        for (int i = 0; i < m_pair1.GetCount(); ++i) {
            CString item;
            m_pair1.GetLBText(i, item);
            widest = std::max(widest, static_cast<int>(dc.GetTextExtent(item).cx));
        }
        if (old) dc.SelectObject(old);
    }
    const int width = widest + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXEDGE);
    for (CComboBox* combo : combos) combo->SetDroppedWidth(static_cast<UINT>(width));
}

double CCurrencyPanel::ReadColumnRate(int column) {
    // A rate the store should never hold (written before rates were checked) converts nothing.
    m_rate[column] = ReadRate(m_store.GetRate(m_selected[column]));
    return m_rate[column];
}

void CCurrencyPanel::FillRateBase() {
    m_rateBase.ResetContent();
    for (int column = 0; column < 3; ++column) {
        m_rateBase.AddString(m_store.GetCode(m_selected[column]));
        ReadColumnRate(column);
    }
    m_rateBase.SetCurSel(0);
    ShowCrossRates(0);
}

void CCurrencyPanel::ShowCrossRates(int base) {
    if (base < 0 || base > 2) {
        PlaceCrossRates(); // no base chosen yet: the band is still placed for the codes it shows
        return;
    }
    const int first = base == 0 ? 1 : 0;
    const int second = base == 2 ? 1 : 2;
    // One of the base currency in another: the first of its rounded forms that its static shows
    // whole in its font, "%f" where that holds three significant digits ("0.800000"), else one
    // that keeps them ("3.42e-6", not "0.000003"). A zero or unreadable rate has none to show.
    auto crossRate = [&](int other, CStatic& cell) {
        double value = 0;
        if (!ConvertAmount(1.0, m_rate[base], m_rate[other], value)) return CString();
        CRect room;
        cell.GetClientRect(&room);
        const std::vector<HFONT> font{reinterpret_cast<HFONT>(cell.SendMessage(WM_GETFONT))};
        return FitInFonts(cell, font, room.Width(), [&](const FitTest& fits) {
                   return FirstFormThatFits(RoundedForms(value, 6, kFewestShownDigits), fits);
               }).text;
    };
    CString code;
    if (m_rateBase.GetCount() > second) {
        m_rateBase.GetLBText(first, code);
        m_code1.SetWindowText(code);
        m_rateBase.GetLBText(second, code);
        m_code2.SetWindowText(code);
    }
    PlaceCrossRates(); // the values' room is what their frames leave before the codes
    m_rate1.SetWindowText(crossRate(first, m_rate1));
    m_rate2.SetWindowText(crossRate(second, m_rate2));
}

void CCurrencyPanel::OnSelChangeRateBase() {
    CheckToolsStrip();
    ShowCrossRates(m_rateBase.GetCurSel());
}

int CCurrencyPanel::TypedColumn(int line) const {
    const CString texts[3] = {FieldText(m_fields[0][line]), FieldText(m_fields[1][line]), FieldText(m_fields[2][line])};
    const std::optional<double>* written[3] = {&m_converted[0][line], &m_converted[1][line], &m_converted[2][line]};
    return TypedColumnOf(texts, written);
}

std::optional<double> CCurrencyPanel::ConvertedAmount(const CString& typed, int from, int to) const {
    const TypedNumber number = ReadTypedNumber(typed);
    double value = 0;
    // A typed amount still being typed ("1,234,5") has no conversion yet.
    if (number.plain.IsEmpty() || !ConvertAmount(number.value, m_rate[from], m_rate[to], value)) return std::nullopt;
    return value;
}

void CCurrencyPanel::ConvertLine(int column, int line) {
    const CString typed = FieldText(m_fields[column][line]);
    for (int other = 0; other < 3; ++other) {
        if (other == column) continue;
        m_converted[other][line] = ConvertedAmount(typed, column, other);
        if (m_converted[other][line]) {
            ShowAmount(other, line);
        } else {
            // The other fields stay empty rather than show another number's conversion.
            SetFieldFont(m_fields[other][line], m_fieldFont);
            WriteField(m_fields[other][line], CString());
        }
    }
}

void CCurrencyPanel::ShowAmount(int column, int line) {
    CNumberEdit* field = m_fields[column][line];
    if (!field || !field->m_hWnd) return;
    if (!m_converted[column][line]) {
        // A typed amount stays as typed; once the user has left it, it shows whole in the largest
        // font that holds it, else from its first digit on rather than its last.
        if (field->m_hWnd != ::GetFocus()) field->ShowLeft();
        return;
    }
    CRect area;
    field->GetRect(&area);
    // Whole where the field's text area holds it in some font, else rounded at the last digit
    // that fits, never cut at the edge; the caret takes the area's last pixel column.
    const double value = *m_converted[column][line];
    const FittedText shown = FitInFonts(*field, FittingFonts(m_fieldFont), area.Width() - 1,
                                        [&](const FitTest& fits) { return FormatConvertedToFit(value, fits); });
    SetFieldFont(field, shown.font);
    // The field's text is what it shows; the totals add the value itself, not this rounded form.
    if (FieldText(field) != shown.text) WriteField(field, shown.text);
}

void CCurrencyPanel::WriteField(CNumberEdit* field, const CString& text) { field->WriteText(text); }

void CCurrencyPanel::SetFieldFont(CEdit* field, HFONT font) {
    if (reinterpret_cast<HFONT>(field->SendMessage(WM_GETFONT)) != font)
        field->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

std::vector<HFONT> CCurrencyPanel::FittingFonts(HFONT usual) const {
    std::vector<HFONT> fonts{usual};
    for (const CFont& smaller : m_smallTotalsFonts)
        if (smaller.GetSafeHandle()) fonts.push_back(static_cast<HFONT>(smaller.GetSafeHandle()));
    return fonts;
}

void CCurrencyPanel::RecomputeTotals() {
    CStatic* totals[3] = {&m_total1, &m_total2, &m_total3};
    // The usual font first, then the smaller ones: a total shows whole in the largest that
    // holds it before it loses digits.
    const HFONT usual = static_cast<HFONT>(m_totalsFont.GetSafeHandle());
    const std::vector<HFONT> fonts = FittingFonts(usual);
    for (int column = 0; column < 3; ++column) {
        // The figures the lines hold, never the forms their cells show: a cell rounded to fit a
        // narrower column (the input panel up, another screen shape) would move the total across
        // a half cent. A typed amount counts as typed, a converted one as the figure it stands
        // for, without the noise of its last bits: the same currency in two columns totals the same.
        std::vector<CString> figures;
        for (int line = 0; line < m_nLines; ++line)
            figures.push_back(m_converted[column][line] ? FigureText(*m_converted[column][line])
                                                        : ReadTypedNumber(FieldText(m_fields[column][line])).plain);
        const ExactDecimal sum = SumOfFigures(figures);
        // Measured in its cell's width less the pixel at each side where a column separator
        // stands over it and a clear gap beside that line, so that no glyph touches the line and
        // reads as another digit.
        CStatic& cell = *totals[column];
        CRect room;
        cell.GetClientRect(&room);
        room.DeflateRect(kTotalMargin, 0);
        const FittedText shown = FitInFonts(cell, fonts, room.Width(),
                                            [&](const FitTest& fits) { return FormatTotalToFit(sum, fits); });
        if (reinterpret_cast<HFONT>(cell.SendMessage(WM_GETFONT)) != shown.font) {
            // A smaller text stands in the middle of its cell's height, where the usual one's
            // middle is, rather than at its top.
            const bool smaller = shown.font != usual;
            cell.ModifyStyle(smaller ? 0 : SS_CENTERIMAGE, smaller ? SS_CENTERIMAGE : 0);
            cell.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(shown.font), TRUE);
        }
        cell.SetWindowText(shown.text);
    }
}

void CCurrencyPanel::ConvertFrom(int column) {
    // Only the user's entry converts its line, from what the user typed: never the page's own
    // writing of a field, nor a refused key or text taken back. The page's writing changes no
    // total either (the totals add the figures, not the fields' forms of them): whatever writes
    // recomputes them once it is done.
    bool entered = false;
    for (int line = 0; line < m_nLines; ++line) {
        CNumberEdit* field = m_fields[column][line];
        if (!field) continue;
        const CNumberEdit::Entry entry = field->TakeEntry();
        entered |= entry != CNumberEdit::Entry::None;
        switch (entry) {
        case CNumberEdit::Entry::None: continue;
        case CNumberEdit::Entry::TakenBack:
            // Left while still being typed: the line is again as it was before the typing began.
            if (m_beforeTyping && m_beforeTyping->line == line && m_beforeTyping->column == column) {
                RestoreLine();
                continue;
            }
            break;
        case CNumberEdit::Entry::Unfinished:
            if (!m_beforeTyping || m_beforeTyping->line != line || m_beforeTyping->column != column)
                KeepLineBeforeTyping(column, line);
            break;
        case CNumberEdit::Entry::Number:
            if (m_beforeTyping && m_beforeTyping->line == line) {
                // Typed back to the number it held: the line as it was, not converted from it.
                if (m_beforeTyping->column == column && FieldText(field) == m_beforeTyping->texts[column]) {
                    RestoreLine();
                    continue;
                }
                m_beforeTyping.reset();
            }
            break;
        }
        // The user's entry is kept as typed (the field takes its usual font for it).
        m_converted[column][line].reset();
        ConvertLine(column, line);
    }
    if (entered) RecomputeTotals();
}

void CCurrencyPanel::KeepLineBeforeTyping(int column, int line) {
    LineBeforeTyping kept;
    kept.column = column;
    kept.line = line;
    for (int c = 0; c < 3; ++c) {
        // The typed field held its last number before the typing began.
        kept.texts[c] = c == column ? m_fields[c][line]->NumberText() : FieldText(m_fields[c][line]);
        kept.converted[c] = m_converted[c][line];
    }
    m_beforeTyping = kept;
}

void CCurrencyPanel::RestoreLine() {
    const LineBeforeTyping kept = *m_beforeTyping;
    m_beforeTyping.reset();
    for (int c = 0; c < 3; ++c) {
        m_converted[c][kept.line] = kept.converted[c];
        if (FieldText(m_fields[c][kept.line]) != kept.texts[c]) WriteField(m_fields[c][kept.line], kept.texts[c]);
    }
    for (int c = 0; c < 3; ++c) ShowAmount(c, kept.line);
}

void CCurrencyPanel::OnChangeAmount1() { ConvertFrom(0); }
void CCurrencyPanel::OnChangeAmount2() { ConvertFrom(1); }
void CCurrencyPanel::OnChangeAmount3() { ConvertFrom(2); }

void CCurrencyPanel::FilterColumn(int column) {
    for (int line = 0; line < m_nLines; ++line)
        if (CNumberEdit* field = m_fields[column][line]) field->FilterEntry();
}

void CCurrencyPanel::OnUpdateAmount1() { FilterColumn(0); }
void CCurrencyPanel::OnUpdateAmount2() { FilterColumn(1); }
void CCurrencyPanel::OnUpdateAmount3() { FilterColumn(2); }

void CCurrencyPanel::OnSetFocusAmount1() {
    ::SHSipPreference(m_hWnd, SIP_UP);
    CheckToolsStrip();
}
void CCurrencyPanel::OnSetFocusAmount2() { OnSetFocusAmount1(); }
void CCurrencyPanel::OnSetFocusAmount3() { OnSetFocusAmount1(); }

void CCurrencyPanel::OnLButtonDown(UINT, CPoint) { CheckToolsStrip(); }

void CCurrencyPanel::OnClearAll() {
    m_beforeTyping.reset();
    for (int column = 0; column < 3; ++column)
        for (int line = 0; line < m_nLines; ++line) {
            m_converted[column][line].reset();
            SetFieldFont(m_fields[column][line], m_fieldFont);
            m_fields[column][line]->ClearText();
        }
    RecomputeTotals(); // "0.00" in each cell, in its usual font again
}

void CCurrencyPanel::NewCurrency(int column) {
    CComboBox* combos[3] = {&m_pair1, &m_pair2, &m_pair3};
    const int selection = combos[column]->GetCurSel();
    const DWORD chosen = selection >= 0 ? static_cast<DWORD>(selection) : m_selected[column];
    // A currency that cannot be stored is not taken (the failed write says so): the column goes
    // back to its stored currency and every amount stays as it was converted. The same currency
    // chosen again (the reload after a rate update) still takes the new rates.
    if (!m_registry.WriteDword(HKEY_LOCAL_MACHINE, kCurrencyKey, kCurrencyColumnValues[column], chosen) &&
        chosen != m_selected[column]) {
        combos[column]->SetCurSel(static_cast<int>(m_selected[column]));
        combos[column]->SetFocus();
        return;
    }
    m_selected[column] = chosen;
    FillRateBase();
    // Each line converts again from the amount the user typed in it, in whichever column: that
    // amount stays as typed and the figures the page wrote follow the new rates. (A figure the
    // page wrote is never converted from: the user's amount would be replaced by a rounded one.)
    for (int line = 0; line < m_nLines; ++line) {
        const int typed = TypedColumn(line);
        if (typed >= 0) ConvertLine(typed, line);
    }
    // A line being typed into gets back, when left unfinished, its amounts at the new rates.
    if (m_beforeTyping) {
        LineBeforeTyping& kept = *m_beforeTyping;
        const std::optional<double>* written[3] = {&kept.converted[0], &kept.converted[1], &kept.converted[2]};
        const int from = TypedColumnOf(kept.texts, written);
        for (int to = 0; from >= 0 && to < 3; ++to)
            if (to != from) {
                kept.converted[to] = ConvertedAmount(kept.texts[from], from, to);
                if (!kept.converted[to]) kept.texts[to].Empty();
            }
    }
    RecomputeTotals();
    combos[column]->SetFocus();
}

void CCurrencyPanel::OnSelChangePair1() { NewCurrency(0); }
void CCurrencyPanel::OnSelChangePair2() { NewCurrency(1); }
void CCurrencyPanel::OnSelChangePair3() { NewCurrency(2); }

void CCurrencyPanel::OnAddLine() {
    CheckToolsStrip();
    const int n = m_nLastVisibleLine + 1;
    if (n >= kMaxCurrencyLines) {
        m_addLine.EnableWindow(FALSE);
        ShowCoreMessage(IDS_CUR_MAX_LINES);
        return;
    }
    if (n == m_nLines) CreateLine(n);
    m_nLastVisibleLine = n;
    for (int column = 0; column < 3; ++column) m_fields[column][n - 3]->ShowWindow(SW_HIDE);
    PlaceLineWindow();
    PlaceSeparators();
    m_fields[0][n]->SetFocus();
    m_backLine.EnableWindow(TRUE);
    RepaintLineCounter();
}
