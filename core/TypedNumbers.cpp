// Reading typed numbers in the program's language or, where they mean nothing there, in the other
// language's writing; writing the program's numbers in the language.

#include "core/TypedNumbers.h"

#include "resources/resource.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr wchar_t kNoBreakSpace = 0x00A0;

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

// A number's plain text as the value it stands for, when a number holds that value in full: not
// beyond the largest ("1e400"), nor below the smallest it holds whole ("1e-320"; "3e-98564", which
// would read as 0). A 0 written in any way is held.
bool ReadInFull(const std::wstring& plain, double& value) {
    errno = 0;
    value = std::wcstod(plain.c_str(), nullptr);
    return errno != ERANGE && std::isfinite(value);
}

// The text in the language's writing, else in the other's; the state of the whole. A number past
// what a number holds means nothing: the field keeps what it held rather than count it.
TypedNumber ReadBothWays(std::wstring_view t, const NumberSigns& signs) {
    TypedNumber result;
    std::wstring plain;
    const Reading own = ReadInSigns(t, signs, plain);
    Reading other = Reading::None;
    if (own != Reading::Number) other = ReadInSigns(t, Swapped(signs), plain);
    if (own == Reading::Number || other == Reading::Number) {
        double value = 0;
        if (!ReadInFull(plain, value)) return result;
        result.state = TypedNumberState::Number;
        result.plain = CString(plain.c_str());
        result.value = value;
    } else if (own == Reading::Prefix || other == Reading::Prefix) {
        result.state = TypedNumberState::Unfinished;
    }
    return result;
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

CString WithoutBlanksAround(LPCWSTR text) { return CString(std::wstring(WithoutOuterBlanks(text)).c_str()); }
