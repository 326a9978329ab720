#pragma once
// Numbers as the user types them into the forms' numeric fields and as the forms show them. A
// text is read as the program's language writes numbers (its decimal sign, the other of "." and
// "," between groups of three digits) and, where it means nothing there, as the other language
// writes them: a traveller types the numbers of home. One reading serves every numeric field, so
// that a field counts the number it shows, or says that it shows none.

#include "platform/base/CString.h"

struct NumberSigns {
    WCHAR decimal = L'.';
    WCHAR group = L',';
};

// The signs of the language the program's texts come from now: its text IDS_NUMBER_DECIMAL_SIGN
// ends in the decimal sign; "." when it ends in neither "." nor ",".
NumberSigns LanguageNumberSigns();

enum class TypedNumberState {
    Number,       // a number (or the empty text): in the language's writing, else in the other's
    Unfinished,   // none yet, but typing on can make one ("1,234," "1.234.5" "-" "1e" "1e-")
    NoMeaning,    // its separators, points or exponent make no number either way ("1,2,3" "12,34,"),
                  // or a number past what a number holds: beyond the largest ("1e400"), or not
                  // 0 but below what it holds whole ("1e-320", "3e-98564")
    BadCharacter, // a character no number holds: a letter but "e", a "-" after the first
                  // character but right after the "e", a "+", a second "e", a blank inside, a
                  // digit of another script
};

struct TypedNumber {
    TypedNumberState state = TypedNumberState::NoMeaning;
    // For a Number: the text as the stores and the number reader write numbers ("." for the
    // decimal sign, no group separators, no blanks around it) and its value.
    CString plain;
    double value = 0;
};

// A typed text read in the signs given, blanks around it aside. A number is an optional leading
// "-", whole digits, optionally the decimal sign and digits, optionally "e", an optional "-" and
// digits ("3.42e-12", as a field shows a small amount), with at least one digit before the "e".
// The whole digits may stand in groups: a first group of one to three digits (zeros before them
// aside, so that "0,5" is no group), then groups of exactly three, each after one group
// separator. The text is read as the signs write numbers; a text with no
// meaning there is read with the two signs swapped ("1,5" in English is 1.5, "1.5" in German is
// 1.5; "1,500" stays 1500 in English and "1.500" 1500 in German).
TypedNumber ReadTypedNumber(LPCWSTR text, const NumberSigns& signs);
// The same in the program's language.
TypedNumber ReadTypedNumber(LPCWSTR text);
// For a field without the filter, whose text is read as a whole number when it is used (the unit
// editor's factor): the text read as above, in plain form; its exponent may carry a "+" too. False
// for a text that is no number either way.
bool PlainNumberText(LPCWSTR text, CString& plain);

// A number the program wrote with "." for its decimal point ("%.8f", "%.15g"), in the signs
// given; a text that already holds the decimal sign is left as it is.
CString LanguageNumberText(const CString& plain, const NumberSigns& signs);
// The same in the program's language.
CString LanguageNumberText(const CString& plain);

// The text without the blanks around it (a pasted number often brings a space or a line end).
CString WithoutBlanksAround(LPCWSTR text);
