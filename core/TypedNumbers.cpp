// Reading typed numbers in the program's language or, where they mean nothing there, in the other
// language's writing; writing the program's numbers in the language; the forms' numeric fields.

#include "core/TypedNumbers.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "resources/resource.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kNoBreakSpace = 0x00A0;
// Posted by a field left holding an unfinished number, so that the message comes once the focus
// has moved rather than in the middle of the move.
constexpr UINT kTellLeftUnfinished = WM_USER + 0x151;

bool IsBlank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) || c == kNoBreakSpace; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The text without the blanks around it (a pasted number often brings a space or a line end).
std::wstring_view WithoutOuterBlanks(LPCWSTR text) {
    std::wstring_view t(text ? text : L"");
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

NumberSigns Swapped(const NumberSigns& signs) { return NumberSigns{signs.group, signs.decimal}; }

// The first character no typed number holds, or -1: anything but digits, "." and ",", one "e",
// and a "-" as the first character or right after the "e" (a small amount as the fields show
// it: "3.42e-12").
int BadCharacterAt(std::wstring_view t) {
    int exponents = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const wchar_t c = t[i];
        const bool sign = c == L'-' && (i == 0 || t[i - 1] == L'e');
        if (IsDigit(c) || c == L'.' || c == L',' || sign || (c == L'e' && ++exponents == 1)) continue;
        return static_cast<int>(i);
    }
    return -1;
}

enum class Reading { Number, Prefix, None };

// The text read as one writing of numbers: a number (its plain form in plain), the start of one,
// or neither. An exponent may carry a sign (a typed text's "+" is refused before it is read).
Reading ReadInSigns(std::wstring_view t, const NumberSigns& signs, std::wstring& plain) {
    plain.clear();
    size_t i = 0;
    if (i < t.size() && t[i] == L'-') plain += t[i++];
    int mantissaDigits = 0;

    // The whole digits, and the sizes of their groups where separators stand between them.
    const size_t wholeStart = i;
    std::wstring_view firstGroup;
    std::vector<int> groups{0};
    for (; i < t.size() && (IsDigit(t[i]) || t[i] == signs.group); ++i) {
        if (t[i] == signs.group) {
            if (groups.size() == 1) firstGroup = t.substr(wholeStart, i - wholeStart);
            groups.push_back(0);
        } else {
            plain += t[i];
            ++groups.back();
            ++mantissaDigits;
        }
    }
    if (groups.size() > 1) {
        // One to three digits first (zeros before them aside: "0,5" is no group), then threes; a
        // last group of fewer at the end of the text is still being typed.
        const size_t significant = firstGroup.size() - std::min(firstGroup.find_first_not_of(L'0'), firstGroup.size());
        if (significant == 0 || significant > 3) return Reading::None;
        for (size_t g = 1; g + 1 < groups.size(); ++g)
            if (groups[g] != 3) return Reading::None;
        if (groups.back() != 3) return groups.back() < 3 && i == t.size() ? Reading::Prefix : Reading::None;
    }

    if (i < t.size() && t[i] == signs.decimal) {
        plain += L'.';
        for (++i; i < t.size() && IsDigit(t[i]); ++i, ++mantissaDigits) plain += t[i];
    }

    if (i < t.size() && (t[i] == L'e' || t[i] == L'E') && mantissaDigits > 0) {
        plain += t[i++];
        if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) plain += t[i++];
        int exponentDigits = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i, ++exponentDigits) plain += t[i];
        if (exponentDigits == 0) return i == t.size() ? Reading::Prefix : Reading::None;
    }

    if (i != t.size()) return Reading::None;
    if (mantissaDigits == 0) return t.empty() ? Reading::Number : Reading::Prefix; // "-", "." still to come
    return Reading::Number;
}

// The text in the language's writing, else in the other's; the state of the whole.
TypedNumber ReadBothWays(std::wstring_view t, const NumberSigns& signs) {
    TypedNumber result;
    std::wstring plain;
    const Reading own = ReadInSigns(t, signs, plain);
    Reading other = Reading::None;
    if (own != Reading::Number) other = ReadInSigns(t, Swapped(signs), plain);
    if (own == Reading::Number || other == Reading::Number) {
        result.state = TypedNumberState::Number;
        result.plain = CString(plain.c_str());
        result.value = std::wcstod(plain.c_str(), nullptr);
    } else if (own == Reading::Prefix || other == Reading::Prefix) {
        result.state = TypedNumberState::Unfinished;
    }
    return result;
}

