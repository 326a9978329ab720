// A decimal number held digit for digit: reading, adding, and writing it rounded a half away
// from zero.

#include "core/ExactDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace {

// An exponent beyond this is no number a store or a field holds: such a text is not read, so
// that no sum is ever asked to line up that many digits.
constexpr int kLargestPower = 100000;

// Only the ASCII digits '0' to '9' are taken, so each kept character fits a char by a plain cast
// and is worth its value less '0'.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Which of two numbers' digits (neither starting with 0) stands for the larger: above 0 for a,
// below 0 for b, 0 when they are the same.
int CompareDigits(const std::string& a, const std::string& b) {
    // With no leading zeros the longer run is the larger ("99" against "100" gives -1). At equal
    // length the character order is the numeric order.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// The sum of two numbers' digits, lined up at their last digits.
std::string AddDigits(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    // The loop runs on while a carry is left, so the sum can be one digit longer. For example,
    // "95" + "7" gives 2 carry 1, then 0 carry 1, then 1, which reverses to "102".
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int d = carry;
        if (i < a.size()) d += a[a.size() - 1 - i] - '0';
        if (i < b.size()) d += b[b.size() - 1 - i] - '0';
        sum += static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// The difference of two numbers' digits, lined up at their last digits; a stands for the larger.
std::string SubtractDigits(const std::string& a, const std::string& b) {
    std::string difference;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // The result keeps a's length and may start with zeros: "100" - "1" gives "099". The
        // caller strips them.
        int d = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0;
        difference += static_cast<char>('0' + (d + 10) % 10);
    }
    std::reverse(difference.begin(), difference.end());
    return difference;
}

// The digits one unit more.
void Increment(std::string& digits) {
    // A run of trailing 9s becomes 0s and the carry goes to the digit before it. When every digit
    // was 9, a 1 is put in front: "199" becomes "200" and "99" becomes "100".
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
}

} // namespace

// The text is read into locals and the members are set only at the end. Every false return
// therefore leaves the number as it was.
bool ExactDecimal::Read(const CString& text) {
    std::wstring t(static_cast<LPCWSTR>(text));
    while (!t.empty() && std::iswspace(static_cast<wint_t>(t.back()))) t.pop_back();
    size_t i = 0;
    while (i < t.size() && std::iswspace(static_cast<wint_t>(t[i]))) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) negative = t[i++] == L'-';
    std::string digits;
    int exponent = 0;
    // Digits on both sides of the point are joined, and each fraction digit lowers the exponent by
    // one. For example, "12.50" gives "1250" with exponent -2.
    for (; i < t.size() && IsDigit(t[i]); ++i) digits += static_cast<char>(t[i]);
    if (i < t.size() && t[i] == L'.')
        for (++i; i < t.size() && IsDigit(t[i]); ++i, --exponent) digits += static_cast<char>(t[i]);
    // A text with no digit at all ("-", ".", "e5") is refused. ".5" and "5." are read.
    if (digits.empty()) return false;
    if (i < t.size() && (t[i] == L'e' || t[i] == L'E')) {
        ++i;
        bool down = false;
        if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) down = t[i++] == L'-';
        const size_t first = i;
        int power = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i) {
            power = power * 10 + (t[i] - L'0');
            // Checking after each digit keeps power within int however long the digit run is.
            if (power > kLargestPower) return false;
        }
        // An "e" with no digits after it ("1e", "1e-") is refused.
        if (i == first) return false;
        exponent += down ? -power : power;
    }
    // Trailing text is refused. So is a sum of fraction places and exponent that passes the bound,
    // for instance a very long fraction.
    if (i != t.size() || exponent > kLargestPower || exponent < -kLargestPower) return false;

    const size_t lead = digits.find_first_not_of('0');
    // All zeros read as 0 without a sign, so "-0.00" is not negative.
    if (lead == std::string::npos) {
        *this = ExactDecimal();
        return true;
    }
    const size_t last = digits.find_last_not_of('0');
    m_negative = negative;
    // Trailing zeros move into the exponent. For example, "12.50" keeps "125" with exponent -2 + 1
    // = -1.
    m_exponent = exponent + static_cast<int>(digits.size() - 1 - last);
    m_digits = digits.substr(lead, last + 1 - lead);
    return true;
}

