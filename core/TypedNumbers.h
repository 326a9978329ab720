#pragma once
// Numbers as the user types them into the forms' numeric fields and as the forms show them, in
// the program's language: the language names its decimal sign, and the other of "." and ","
// separates groups of three digits. One reading serves every numeric field, so that a field
// converts the number it shows.

#include "platform/base/CString.h"
#include "platform/framework/BasicControls.h"

struct NumberSigns {
    WCHAR decimal = L'.';
    WCHAR group = L',';
};

// The signs of the language the program's texts come from now: its text IDS_NUMBER_DECIMAL_SIGN
// ends in the decimal sign; "." when it ends in neither "." nor ",".
NumberSigns LanguageNumberSigns();

enum class TypedNumberState {
    Number,     // a number as the language writes it (or the empty text)
    Unfinished, // on its way to one: a group separator waits for the rest of its three digits
    Refused,    // neither: a character or a separator that no number of the language has there
};

struct TypedNumber {
    TypedNumberState state = TypedNumberState::Refused;
    // For a Number: the text as the stores and the number reader write numbers ("." for the
    // decimal sign, no group separators, no blanks around it), and its value read as the numeric
    // fields always read theirs (the longest leading number, 0 for none).
    CString plain;
    double value = 0;
};

// A typed text read in the signs given, blanks around it aside. The text is the number of
// IsNumericText (an optional leading "-", digits, at most one "e" and one decimal sign) in which
// the whole digits before the decimal sign or the "e" may stand in groups: a first group of one to
// three digits (zeros before them aside), then groups of exactly three, each after one group
// separator. A text whose last group has fewer than three digits so far is Unfinished ("1,2" on
// its way to "1,234"); a separator anywhere else, a fourth digit in a group, or anything
// IsNumericText refuses makes the text Refused ("1,2,3", "1.234,5" in English, ",5" in English).
TypedNumber ReadTypedNumber(LPCWSTR text, const NumberSigns& signs);
// The same in the program's language.
TypedNumber ReadTypedNumber(LPCWSTR text);
// For a field without the filter, whose text is checked as a whole number when it is used: the
// text in the program's language with its groups taken out and its decimal sign written ".",
// blanks around it dropped, its characters otherwise as typed (an exponent may have a sign). False
// for a group separator where no number of the language has one, or a last group not finished.
bool PlainNumberText(LPCWSTR text, CString& plain);

// A number the program wrote with "." for its decimal point ("%.8f", "%.15g"), in the signs
// given; a text that already holds the decimal sign is left as it is.
CString LanguageNumberText(const CString& plain, const NumberSigns& signs);
// The same in the program's language.
CString LanguageNumberText(const CString& plain);

// A numeric field of a form: an edit whose parent runs FilterEntry at each change of its text
// (EN_UPDATE).
class CNumberEdit : public CEdit {
public:
    // A text that is a number of the language or on its way to one stays as typed, blanks
    // around it dropped; any other text, typed or pasted, is refused with a beep: the field gets
    // back the text it last held, the caret at its end.
    void FilterEntry();

private:
    CString m_accepted; // the text the field last held that the filter took
};