// True when after is before with one character put in, in place of a selection or not: a key
// typed, not a paste.
bool OneKeyTyped(const CString& before, const CString& after) {
    const int b = before.GetLength(), a = after.GetLength();
    int same = 0;
    while (same < b && same < a && before[same] == after[same]) ++same;
    int sameEnd = 0;
    while (sameEnd < b - same && sameEnd < a - same && before[b - 1 - sameEnd] == after[a - 1 - sameEnd]) ++sameEnd;
    return a - same - sameEnd == 1;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

NumberSigns LanguageNumberSigns() {
    const CString text = LoadText(IDS_NUMBER_DECIMAL_SIGN);
    NumberSigns signs;
    if (!text.IsEmpty() && text[text.GetLength() - 1] == L',') signs = {L',', L'.'};
    return signs;
}

TypedNumber ReadTypedNumber(LPCWSTR text, const NumberSigns& signs) {
    const std::wstring_view t = WithoutOuterBlanks(text);
    if (BadCharacterAt(t) >= 0) {
        TypedNumber bad;
        bad.state = TypedNumberState::BadCharacter;
        return bad;
    }
    return ReadBothWays(t, signs);
}

TypedNumber ReadTypedNumber(LPCWSTR text) { return ReadTypedNumber(text, LanguageNumberSigns()); }

bool PlainNumberText(LPCWSTR text, CString& plain) {
    const TypedNumber read = ReadBothWays(WithoutOuterBlanks(text), LanguageNumberSigns());
    if (read.state != TypedNumberState::Number) return false;
    plain = read.plain;
    return true;
}

CString LanguageNumberText(const CString& plain, const NumberSigns& signs) {
    if (signs.decimal == L'.' || plain.Find(signs.decimal) >= 0) return plain;
    CString text = plain;
    text.Replace(L'.', signs.decimal);
    return text;
}

CString LanguageNumberText(const CString& plain) { return LanguageNumberText(plain, LanguageNumberSigns()); }

// [SECTION] The numeric field

BEGIN_MESSAGE_MAP(CNumberEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_MESSAGE(kTellLeftUnfinished, &CNumberEdit::OnTellLeftUnfinished)
END_MESSAGE_MAP()

void CNumberEdit::FilterEntry() {
    if (!GetSafeHwnd()) return;
    CString text;
    GetWindowText(text);
    if (text == m_accepted) return;
    const CString trimmed(std::wstring(WithoutOuterBlanks(text)).c_str());
    switch (ReadTypedNumber(trimmed).state) {
    case TypedNumberState::Number:
        m_counted = trimmed;
        [[fallthrough]];
    case TypedNumberState::Unfinished:
        m_accepted = trimmed;
        if (trimmed != text) PutBack(trimmed);
        return;
    case TypedNumberState::BadCharacter:
        if (OneKeyTyped(m_accepted, text)) {
            MessageBeep(0xFFFFFFFFu);
            PutBack(m_accepted);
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

void CNumberEdit::PutBack(const CString& text) {
    m_accepted = text; // setting the text runs the filter again, which takes it as it stands
    SetWindowText(text);
    const int length = text.GetLength();
    SetSel(length, length);
    SendMessage(EM_SCROLLCARET);
}

void CNumberEdit::Tell(const CString& refused, const CString& kept) {
    // Line ends and tabs of a paste would break the message's lines.
    CString shown = refused;
    for (wchar_t c : {L'\r', L'\n', L'\t'}) shown.Replace(c, L' ');
    CString first;
    first.Format(LoadText(IDS_NUMBER_NOT_A_NUMBER), static_cast<LPCWSTR>(m_name ? m_name() : CString()),
                 static_cast<LPCWSTR>(shown));
    CString last;
    if (kept.IsEmpty()) last = LoadText(IDS_NUMBER_FIELD_EMPTY);
    else last.Format(LoadText(IDS_NUMBER_FIELD_KEEPS), static_cast<LPCWSTR>(kept));
    CWnd* owner = GetParent();
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, first + L"\n" + LoadText(IDS_NUMBER_HOW_WRITTEN) + L"\n\n" + last,
                 nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void CNumberEdit::OnKillFocus(CWnd* pNewWnd) {
    CString text;
    GetWindowText(text);
    if (ReadTypedNumber(text).state == TypedNumberState::Unfinished) {
        m_leftUnfinished = text;
        m_puttingBack = true;
        PutBack(m_counted);
        m_puttingBack = false;
        PostMessage(kTellLeftUnfinished);
    }
    CEdit::OnKillFocus(pNewWnd);
}

LRESULT CNumberEdit::OnTellLeftUnfinished(WPARAM, LPARAM) {
    if (m_leftUnfinished.IsEmpty()) return 0;
    const CString refused = m_leftUnfinished;
    m_leftUnfinished.Empty();
    CString now;
    GetWindowText(now);
    Tell(refused, now);
    return 0;
}
