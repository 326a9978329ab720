#include "tools/TipTaxMath.h"

#include "core/NumberForms.h"
#include "core/TypedNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

double ReadFigure(const CString& text) {
    const TypedNumber figure = ReadTypedNumber(text);
    if (figure.state == TypedNumberState::Unfinished) return std::numeric_limits<double>::quiet_NaN();
    // A text the filter would refuse reads as its longest leading number.
    for (int length = text.GetLength(); length > 0; --length) {
        const TypedNumber leading = ReadTypedNumber(text.Left(length));
        if (leading.state != TypedNumberState::Number) continue;
        // A number too large to be an amount ("1e999") stays that: its figures say "Too large".
        return leading.value;
    }
    return 0.0;
}

namespace {
CString PlainAmount(double amount) {
    CString text;
    text.Format(L"%.2f", amount);
    return text;
}
} // namespace

CString FormatAmount(double amount) {
    if (std::isnan(amount)) return CString();
    return LanguageNumberText(PlainAmount(amount));
}

CString FormatAmountToFit(double amount, const std::function<bool(const CString&)>& fits) {
    if (std::isnan(amount)) return CString();
    std::vector<CString> forms;
    if (std::isfinite(amount)) forms.push_back(PlainAmount(amount));
    for (const CString& form : RoundedForms(amount, 2))
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
    return FirstFormThatFits(forms, fits);
}

double TipTaxFigures::Total() const {
    double total = amount;
    if (addTax) total += TaxAmount();
    if (addTip) total += TipAmount();
    return total;
}
