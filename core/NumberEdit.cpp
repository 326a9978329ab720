// The forms' numeric field: its filter, the entries it reports to its owner, its messages, its look
// once left; and the fitting of a number's text into a window's fonts.

#include "core/NumberEdit.h"

#include "core/CommonHelpers.h"
#include "platform/framework/WindowDC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "resources/resource.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Posted by a field left holding an unfinished number, so that the message comes once the focus
// has moved rather than in the middle of the move.
constexpr UINT kTellLeftUnfinished = WM_USER + 0x151;
// While the tap that took the focus away goes on, the message waits (kTellAfterTapMs at a time).
constexpr UINT_PTR kTellAfterTapTimer = 0x151;
// Three points, as the program marks every text cut short.
constexpr wchar_t kEllipsis[] = L"...";

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Where one key put one character into before to make after, in place of a selection or not: the
// selection of before the key replaced (start and end). None for any other change: a paste.
std::optional<std::pair<int, int>> KeyTypedOver(const CString& before, const CString& after) {
    const int b = before.GetLength(), a = after.GetLength();
    int same = 0;
    while (same < b && same < a && before[same] == after[same]) ++same;
    int sameEnd = 0;
    while (sameEnd < b - same && sameEnd < a - same && before[b - 1 - sameEnd] == after[a - 1 - sameEnd]) ++sameEnd;
    if (a - same - sameEnd != 1) return std::nullopt;
    return std::make_pair(same, b - sameEnd);
}

// The window a window lies in: itself when it is no child.
HWND TopWindowOf(HWND hwnd) {
    while (hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) && ::GetParent(hwnd)) hwnd = ::GetParent(hwnd);
    return hwnd;
}

HFONT FontOf(const CWnd& window) { return reinterpret_cast<HFONT>(window.SendMessage(WM_GETFONT)); }

} // namespace

FittedText FitInFonts(CWnd& window, const std::vector<HFONT>& fonts, int room,
                      const std::function<CString(const FitTest&)>& format) {
    CClientDC dc(&window);
    CFont* old = nullptr;
    // The place in fonts of the first that holds text; none when none does.
    auto fontFor = [&](const CString& text) -> std::optional<size_t> {
        for (size_t i = 0; i < fonts.size(); ++i) {
            const HFONT font = fonts[i] ? fonts[i] : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
            CFont* previous = dc.SelectObject(CFont::FromHandle(font));
            if (!old) old = previous;
            if (dc.GetTextExtent(text).cx <= room) return i;
        }
        return std::nullopt;
    };
    FittedText fitted;
    fitted.text = format([&](const CString& form) { return fontFor(form).has_value(); });
    const std::optional<size_t> chosen = fontFor(fitted.text);
    if (chosen) fitted.font = fonts[*chosen];
    else if (!fonts.empty()) fitted.font = fonts.back();
    if (old) dc.SelectObject(old);
    return fitted;
}

BEGIN_MESSAGE_MAP(CNumberEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(kTellLeftUnfinished, &CNumberEdit::OnTellLeftUnfinished)
END_MESSAGE_MAP()

void CNumberEdit::FilterEntry() {
    if (!GetSafeHwnd()) return;
    CString text;
    GetWindowText(text);
    if (text == m_accepted) return;
    const CString trimmed = WithoutBlanksAround(text);
    switch (ReadTypedNumber(trimmed).state) {
    case TypedNumberState::Number:
        m_counted = trimmed;
        [[fallthrough]];
    case TypedNumberState::Unfinished:
        m_accepted = trimmed;
        // The blanks around a pasted number go; what is left is still the user's entry.
        if (trimmed != text) {
            SetWindowText(trimmed);
            SetSel(trimmed.GetLength(), trimmed.GetLength());
        }
        UseUsualFont(); // the program's own writing never reaches here: its text is m_accepted
        return;
    case TypedNumberState::BadCharacter:
        if (const auto key = KeyTypedOver(m_accepted, text)) {
            // The field as it was, the caret (or the selection the key was typed over) too.
            MessageBeep(0xFFFFFFFFu);
            PutBack(m_accepted, key->first, key->second);
            return;
        }
        break;
    case TypedNumberState::NoMeaning: break;
    }
    // A separator, point or exponent where no number has one, or a paste that is no number: the
    // keys after it would build another number, so the user is told and the field keeps what it
    // held.
    const CString before = m_accepted;
    PutBack(before);
    Tell(text, before);
}

CNumberEdit::Entry CNumberEdit::TakeEntry() {
    CString text;
    if (GetSafeHwnd()) GetWindowText(text);
    if (text == m_seen) return Entry::None;
    m_seen = text;
    if (m_takingBack) return Entry::TakenBack;
    if (m_writing) return Entry::None;
    return ReadTypedNumber(text).state == TypedNumberState::Unfinished ? Entry::Unfinished : Entry::Number;
}

void CNumberEdit::WriteText(const CString& text) {
    m_accepted = text;
    if (ReadTypedNumber(text).state == TypedNumberState::Number) m_counted = text;
    m_writing = true;
    SetWindowText(text);
    m_writing = false;
    m_seen = text;
}

void CNumberEdit::ClearText() {
    m_leftUnfinished.Empty();
    if (GetSafeHwnd()) KillTimer(kTellAfterTapTimer);
    WriteText(CString());
}

bool CNumberEdit::UndoAsWriting() {
    m_writing = true; // the filter takes the text it gets back, and the owner no entry of the user's
    const bool undone = Undo() != FALSE;
    m_writing = false;
    return undone;
}

void CNumberEdit::PutBack(const CString& text, int selStart, int selEnd) {
    m_accepted = text; // setting the text runs the filter again, which takes it as it stands
    m_writing = true;
    SetWindowText(text);
    m_writing = false;
    const int length = text.GetLength();
    SetSel(selStart < 0 ? length : selStart, selEnd < 0 ? length : selEnd);
    SendMessage(EM_SCROLLCARET);
}

void CNumberEdit::Tell(const CString& refused, const CString& kept) {
    // A long paste is quoted by its start and end, on one line: the message stays on the screen.
    CString first;
    first.Format(LoadText(IDS_NUMBER_NOT_A_NUMBER), static_cast<LPCWSTR>(m_name ? m_name() : CString()),
                 static_cast<LPCWSTR>(QuotedText(refused)));
    CString last;
    if (kept.IsEmpty()) last = LoadText(IDS_NUMBER_FIELD_EMPTY);
    else last.Format(LoadText(IDS_NUMBER_FIELD_KEEPS), static_cast<LPCWSTR>(QuotedText(kept)));
    CWnd* owner = GetParent();
    // The box takes the focus for a while: the field is not left, and keeps what the message says.
    const bool telling = m_telling;
    m_telling = true;
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, first + L"\n" + LoadText(IDS_NUMBER_HOW_WRITTEN) + L"\n\n" + last,
                 nullptr, MB_OK | MB_ICONEXCLAMATION);
    m_telling = telling;
    // Back in the field, the user types on after what it keeps.
    if (GetSafeHwnd() && ::GetFocus() == m_hWnd) {
        const int length = GetWindowTextLength();
        SetSel(length, length);
    }
}

