#pragma once
// ExactDecimal: a decimal number held digit for digit, so that amounts written in decimal add up
// without the binary rounding of a double (9.915 stays 9.915, three times 3.305 is 9.915), and
// is rounded once, at a decimal place, a half away from zero, as money is.

#include "platform/base/CString.h"

#include <string>

// The shortest text that reads back as the same double ("1234.5649999904729", "1e+27"): at most
// 17 digits, a point and "e-308"; empty for a value that is no number.
CString ShortestText(double value);

class ExactDecimal {
public:
    ExactDecimal() = default;
    // Reads a number as the stores and the number reader write it: an optional "-", digits with an
    // optional "." and fraction, an optional exponent ("e", an optional sign, digits); blanks
    // around it allowed. False, and the number left as it was, for any other text.
    bool Read(const CString& text);
    // The number a double holds, as its shortest text that reads back as the same double: the
    // figure a computed amount stands for in decimal (1234.5649999904729, not 1234.565). 0 for a
    // value that is no number.
    static ExactDecimal Of(double value);

    ExactDecimal& operator+=(const ExactDecimal& other);
    ExactDecimal& operator*=(const ExactDecimal& other);
    // The number divided by a whole number above 0, its quotient cut (not rounded) after
    // `digits` significant digits: one digit more than is to be shown lets Fixed or Scientific
    // round it a half away from zero as the exact quotient would be.
    ExactDecimal DividedBy(int divisor, int digits) const;

    bool IsZero() const { return m_digits.empty(); }
    bool IsNegative() const { return m_negative; }
    // The double nearest the number (infinite beyond the largest).
    double Approximate() const;
    // As "%.*f" writes a number, rounded at `decimals` decimals, a half away from zero
    // ("9.92" of 9.915, "-9.92" of -9.915); a number that rounds to 0 has no sign ("0.00").
    CString Fixed(int decimals) const;
    // As "%.*e" writes a number, with `digits` digits after the first ("1.23e+10"), rounded the
    // same way.
    CString Scientific(int digits) const;

private:
    // The number's size rounded so that its last digit stands for 10^place: its digits.
    std::string RoundedAt(int place) const;

    bool m_negative = false;
    std::string m_digits; // most significant first, no zeros at either end; empty for 0
    int m_exponent = 0;   // the power of ten the last digit stands for
};
