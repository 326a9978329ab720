// Typed numbers in English and German signs: what each text means, what is still on its way to a
// number, what is refused, and the program's own numbers written in the language.

#include "core/TypedNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

const NumberSigns kEnglish{L'.', L','};
const NumberSigns kGerman{L',', L'.'};
using State = TypedNumberState;

// Each text as an English and as a German user's field reads it: the number it means (in the
// language's writing, else in the other's), still being typed, no number either way, or holding a
// character no number has.
TEST(TypedNumbers, EachTextMeansOneNumberInEitherLanguageOrIsRefused) {
    struct Reading {
        State state;
        double value = 0;
    };
    const Reading U{State::Unfinished}, X{State::NoMeaning}, B{State::BadCharacter};
    auto N = [](double value) { return Reading{State::Number, value}; };
    const struct Case {
        const wchar_t* text;
        Reading english, german;
    } cases[] = {
        {L"1,234,567", N(1234567), N(1234567)},
        {L"1,234,567.5", N(1234567.5), N(1234567.5)},
        {L"1.234.567,5", N(1234567.5), N(1234567.5)},
        {L"1.234.567,89", N(1234567.89), N(1234567.89)},
        {L"1,5", N(1.5), N(1.5)},
        {L"2,50", N(2.5), N(2.5)},
        {L"0,125", N(0.125), N(0.125)},
        {L"1.5", N(1.5), N(1.5)},
        {L"1,234", N(1234), N(1.234)},
        {L"1.234", N(1.234), N(1234)},
        {L"1.500", N(1.5), N(1500)},
        {L"1,500", N(1500), N(1.5)},
        {L"-1,5", N(-1.5), N(-1.5)},
        {L"1,5e3", N(1500), N(1500)},
        {L"-1,234.5e1", N(-12345), N(-12345)},
        {L"-3.42e-12", N(-3.42e-12), N(-3.42e-12)}, // a small amount as the fields show it
        {L"3,42e-12", N(3.42e-12), N(3.42e-12)},
        {L"01,234", N(1234), N(1.234)}, // typed after a field's "0"
        {L"5,", N(5), N(5)},
        {L"1234,567", N(1234.567), N(1234.567)}, // no group of four: a decimal comma
        {L",5", N(0.5), N(0.5)},
        {L" \t2,000.5\r\n", N(2000.5), N(2000.5)}, // pasted with blanks around
        {L"", N(0), N(0)},
        // Typing on can still make a number of these.
        {L"1,234,", U, U},
        {L"1,234,5", U, U},
        {L"1.234.", U, U},
        {L"1.234.56", U, U},
        {L"-", U, U},
        {L"1e", U, U},
        {L"1e-", U, U},
        {L"1,5e-", U, U},
        // No number either way.
        {L"1,2,3", X, X},
        {L"12,34,56", X, X},
        {L"12,34,", X, X},
        {L"1.2.3", X, X},
        {L"1,2.3,4", X, X},
        {L"1.2.", X, X},
        {L"e5", X, X},
        // Past what a number holds: beyond the largest, or not 0 yet read as 0.
        {L"1e400", X, X},
        {L"21.45e002145", X, X},
        {L"3e-98564", X, X},
        {L"5e-320", X, X},
        {L"1e300", N(1e300), N(1e300)},
        {L"0e-98564", N(0), N(0)},
        // Characters no number holds.
        {L"1-2", B, B},
        {L"12a", B, B},
        {L"1e5e", B, B},
        {L"1e--5", B, B},
        {L"1e+5", B, B},
        {L"1 234", B, B},
        {L"1\n234", B, B},
        {L"\u0663", B, B}, // an Arabic-Indic three
        {L"+5", B, B},
    };
    for (const Case& c : cases)
        for (const auto& [signs, want, language] :
             {std::tuple{kEnglish, c.english, "English"}, std::tuple{kGerman, c.german, "German"}}) {
            const TypedNumber read = ReadTypedNumber(c.text, signs);
            EXPECT_EQ(read.state, want.state) << c.text << " in " << language;
            if (want.state == State::Number) {
                EXPECT_DOUBLE_EQ(read.value, want.value) << c.text << " in " << language;
            }
        }
}

TEST(TypedNumbers, ProgramNumbersAreWrittenWithTheLanguagesDecimalSign) {
    EXPECT_EQ(LanguageNumberText(L"1234.50000000", kGerman), CString(L"1234,50000000"));
    EXPECT_EQ(LanguageNumberText(L"-1.5e20", kGerman), CString(L"-1,5e20"));
    EXPECT_EQ(LanguageNumberText(L"1234.5", kEnglish), CString(L"1234.5"));
    EXPECT_EQ(LanguageNumberText(L"1,5", kGerman), CString(L"1,5")) << "already in the language";
    // What the program writes reads back in the language as the same number.
    for (const wchar_t* plain : {L"0.00000001", L"799999999999.992", L"1.23456789012346e17", L"-0.5", L"7"}) {
        for (const NumberSigns* signs : {&kEnglish, &kGerman}) {
            const TypedNumber back = ReadTypedNumber(LanguageNumberText(plain, *signs), *signs);
            EXPECT_EQ(back.state, State::Number) << plain;
            EXPECT_EQ(back.value, std::wcstod(plain, nullptr)) << plain;
        }
    }
}

} // namespace
