#pragma once
// Rules the program and the Today item (which shares no code with it) apply alike to what they
// read from the weather store: which weather place is a clock city's, and how a temperature
// converted from the stored one reads. Header-only, on plain wide texts and numbers.

#include <cmath>
#include <cwchar>

namespace weatherreading {

// A country name's letter or digit as it is compared: letter case and the accents of the
// single-byte Latin letters set aside; 0 for a blank, a sign or a bracket, which are passed over.
inline wchar_t CountryKeyChar(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9')) return c;
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
    if (c >= 0xC0 && c <= 0xFF) {
        // U+00C0 to U+00FF, the capitals and then the small letters: each letter's base letter.
        static const char kBase[] = "aaaaaaaceeeeiiiidnooooo ouuuuyts"
                                    "aaaaaaaceeeeiiiidnooooo ouuuuyty";
        const char base = kBase[c - 0xC0];
        return base == ' ' ? 0 : static_cast<wchar_t>(base);
    }
    // The letters Windows-1252 adds: S and Z with caron, the OE ligature (O, as the AE one is A)
    // and Y with diaeresis.
    if (c == 0x160 || c == 0x161) return L's';
    if (c == 0x17D || c == 0x17E) return L'z';
    if (c == 0x152 || c == 0x153) return L'o';
    if (c == 0x178) return L'y';
    return 0;
}

// True when two texts name one country as the city list and the weather list write it
// ("Curaçao" and "Curacao", "Congo (Kinshasa)" and "Congo Kinshasa"). A text without a letter
// or digit names no country and meets none.
inline bool SameCountry(const wchar_t* a, const wchar_t* b) {
    if (!a || !b) return false;
    bool any = false;
    for (;;) {
        wchar_t ka = 0, kb = 0;
        while (*a && !(ka = CountryKeyChar(*a)))
            ++a;
        while (*b && !(kb = CountryKeyChar(*b)))
            ++b;
        if (ka != kb) return false;
        if (!ka) return any;
        any = true;
        ++a;
        ++b;
    }
}

// A converted temperature as the views show it: the nearest whole number, halves away from
// zero (-0.5 reads -1, 0.5 reads 1), and never "-0" (-0.4 reads 0).
inline long WholeDegrees(double value) {
    if (!std::isfinite(value)) return 0;
    // A whole number holds it (a text may spell any figure).
    if (std::fabs(value) > 1e9) value = value < 0 ? -1e9 : 1e9;
    return std::lround(value);
}

} // namespace weatherreading
