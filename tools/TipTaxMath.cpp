/*
 * Reads typed figures as numbers, or NaN while unreadable, fits amounts to the width available and
 * adds the checked tip and tax to the bill; NaN carries through, so nothing shows.
 */
#include "tools/TipTaxMath.h"

#include "core/NumberForms.h"
#include "core/TypedNumbers.h"

#include <cmath>
#include <limits>

double ReadFigure(const CString& text) {
    const TypedNumber figure = ReadTypedNumber(text);
    return figure.state == TypedNumberState::Number ? figure.value : std::numeric_limits<double>::quiet_NaN();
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
