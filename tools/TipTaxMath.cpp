#include "tools/TipTaxMath.h"

#include "core/NumberForms.h"
#include "core/TypedNumbers.h"

#include <cmath>
#include <limits>

double ReadFigure(const CString& text) {
    const TypedNumber figure = ReadTypedNumber(text);
    if (figure.state == TypedNumberState::Unfinished) return std::numeric_limits<double>::quiet_NaN();
    // A text the filter would refuse reads as its longest leading number.
    for (int length = text.GetLength(); length > 0; --length) {
        const TypedNumber leading = ReadTypedNumber(text.Left(length));
        if (leading.state != TypedNumberState::Number) continue;
        return leading.value;
    }
    return 0.0;
}

CString FormatAmountToFit(double amount, const std::function<bool(const CString&)>& fits) {
    if (std::isnan(amount)) return CString();
    return FirstFormThatFits(RoundedForms(amount, 2), fits);
}

double TipTaxFigures::Total() const {
    double total = amount;
    if (addTax) total += TaxAmount();
    if (addTip) total += TipAmount();
    return total;
}
