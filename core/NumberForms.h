#pragma once
// The texts a computed number can be shown as in a cell too narrow for all its digits: rounded
// at fewer and fewer decimals, then as a mantissa and a power of ten, never cut, never claiming
// digits a number does not hold; and the first of them that fits a cell.

#include "core/ExactDecimal.h"
#include "platform/base/CString.h"

#include <functional>
#include <vector>

// The texts a number can be shown as with up to `decimals` decimals, the truest first: "%.*f"
// with `decimals`, then with fewer and fewer, each only when it claims no more than 15
// significant digits (what a number holds true) and, for a non-zero number smaller than 1 in
// size, shows at least `fewestDigits` of them or the number itself; then rounded to fewer and
// fewer significant digits as a mantissa and a power of ten, written as the amount fields take
// them ("3.725e9", "-4e12", "3.42e-12": no "+", no leading zeros in the exponent), down to one
// digit for a large number, and, where fewestDigits is asked, for a small one down to that many
// and only where shorter than its fixed forms: a number other than 0 then never shows as 0.
// Money (fewestDigits 0) keeps its fixed forms ("0.00" for 0.004). Every form reads as a number
// (none rounds up past the largest), as the value rounded at its last digit. None for a value
// that is no number (beyond what a number holds).
std::vector<CString> RoundedForms(double value, int decimals, int fewestDigits = 0);
// The same forms of a number held in decimal, each rounded once from its exact digits, a half
// away from zero (a total of 9.915 is "9.92", where "%.2f" of the double 9.915 writes "9.91").
std::vector<CString> RoundedForms(const ExactDecimal& value, int decimals, int fewestDigits = 0);
// The significant digits a converted amount or a cross rate shows at least.
inline constexpr int kFewestShownDigits = 3;
// The decimal figure a computed number stands for: its text at 15 significant digits where that
// lies within two units of its last binary place, else at 16, else at 17 (which reads back
// exactly). The noise a multiplication and a division leave in the last bits goes (0.485 * 1.25
// / 1.25 is the double 0.48499999999999993: "0.485"); every digit the number holds stays
// ("2328128259992284", "1234.564999990473"). Empty for a value that is no number.
CString FigureText(double value);

// The first of forms that fits (fits says whether a text does), written in the program's
// language; else the program's "Too large" text (also when there are no forms).
CString FirstFormThatFits(const std::vector<CString>& forms, const std::function<bool(const CString&)>& fits);