void CNumberEdit::UseUsualFont() {
    if (!m_fonts.empty() && FontOf(*this) != m_fonts.front())
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts.front()), TRUE);
}

void CNumberEdit::ShowLeft() {
    if (!GetSafeHwnd()) return;
    if (!m_fonts.empty()) {
        CString text;
        GetWindowText(text);
        CRect area;
        GetRect(&area);
        // The caret takes the area's last pixel column.
        const HFONT font = FitInFonts(*this, m_fonts, area.Width() - 1, [&](const FitTest&) { return text; }).font;
        if (FontOf(*this) != font) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    SetSel(0, 0);
    SendMessage(EM_SCROLLCARET);
}

void CNumberEdit::OnKillFocus(CWnd* pNewWnd) {
    const HWND next = pNewWnd ? pNewWnd->GetSafeHwnd() : nullptr;
    const bool left = !m_telling && (!next || TopWindowOf(next) == TopWindowOf(m_hWnd));
    if (left) {
        CString text;
        GetWindowText(text);
        if (ReadTypedNumber(text).state == TypedNumberState::Unfinished) {
            m_leftUnfinished = text;
            m_takingBack = true;
            PutBack(m_counted);
            m_takingBack = false;
            PostMessage(kTellLeftUnfinished);
        }
        ShowLeft();
    }
    CEdit::OnKillFocus(pNewWnd);
}

void CNumberEdit::OnPaint() {
    Default();
    if (::GetFocus() == m_hWnd) return;
    CString text;
    GetWindowText(text);
    if (text.IsEmpty()) return;
    CRect area;
    GetRect(&area);
    CClientDC dc(this);
    const HFONT font = FontOf(*this);
    CFont* old = dc.SelectObject(CFont::FromHandle(font ? font : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT))));
    // A text shown from its first character that runs past the field ends in an ellipsis, so that
    // it never reads as a shorter number.
    const int room = area.Width() - 1;
    const LRESULT first = SendMessage(EM_POSFROMCHAR, 0);
    if (static_cast<short>(LOWORD(first)) >= area.left && dc.GetTextExtent(text).cx > room) {
        const int ellipsis = dc.GetTextExtent(kEllipsis).cx;
        int shown = 0;
        SIZE whole{};
        dc.GetTextExtentExPoint(text, text.GetLength(), std::max(0, room - ellipsis), &shown, nullptr, &whole);
        const int x = area.left + dc.GetTextExtent(text, shown).cx;
        CWnd* parent = GetParent();
        auto brush = reinterpret_cast<HBRUSH>(
            parent ? parent->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                         reinterpret_cast<LPARAM>(m_hWnd))
                   : 0);
        const RECT rest{x, area.top, area.right, area.bottom};
        ::FillRect(dc.GetSafeHdc(), &rest, brush ? brush : ::GetSysColorBrush(COLOR_WINDOW));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(x, area.top, kEllipsis);
    }
    if (old) dc.SelectObject(old);
}

void CNumberEdit::OnTimer(UINT_PTR id) {
    if (id != kTellAfterTapTimer) {
        CEdit::OnTimer(id);
        return;
    }
    KillTimer(kTellAfterTapTimer);
    OnTellLeftUnfinished(0, 0);
}

LRESULT CNumberEdit::OnTellLeftUnfinished(WPARAM, LPARAM) {
    if (m_leftUnfinished.IsEmpty()) return 0;
    if (::GetAsyncKeyState(VK_LBUTTON) < 0) {
        SetTimer(kTellAfterTapTimer, kTellAfterTapMs, nullptr);
        return 0;
    }
    const CString refused = m_leftUnfinished;
    m_leftUnfinished.Empty();
    CString now;
    GetWindowText(now);
    Tell(refused, now);
    return 0;
}
