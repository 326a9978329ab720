#include "tools/UnitTables.h"

#include "core/CommonHelpers.h"
#include "platform/base/CodePage.h"
#include "platform/framework/WaitCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

// A figure of the temperature formulas, worked in the wider precision, with a bound on how far the
// rounding of the typed value, of the constants and of each step may have moved it from the exact
// figure. Where terms nearly cancel (-459.67 °F is -273.15 K + 273.15 K) that rounding is all that
// is left, and it must not show as digits of its own.
struct HeldFigure {
    long double value = 0;
    long double error = 0;
};

long double UnitInLastPlace(long double x) {
    x = std::fabs(x);
    return std::nextafter(x, HUGE_VALL) - x;
}

HeldFigure Held(long double value) { return {value, UnitInLastPlace(value) / 2}; }

HeldFigure Plus(HeldFigure a, long double constant) {
    const long double sum = a.value + constant;
    return {sum, a.error + UnitInLastPlace(constant) / 2 + UnitInLastPlace(sum) / 2};
}

HeldFigure Times(HeldFigure a, long double factor) {
    const long double product = a.value * factor;
    return {product, a.error * std::fabs(factor) + UnitInLastPlace(product)};
}

constexpr long double kZeroCelsius = 273.15L;

HeldFigure ToKelvin(int unit, HeldFigure v) {
    switch (unit) {
    case 0: return Plus(v, kZeroCelsius);
    case 1: return Plus(Times(Plus(v, -32), 5.0L / 9.0L), kZeroCelsius);
    case 2: return Times(v, 5.0L / 9.0L);
    case 3: return Plus(Times(v, 1.25L), kZeroCelsius);
    default: return v;
    }
}

HeldFigure FromKelvin(int unit, HeldFigure k) {
    switch (unit) {
    case 0: return Plus(k, -kZeroCelsius);
    case 1: return Plus(Times(Plus(k, -kZeroCelsius), 1.8L), 32);
    case 2: return Times(k, 1.8L);
    case 3: return Times(Plus(k, -kZeroCelsius), 0.8L);
    default: return k;
    }
}

// A figure as a result shows it: the digits (at most fifteen) that every figure within error of
// value rounds to alike, so that no digit is only the arithmetic's rounding; 0 within error of 0.
double ShownFigure(long double value, long double error) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    if (std::fabs(value) <= error) return 0.0;
    // The most significant digits (up to the fifteen a result shows) that every figure the
    // rounding allows rounds to alike: the exact figure's own digits, none of the rounding's.
    char low[48], high[48];
    int digits = 15;
    for (; digits > 1; --digits) {
        std::snprintf(low, sizeof low, "%.*Le", digits - 1, value - error);
        std::snprintf(high, sizeof high, "%.*Le", digits - 1, value + error);
        if (std::strcmp(low, high) == 0) break;
    }
    char shown[48];
    std::snprintf(shown, sizeof shown, "%.*Le", digits - 1, value);
    return std::strtod(shown, nullptr);
}

} // namespace

bool ConvertTemperature(int fromUnit, int toUnit, long double value, double& result) {
    HeldFigure kelvin = ToKelvin(fromUnit, Held(value));
    if (kelvin.value < -kelvin.error) return false;
    // Absolute zero within what the arithmetic holds is absolute zero.
    if (kelvin.value < kelvin.error) kelvin.value = 0;
    const HeldFigure figure = FromKelvin(toUnit, kelvin);
    result = ShownFigure(figure.value, figure.error);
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
