#pragma once
// The figures of the tip and tax calculator: both percentages apply to the bill amount alone.

#include "platform/base/CString.h"

#include <cmath>
#include <functional>

// A figure as typed, in the program's language (ReadTypedNumber): the longest leading part that
// reads as a number, else 0; NaN for a figure still on its way to a number ("1,2" in English on
// its way to "1,234"), so that nothing computed from it shows yet.
double ReadFigure(const CString& text);
// "%.2f" of an amount in the program's language; empty for NaN (a figure not yet a number).
CString FormatAmount(double amount);
// The amount as a cell can show it (fits says whether a text does): "%.2f" whole when it fits,
// else the first of its rounded forms (RoundedForms with two decimals) that fits, in the
// program's language; else, and for an amount beyond what a number holds, "Too large". Empty for
// NaN.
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
