#include "tools/UnitTables.h"

#include "core/CommonHelpers.h"
#include "platform/base/CodePage.h"
#include "platform/framework/WaitCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

UnitTable UnitTables[6];

namespace {

// Table index of each category key; -1 for the temperatures.
constexpr int kTableOfCategory[kUnitCategoryCount] = {0, 1, 2, 3, -1, 4, 5};

CString Widen1252(const char* bytes) {
    WCHAR wide[64] = {};
    ::MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, 64);
    return CString(wide);
}

// "\xB0" is the degree sign in Windows-1252.
CString BuildTemperatureName(int index) {
    static const char* const kNames[kTemperatureUnitCount] = {
        "\xB0" "C - Degree Celsius", "\xB0" "F - Degree Fahrenheit", "Degree Rankine", "Degree Reaumur", "K - Kelvin"};
    return Widen1252(kNames[index]);
}

constexpr double kFiveNinths = 0.5555555555555556;

} // namespace

const CString TemperatureUnitNames[kTemperatureUnitCount] = {BuildTemperatureName(0), BuildTemperatureName(1),
                                                             BuildTemperatureName(2), BuildTemperatureName(3),
                                                             BuildTemperatureName(4)};

UnitTable* UnitTableOfCategory(int category) {
    if (category < 0 || category >= kUnitCategoryCount || kTableOfCategory[category] < 0) return nullptr;
    return &UnitTables[kTableOfCategory[category]];
}

void FindUnitCategories(CConvertersDb& db, UnitCategorySpan spans[kUnitCategoryCount]) {
    for (int category = 0; category < kUnitCategoryCount; ++category) spans[category] = UnitCategorySpan{};
    // The store is sorted on the key, so each category's units follow one another.
    DWORD index = 0;
    for (db.SeekFirst(); !db.IsEOF(); ++index) {
        const CString key = db.GetCategory(index);
        if (key.GetLength() != 1 || key[0] < L'0' || key[0] >= L'0' + kUnitCategoryCount) continue;
        const int category = key[0] - L'0';
        if (spans[category].count++ == 0) spans[category].start = index;
    }
    // An empty category starts after the last unit of the categories before it.
    DWORD end = 0;
    for (int category = 0; category < kUnitCategoryCount; ++category) {
        if (spans[category].count == 0) spans[category].start = end;
        else end = spans[category].start + static_cast<DWORD>(spans[category].count);
    }
}

void LoadUnitTables(CConvertersDb& db) {
    CWaitCursor wait;
    UnitCategorySpan spans[kUnitCategoryCount];
    FindUnitCategories(db, spans);
    for (int category = 0; category < kUnitCategoryCount; ++category) {
        UnitTable* table = UnitTableOfCategory(category);
        if (!table) continue;
        const int kept = std::min(spans[category].count, kUnitTableSize);
        for (int i = 0; i < kept; ++i) {
            const DWORD index = spans[category].start + static_cast<DWORD>(i);
            table->entries[i].name = db.GetUnitName(index);
            table->entries[i].factor = db.GetFactor(index);
        }
        table->count = kept;
    }
    db.SeekFirst();
}

double ReadDecimal(LPCWSTR text) { return text ? std::wcstod(text, nullptr) : 0.0; }

bool ReadFactor(LPCWSTR text, double& factor) {
    // What the unit editor takes as a factor: one finite number, above 0.
    double value = 0;
    if (!ReadWholeNumber(text, value) || !(value > 0)) return false;
    factor = value;
    return true;
}

double ConvertByFactor(double value, LPCWSTR fromFactor, LPCWSTR toFactor) {
    double from = 0, to = 0;
    if (!ReadFactor(fromFactor, from) || !ReadFactor(toFactor, to)) return std::nan("");
    return value * from / to;
}

double WithoutRoundingNoise(double value, double largestTerm) {
    if (!std::isfinite(value)) return value;
    // What the arithmetic holds of a result: its largest term to within a couple of units in its
    // last binary place. Less than that is nothing (also -0); a shorter decimal within it is the
    // value itself (273.15 for 273.15000000000003, 0.01 for 0.010000000000047748).
    const double largest = std::max(std::abs(largestTerm), std::abs(value));
    const double noise = 2 * (largest - std::nextafter(largest, 0.0));
    if (std::abs(value) <= noise) return 0.0;
    char text[32];
    for (int digits = 1; digits <= 15; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        const double decimal = std::strtod(text, nullptr);
        if (std::abs(decimal - value) <= noise) return decimal;
    }
    return value;
}

namespace {

// A sum of the formulas without what is only the rounding of its terms: where the terms nearly
// cancel (-273.15 + 273.15000000000003) the rounding would show as digits of their own. Products
// keep every figure's digits to the last one or two binary places, so no rounding shows in them.
double Sum(double a, double b) { return WithoutRoundingNoise(a + b, std::max(std::abs(a), std::abs(b))); }

} // namespace

double TemperatureToKelvin(int unit, double v) {
    switch (unit) {
    case 0: return Sum(v, 273.15);
    case 1: return Sum(Sum(v, -32) * kFiveNinths, 273.15);
    case 2: return v * kFiveNinths;
    case 3: return Sum(v * 1.25, 273.15);
    default: return v;
    }
}

double KelvinToTemperature(int unit, double k) {
    switch (unit) {
    case 0: return Sum(k, -273.15);
    case 1: return Sum(Sum(k, -273.15) * 1.8, 32);
    case 2: return k * 1.8;
    case 3: return Sum(k, -273.15) * 0.8;
    default: return k;
    }
}

bool ConvertTemperature(int fromUnit, int toUnit, double value, double& result) {
    double kelvin = TemperatureToKelvin(fromUnit, value);
    if (kelvin < 0) return false;
    result = KelvinToTemperature(toUnit, kelvin);
    return true;
}

CString FormatResult(double value) {
    CString text;
    text.Format(L"%.15g", value);
    return text;
}

CString FormatResultWithin(double value, int maxChars) {
    CString text = FormatResult(value);
    // Fewer significant digits, one at a time, until it fits: the exponent and the sign stay,
    // and the value is rounded rather than cut.
    for (int digits = 14; text.GetLength() > maxChars && digits >= 1; --digits) text.Format(L"%.*g", digits, value);
    return text;
}
