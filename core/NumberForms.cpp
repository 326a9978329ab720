// The rounded forms of a computed number and the choice of the first that fits its cell.

#include "core/NumberForms.h"

#include "core/TypedNumbers.h"
#include "resources/resource.h"

#include <cmath>
#include <cwchar>
#include <limits>

namespace {

// The significant digits a number holds true: a text with more shows digits of the number's
// binary value that no amount has (37250052159876543 reading as 37250052159876544).
constexpr int kTrueDigits = std::numeric_limits<double>::digits10;
// The significant digits a fixed-point text claims: from its first non-zero digit to its end;
// the zeros that end a text without a point only stand in for the units.
int ClaimedDigits(const CString& text) {
    const std::wstring& t = text.Str();
    const size_t first = t.find_first_of(L"123456789");
    if (first == std::wstring::npos) return 0;
    size_t end = t.size();
    if (t.find(L'.') == std::wstring::npos)
        while (end > first && t[end - 1] == L'0') --end;
    int digits = 0;
    for (size_t i = first; i < end; ++i)
        if (t[i] >= L'0' && t[i] <= L'9') ++digits;
    return digits;
}

// The forms of a number of about value, as fixed writes it at so many decimals ("%.*f") and
// scientific with so many digits after the first ("%.*e"), each rounded at its last digit.
std::vector<CString> FormsOf(double value, int decimals, int fewestDigits,
                             const std::function<CString(int)>& fixed, const std::function<CString(int)>& scientific) {
    std::vector<CString> forms;
    if (!std::isfinite(value)) return forms;
    auto add = [&](const CString& text) {
        // Rounded up past the largest number (1.8e308 of 1.7976931348623157e308), a form would
        // read as no number at all.
        if (!std::isfinite(std::wcstod(text, nullptr))) return;
        if (forms.empty() || forms.back() != text) forms.push_back(text);
    };
    // Below 1, the leading zeros of a fixed form push the digits out: 0.00000342 at six decimals
    // is "0.000003", 12 % off, and 1e-12 is "0.00000000", as if it were nothing. Where the caller
    // asks for fewestDigits, such a form is kept only while it shows that many significant digits
    // or the value itself ("0.05"); money keeps its cents ("0.00" for 0.004).
    // Whole units and more keep every fixed form: "12" of 12.34 says more than "1e1" in as
    // little room, and 5.3 has no shorter form than "5".
    const bool belowOne = value != 0 && std::abs(value) < 1;
    CString held;
    held.Format(L"%.*g", kTrueDigits, value);
    const double heldValue = std::wcstod(held, nullptr);
    for (int kept = decimals; kept >= 0; --kept) {
        const CString text = fixed(kept);
        const int claimed = ClaimedDigits(text);
        if (claimed > kTrueDigits) continue;
        if (belowOne && claimed < fewestDigits && std::wcstod(text, nullptr) != heldValue) continue;
        add(text);
    }
    // A mantissa of fewer and fewer digits, rounded as the fixed forms are.
    for (int digits = kTrueDigits - 1; digits >= 0; --digits) {
        const CString text = scientific(digits);
        const int e = text.Find(L'e');
        if (e < 0) continue;
        const int power = std::wcstol(static_cast<LPCWSTR>(text) + e + 1, nullptr, 10);
        if (power == 0) continue; // units have their fixed forms
        CString mantissa = text.Left(e);
        // Trailing zeros say nothing the shorter mantissa does not.
        if (mantissa.Find(L'.') >= 0) {
            mantissa.TrimRight(L'0');
            mantissa.TrimRight(L'.');
        }
        CString form;
        form.Format(L"%se%d", static_cast<LPCWSTR>(mantissa), power);
        // A small number's mantissa forms keep fewestDigits digits, and come only where they are
        // shorter than its fixed forms ("3.42e-6" after "0.00000342"; none after "0.123"): the
        // last form stays the shortest. Money has none.
        const bool longer = !forms.empty() && form.GetLength() >= forms.back().GetLength();
        if (power < 0 && (fewestDigits == 0 || digits + 1 < fewestDigits || longer)) continue;
        add(form);
    }
    return forms;
}

} // namespace

CString FigureText(double value) {
    if (!std::isfinite(value)) return CString();
    const double noise = 2 * (std::nextafter(std::abs(value), HUGE_VAL) - std::abs(value));
    CString text;
    for (int digits = kTrueDigits; digits <= std::numeric_limits<double>::max_digits10; ++digits) {
        text.Format(L"%.*g", digits, value);
        if (std::abs(std::wcstod(text, nullptr) - value) <= noise) break;
    }
    return text;
}

std::vector<CString> RoundedForms(double value, int decimals, int fewestDigits) {
    auto printed = [value](LPCWSTR format) {
        return [value, format](int digits) {
            CString text;
            text.Format(format, digits, value);
            return text;
        };
    };
    return FormsOf(value, decimals, fewestDigits, printed(L"%.*f"), printed(L"%.*e"));
}

std::vector<CString> RoundedForms(const ExactDecimal& value, int decimals, int fewestDigits) {
    return FormsOf(value.Approximate(), decimals, fewestDigits, [&](int kept) { return value.Fixed(kept); },
                   [&](int digits) { return value.Scientific(digits); });
}

CString FirstFormThatFits(const std::vector<CString>& forms, const std::function<bool(const CString&)>& fits) {
    // Rounded, never cut: a number that lost digits still reads as its own value (3725005215.99
    // as 3725005216, not 3725005215), and only one no form fits says it is too large.
    for (const CString& form : forms) {
        const CString shown = LanguageNumberText(form);
        if (fits(shown)) return shown;
    }
    CString tooLarge;
    tooLarge.LoadString(IDS_RESULT_TOO_LARGE);
    return tooLarge;
}
