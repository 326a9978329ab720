#include "tools/TipTaxMath.h"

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
        // Nothing readable, or a number too large to be an amount ("1e999"), counts as 0.
        return std::isfinite(leading.value) ? leading.value : 0.0;
    }
    return 0.0;
}

CString FormatAmount(double amount) {
    if (std::isnan(amount)) return CString();
    CString text;
    text.Format(L"%.2f", amount);
    return LanguageNumberText(text);
}

double TipTaxFigures::Total() const {
    double total = amount;
    if (addTax) total += taxPercent * amount * 0.01;
    if (addTip) total += tipPercent * amount * 0.01;
    return total;
}
