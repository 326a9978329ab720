// Reading typed numbers in the program's language, writing the program's numbers in it, and the
// filter of the forms' numeric fields.

#include "core/TypedNumbers.h"

#include "core/CommonHelpers.h"
#include "platform/ui/WinUser.h"
#include "resources/resource.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

namespace {

constexpr wchar_t kNoBreakSpace = 0x00A0;

bool IsBlank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) || c == kNoBreakSpace; }

// The text without the blanks around it (a pasted number often brings a space or a line end).
std::wstring_view WithoutOuterBlanks(LPCWSTR text) {
    std::wstring_view t(text ? text : L"");
    while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

bool AllDigits(std::wstring_view text) {
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return false;
    return true;
}

} // namespace

NumberSigns LanguageNumberSigns() {
    CString text;
    text.LoadString(IDS_NUMBER_DECIMAL_SIGN);
    NumberSigns signs;
    if (!text.IsEmpty() && text[text.GetLength() - 1] == L',') signs = {L',', L'.'};
    return signs;
}

namespace {

enum class Grouping { Whole, Unfinished, Misplaced };

// The text with its group separators taken out and its decimal sign written "." (blanks around it
// dropped), and whether its groups stand where a number's groups stand.
Grouping Ungroup(LPCWSTR text, const NumberSigns& signs, std::wstring& plain) {
    const std::wstring_view t = WithoutOuterBlanks(text);
    const size_t start = !t.empty() && (t[0] == L'-' || t[0] == L'+') ? 1 : 0;
    // The whole digits end at the decimal sign or the exponent; no group separator follows them.
    const wchar_t ends[] = {signs.decimal, L'e', L'E', 0};
    const size_t wholeEnd = std::min(t.find_first_of(ends, start), t.size());
    if (t.find(signs.group, wholeEnd) != std::wstring_view::npos) return Grouping::Misplaced;

    plain.assign(t.substr(0, start));
    Grouping grouping = Grouping::Whole;
    if (t.substr(start, wholeEnd - start).find(signs.group) == std::wstring_view::npos) {
        plain += t.substr(start, wholeEnd - start);
    } else {
        for (size_t from = start;;) {
            const size_t separator = std::min(t.find(signs.group, from), wholeEnd);
            const std::wstring_view group = t.substr(from, separator - from);
            const bool first = from == start;
            const bool last = separator == wholeEnd;
            if (!AllDigits(group)) return Grouping::Misplaced;
            if (first) {
                // Zeros before the first digit count for nothing (a field's "0" typed after), but
                // "0,5" or ",5" in English is no grouped number: most likely a decimal comma.
                const size_t digits = group.size() - std::min(group.find_first_not_of(L'0'), group.size());
                if (digits == 0 || digits > 3) return Grouping::Misplaced;
            } else if (last && wholeEnd == t.size() && group.size() < 3) {
                grouping = Grouping::Unfinished;
            } else if (group.size() != 3) {
                return Grouping::Misplaced;
            }
            plain += group;
            if (last) break;
            from = separator + 1;
        }
    }
    for (wchar_t c : t.substr(wholeEnd)) plain += c == signs.decimal ? L'.' : c;
    return grouping;
}

} // namespace

TypedNumber ReadTypedNumber(LPCWSTR text, const NumberSigns& signs) {
    TypedNumber result;
    std::wstring plain;
    const Grouping grouping = Ungroup(text, signs, plain);
    if (grouping == Grouping::Misplaced || NonNumericPosition(plain.c_str()) >= 0) return result;
    if (grouping == Grouping::Unfinished) {
        result.state = TypedNumberState::Unfinished;
        return result;
    }
    result.state = TypedNumberState::Number;
    result.plain = CString(plain.c_str());
    result.value = std::wcstod(plain.c_str(), nullptr);
    return result;
}

bool PlainNumberText(LPCWSTR text, CString& plain) {
    std::wstring ungrouped;
    if (Ungroup(text, LanguageNumberSigns(), ungrouped) != Grouping::Whole) return false;
    plain = CString(ungrouped.c_str());
    return true;
}

TypedNumber ReadTypedNumber(LPCWSTR text) { return ReadTypedNumber(text, LanguageNumberSigns()); }

CString LanguageNumberText(const CString& plain, const NumberSigns& signs) {
    if (signs.decimal == L'.' || plain.Find(signs.decimal) >= 0) return plain;
    CString text = plain;
    text.Replace(L'.', signs.decimal);
    return text;
}

CString LanguageNumberText(const CString& plain) { return LanguageNumberText(plain, LanguageNumberSigns()); }

void CNumberEdit::FilterEntry() {
    if (!GetSafeHwnd()) return;
    CString text;
    GetWindowText(text);
    const CString trimmed(std::wstring(WithoutOuterBlanks(text)).c_str());
    const bool taken = ReadTypedNumber(trimmed).state != TypedNumberState::Refused;
    if (taken) m_accepted = trimmed;
    else MessageBeep(0xFFFFFFFFu);
    if (taken && trimmed == text) return;
    // Setting the text runs this filter again, which takes it as it stands.
    SetWindowText(m_accepted);
    const int length = m_accepted.GetLength();
    SetSel(length, length);
    SendMessage(EM_SCROLLCARET);
}
