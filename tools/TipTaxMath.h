#pragma once
// The figures of the tip and tax calculator: both percentages apply to the bill amount alone.

#include "platform/base/CString.h"

#include <cmath>
#include <functional>

// A figure as typed, read as every numeric field reads it (ReadTypedNumber; the empty text is 0);
// NaN for a figure still being typed ("1,234,5") or one that is no number a field holds ("1e400",
// beyond what a number holds), so that nothing computed from it shows.
double ReadFigure(const CString& text);
// The amount as a cell can show it (fits says whether a text does): the first of its rounded
// forms (RoundedForms with two decimals: "%.2f" first) that fits, in the program's language;
// else, and for an amount beyond what a number holds, "Too large". Empty for NaN.
CString FormatAmountToFit(double amount, const std::function<bool(const CString&)>& fits);

struct TipTaxFigures {
    double amount = 0;
    double tipPercent = 0;
    double taxPercent = 0;
    bool addTip = true;
    bool addTax = true;

    double TipAmount() const { return Share(tipPercent); }
    double TaxAmount() const { return Share(taxPercent); }
    // The bill with the tip and the tax whose boxes are checked.
    double Total() const;

private:
    // percent % of the bill: none of a bill too large to be a number (not "no number").
    double Share(double percent) const {
        return percent == 0 && !std::isnan(amount) ? 0.0 : amount * percent * 0.01;
    }
};

// A percentage is accepted from 0 to 100, both included; one not yet a number (NaN) is not
// out of range.
inline bool IsPercentInRange(double percent) { return std::isnan(percent) || (percent >= 0 && percent <= 100); }
