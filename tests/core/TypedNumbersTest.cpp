// Typed numbers in English and German signs: what each text means, what is still on its way to a
// number, what is refused, and the program's own numbers written in the language.

#include "core/TypedNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const NumberSigns kEnglish{L'.', L','};
const NumberSigns kGerman{L',', L'.'};
using State = TypedNumberState;

TEST(TypedNumbers, EachTextMeansTheNumberOfItsLanguageOrNone) {
    struct Case {
        const wchar_t* text;
        const NumberSigns& signs;
        State state;
        double value;
        const wchar_t* plain;
    } cases[] = {
        {L"1,234,567", kEnglish, State::Number, 1234567, L"1234567"},
        {L"2.5", kEnglish, State::Number, 2.5, L"2.5"},
        {L"-1,234.5e1", kEnglish, State::Number, -12345, L"-1234.5e1"},
        {L"2,5", kGerman, State::Number, 2.5, L"2.5"},
        {L"1.234,56", kGerman, State::Number, 1234.56, L"1234.56"},
        {L"-1,5", kGerman, State::Number, -1.5, L"-1.5"},
        {L",5", kGerman, State::Number, 0.5, L".5"},
        {L"5,", kGerman, State::Number, 5, L"5."},
        {L"1e5", kGerman, State::Number, 1e5, L"1e5"},
        {L" \t1.234\r\n", kGerman, State::Number, 1234, L"1234"}, // pasted with blanks around
        {L"12345678901234567890", kEnglish, State::Number, 12345678901234567890.0, L"12345678901234567890"},
        {L"", kEnglish, State::Number, 0, L""},
        {L"-", kEnglish, State::Number, 0, L"-"}, // no digits yet: 0, as the fields always read it
        {L"01,234", kEnglish, State::Number, 1234, L"01234"}, // typed after a field's "0"
        // On the way to a grouped number: no value yet.
        {L"1,2", kEnglish, State::Unfinished, 0, L""},
        {L"1,234,56", kEnglish, State::Unfinished, 0, L""},
        {L"5,", kEnglish, State::Unfinished, 0, L""},
        {L"1.23", kGerman, State::Unfinished, 0, L""},
        // Unclear, or no number at all.
        {L"1,2,3", kEnglish, State::Refused, 0, L""},
        {L"1.2.3", kEnglish, State::Refused, 0, L""},
        {L"1.234,56", kEnglish, State::Refused, 0, L""},
        {L",5", kEnglish, State::Refused, 0, L""},
        {L"0,5", kEnglish, State::Refused, 0, L""},
        {L"1234,5", kEnglish, State::Refused, 0, L""},
        {L"1,2345", kEnglish, State::Refused, 0, L""},
        {L"1,23.4", kEnglish, State::Refused, 0, L""},
        {L"1 234", kEnglish, State::Refused, 0, L""},
    };
    for (const Case& c : cases) {
        const TypedNumber read = ReadTypedNumber(c.text, c.signs);
        const bool german = &c.signs == &kGerman;
        EXPECT_EQ(read.state, c.state) << c.text << (german ? " German" : " English");
        EXPECT_EQ(read.value, c.value) << c.text;
        EXPECT_EQ(read.plain, CString(c.plain)) << c.text;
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
