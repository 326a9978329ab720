#include "tools/UnitTables.h"

#include "core/CommonHelpers.h"
#include "core/ExactDecimal.h"
#include "platform/base/CodePage.h"
#include "platform/framework/WaitCursor.h"
#include "resources/resource.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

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

namespace {

// A result not 0 yet below the smallest a double holds whole (where it keeps fewer digits, or none):
// the smallest number above 0, with the result's sign, which tells it (IsBelowHeldWhole).
double BelowHeldWhole(bool negative) {
    return std::copysign(std::numeric_limits<double>::denorm_min(), negative ? -1.0 : 1.0);
}

// A result as a double holds it: infinite beyond the largest, BelowHeldWhole below the smallest.
double HeldResult(long double exact) {
    const double result = static_cast<double>(exact);
    return exact != 0 && std::fabs(result) < DBL_MIN ? BelowHeldWhole(exact < 0) : result;
}

} // namespace

bool IsBelowHeldWhole(double result) { return result != 0 && std::fabs(result) < DBL_MIN; }

double ConvertByFactor(double value, LPCWSTR fromFactor, LPCWSTR toFactor) {
    double from = 0, to = 0;
    if (!ReadFactor(fromFactor, from) || !ReadFactor(toFactor, to)) return std::nan("");
    // Worked in the wider range, so that a tiny value times a tiny factor keeps its digits on the
    // way to a result a double holds.
    return HeldResult(static_cast<long double>(value) * from / to);
}

namespace {

// A number in plain form ("-12.5e-3", as the typed-number reader gives it, or a constant below)
// held exactly; 0 for any other text. The temperature formulas only add and multiply decimal
// constants, so every figure stays exact up to the one division that gives a result.
ExactDecimal ReadExact(LPCWSTR text) {
    ExactDecimal d;
    if (!d.Read(CString(text ? text : L""))) return ExactDecimal();
    return d;
}

// figure / divisor (a small whole number) rounded to the fifteen significant digits a result shows,
// half away from 0, then held as a double: every digit shown is the exact figure's own.
double RoundedQuotient(const ExactDecimal& figure, int divisor) {
    if (figure.IsZero()) return 0.0;
    const CString text = figure.DividedBy(divisor, 16).Scientific(14);
    const double result = std::wcstod(text, nullptr); // infinite beyond the largest a double holds
    return std::fabs(result) < DBL_MIN ? BelowHeldWhole(figure.IsNegative()) : result;
}

// Each unit's temperature as nine times its Kelvin figure, times a factor plus an offset: with
// nine kelvins every constant of the formulas is a finite decimal (5/9 of a degree Fahrenheit is
// five of them). °C 9v + 2458.35, °F 5v + 2298.35, °R 5v, °Ré 11.25v + 2458.35, K 9v.
struct TemperatureStep {
    LPCWSTR times, plus;
};
constexpr TemperatureStep kToNineKelvin[kTemperatureUnitCount] = {
    {L"9", L"2458.35"}, {L"5", L"2298.35"}, {L"5", L"0"}, {L"11.25", L"2458.35"}, {L"9", L"0"}};
// And back: (nine kelvins × factor + offset) / divisor. °C (N - 2458.35) / 9, °F (N - 2298.35) / 5,
// °R N / 5, °Ré (0.8N - 1966.68) / 9, K N / 9.
struct TemperatureBack {
    TemperatureStep step;
    int divisor;
};
constexpr TemperatureBack kFromNineKelvin[kTemperatureUnitCount] = {
    {{L"1", L"-2458.35"}, 9}, {{L"1", L"-2298.35"}, 5}, {{L"1", L"0"}, 5}, {{L"0.8", L"-1966.68"}, 9}, {{L"1", L"0"}, 9}};

ExactDecimal Step(ExactDecimal figure, const TemperatureStep& step) {
    figure *= ReadExact(step.times);
    figure += ReadExact(step.plus);
    return figure;
}

} // namespace

bool ConvertTemperature(int fromUnit, int toUnit, LPCWSTR typed, double& result) {
    if (fromUnit < 0 || toUnit < 0 || fromUnit >= kTemperatureUnitCount || toUnit >= kTemperatureUnitCount) return false;
    const ExactDecimal nineKelvin = Step(ReadExact(typed), kToNineKelvin[fromUnit]);
    if (nineKelvin.IsNegative()) return false;
    const TemperatureBack& back = kFromNineKelvin[toUnit];
    result = RoundedQuotient(Step(nineKelvin, back.step), back.divisor);
    return true;
}

CString FormatResult(double value) {
    CString text;
    if (IsBelowHeldWhole(value)) text.LoadString(IDS_RESULT_TOO_SMALL);
    else text.Format(L"%.15g", value);
    return text;
}

CString FormatResultWithin(double value, int maxChars) {
    CString text = FormatResult(value);
    if (IsBelowHeldWhole(value)) return text;
    // Fewer significant digits, one at a time, until it fits: the exponent and the sign stay,
    // and the value is rounded rather than cut.
    for (int digits = 14; text.GetLength() > maxChars && digits >= 1; --digits) text.Format(L"%.*g", digits, value);
    return text;
}