// std::to_chars without a precision writes the shortest round-trip form. Infinity and NaN give
// empty text, which Read refuses, so Of then returns 0.
CString ShortestText(double value) {
    if (!std::isfinite(value)) return CString();
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return CString(std::wstring(buffer, written.ptr).c_str());
}

ExactDecimal ExactDecimal::Of(double value) {
    ExactDecimal number;
    number.Read(ShortestText(value));
    return number;
}

ExactDecimal& ExactDecimal::operator+=(const ExactDecimal& other) {
    if (other.IsZero()) return *this;
    if (IsZero()) return *this = other;
    // Both lined up at the lower of their last digits.
    const int low = std::min(m_exponent, other.m_exponent);
    // Both operands are padded to the lower exponent. For example, 1.25 (125, -2) + 3 (3, 0)
    // becomes "125" + "300" = "425" at -2, which is 4.25.
    std::string a = m_digits + std::string(static_cast<size_t>(m_exponent - low), '0');
    const std::string b = other.m_digits + std::string(static_cast<size_t>(other.m_exponent - low), '0');
    if (m_negative == other.m_negative) {
        a = AddDigits(a, b);
    } else {
        // With opposite signs the smaller magnitude is taken from the larger, and the result takes
        // the larger one's sign.
        const int larger = CompareDigits(a, b);
        // Equal magnitudes give a plain 0, never a negative zero.
        if (larger == 0) return *this = ExactDecimal();
        a = larger > 0 ? SubtractDigits(a, b) : SubtractDigits(b, a);
        if (larger < 0) m_negative = other.m_negative;
    }
    // The result is nonzero here, so lead and last are found. Leading zeros from the subtraction
    // and trailing zeros from the padding are both dropped.
    const size_t lead = a.find_first_not_of('0');
    const size_t last = a.find_last_not_of('0');
    m_digits = a.substr(lead, last + 1 - lead);
    m_exponent = low + static_cast<int>(a.size() - 1 - last);
    return *this;
}

ExactDecimal& ExactDecimal::operator*=(const ExactDecimal& other) {
    if (IsZero() || other.IsZero()) return *this = ExactDecimal();
    // Schoolbook multiplication, least significant digit first.
    std::vector<int> product(m_digits.size() + other.m_digits.size(), 0);
    for (size_t i = 0; i < m_digits.size(); ++i)
        for (size_t j = 0; j < other.m_digits.size(); ++j)
            product[i + j] += (m_digits[m_digits.size() - 1 - i] - '0') * (other.m_digits[other.m_digits.size() - 1 - j] - '0');
    // The carries are pushed up cell by cell. An n-digit by m-digit product never needs more than
    // n + m cells, so the top cell stays below 10.
    for (size_t i = 0; i + 1 < product.size(); ++i) {
        product[i + 1] += product[i] / 10;
        product[i] %= 10;
    }
    std::string digits;
    for (auto d = product.rbegin(); d != product.rend(); ++d) digits += static_cast<char>('0' + *d);
    const size_t lead = digits.find_first_not_of('0');
    const size_t last = digits.find_last_not_of('0');
    m_negative = m_negative != other.m_negative;
    // The exponents add, and trailing zeros of the product shift into the exponent. For example,
    // 2.5 × 4 gives "100" at -1, which is kept as "1" at 1, that is 10.
    m_exponent += other.m_exponent + static_cast<int>(digits.size() - 1 - last);
    m_digits = digits.substr(lead, last + 1 - lead);
    return *this;
}

ExactDecimal ExactDecimal::DividedBy(int divisor, int digits) const {
    ExactDecimal quotient;
    // A zero dividend, a divisor of 0 or less, or no digits asked for all give 0.
    if (IsZero() || divisor <= 0 || digits <= 0) return quotient;
    // Long division from the most significant digit on, past the last with zeros, until the
    // quotient has its digits.
    int power = m_exponent + static_cast<int>(m_digits.size()) - 1; // of the next quotient digit
    long remainder = 0;
    for (size_t k = 0; quotient.m_digits.size() < static_cast<size_t>(digits); ++k, --power) {
        remainder = remainder * 10 + (k < m_digits.size() ? m_digits[k] - '0' : 0);
        const long digit = remainder / divisor;
        remainder %= divisor;
        // Leading zero digits are skipped and each appended digit records its own power. For
        // example, 1/3 with 3 digits gives "333" at -3, cut and not rounded.
        if (quotient.m_digits.empty() && digit == 0) continue;
        quotient.m_digits += static_cast<char>('0' + digit);
        quotient.m_exponent = power;
    }
    // The first kept digit is nonzero, so last is always found. For example, 1/4 with 3 digits
    // gives "250", kept as "25" at -2.
    const size_t last = quotient.m_digits.find_last_not_of('0');
    quotient.m_exponent += static_cast<int>(quotient.m_digits.size() - 1 - last);
    quotient.m_digits.resize(last + 1);
    quotient.m_negative = m_negative;
    return quotient;
}

double ExactDecimal::Approximate() const {
    if (IsZero()) return 0;
    // The digits are written as "125e-1" and strtod rounds that decimal text to a double.
    const std::string text = (m_negative ? "-" : "") + m_digits + "e" + std::to_string(m_exponent);
    return std::strtod(text.c_str(), nullptr);
}

std::string ExactDecimal::RoundedAt(int place) const {
    if (IsZero()) return "0";
    // Nothing is dropped, so zeros pad to the place: 12.5 at -2 gives "1250".
    if (m_exponent >= place) return m_digits + std::string(static_cast<size_t>(m_exponent - place), '0');
    const size_t dropped = static_cast<size_t>(place - m_exponent);
    if (dropped > m_digits.size()) return "0"; // less than a tenth of the unit kept
    // When exactly all digits are dropped, kept starts at "0" and the first digit alone decides.
    // For example, 0.005 at -2 becomes "1".
    std::string kept = dropped < m_digits.size() ? m_digits.substr(0, m_digits.size() - dropped) : std::string(1, '0');
    // Only the first dropped digit decides. The sign plays no part here, so a half rounds away
    // from zero: 9915 at -3 rounded at -2 gives "992".
    if (m_digits[m_digits.size() - dropped] >= '5') Increment(kept);
    return kept;
}

CString ExactDecimal::Fixed(int decimals) const {
    std::string digits = RoundedAt(-decimals);
    // A value that rounds to 0 drops its sign: -0.001 with 2 decimals gives "0.00".
    const bool negative = m_negative && digits.find_first_not_of('0') != std::string::npos;
    // The digits are padded so one stands before the point: "5" with 2 decimals becomes "005",
    // then "0.05".
    if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - decimals, 1, '.');
    if (negative) digits.insert(digits.begin(), '-');
    return CString(std::wstring(digits.begin(), digits.end()).c_str());
}

CString ExactDecimal::Scientific(int digits) const {
    // power is the exponent of the leading digit. For example, 12.5 gives 1, so rounding at 1 -
    // digits keeps digits + 1 figures, as in "1.25e+01".
    int power = IsZero() ? 0 : m_exponent + static_cast<int>(m_digits.size()) - 1;
    std::string mantissa = IsZero() ? std::string(digits + 1, '0') : RoundedAt(power - digits);
    if (mantissa.size() > static_cast<size_t>(digits) + 1) { // 9.99 rounded up to 10.0
        // The extra figure made by the carry is always a 0. For example, 9.996 with 2 digits gives
        // "1000", which becomes "100" and then "1.00e+01".
        mantissa.pop_back();
        ++power;
    }
    if (digits > 0) mantissa.insert(1, 1, '.');
    std::string text = (m_negative && !IsZero() ? "-" : "") + mantissa + (power < 0 ? "e-" : "e+");
    const std::string size = std::to_string(std::abs(power));
    // The exponent gets at least two figures, as printf writes it.
    text += (size.size() < 2 ? "0" : "") + size;
    return CString(std::wstring(text.begin(), text.end()).c_str());
}
