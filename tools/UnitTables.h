#pragma once
// The unit converter's data and arithmetic, apart from its window: the six unit tables read
// from the converters store, the five fixed temperature units, and the two ways of converting
// (by factor through the category's base unit, by formula through Kelvin).

#include "core/ConvertersDb.h"
#include "platform/base/CString.h"

// The categories of the converter's combo, which are also the store's category keys.
constexpr int kTemperatureCategory = 4;
constexpr int kUnitCategoryCount = 7;
// Units a category may hold; the loader reads no more and the editor adds no more.
constexpr int kUnitTableSize = 150;
constexpr int kTemperatureUnitCount = 5;

struct UnitEntry {
    CString name;
    CString factor; // the size of one unit in the category's base unit, as decimal text
};

struct UnitTable {
    UnitEntry entries[kUnitTableSize];
    int count = 0;
};

// One table per category 0, 1, 2, 3, 5, 6, shared by every converter.
extern UnitTable UnitTables[6];

// The table of a category, or null for the temperatures and for anything out of range.
UnitTable* UnitTableOfCategory(int category);

// Where a category's units lie in the store's category order: the index of its first unit and
// how many follow it.
struct UnitCategorySpan {
    DWORD start = 0;
    int count = 0;
};
// The spans of the categories "0" to "6", temperatures included. A record whose key is no
// category (a damaged one: "", "-1", "10") belongs to none and is stepped over, so the units
// around it keep their categories. An empty category starts where the one before it ends.
void FindUnitCategories(CConvertersDb& db, UnitCategorySpan spans[kUnitCategoryCount]);

// Walks the store in category order and fills the six tables. A category holding more than
// kUnitTableSize units keeps its first kUnitTableSize; the temperature records are counted and
// stepped over.
void LoadUnitTables(CConvertersDb& db);

// "°C - Degree Celsius", "°F - Degree Fahrenheit", "Degree Rankine", "Degree Reaumur",
// "K - Kelvin": built from Windows-1252 text when the program starts.
extern const CString TemperatureUnitNames[kTemperatureUnitCount];

// A stored factor as a number: true only for a positive number written whole (spaces around it
// allowed, ReadWholeNumber), as the unit editor stores one. Anything else is a damaged unit.
bool ReadFactor(LPCWSTR text, double& factor);
// value × factor(from) / factor(to), multiplied first, in the wider range. NaN when either factor
// is damaged (ReadFactor): such a unit converts to nothing rather than to 0 or an endless figure.
// Infinite beyond the largest number a double holds; below the smallest it holds whole, see
// IsBelowHeldWhole.
double ConvertByFactor(double value, LPCWSTR fromFactor, LPCWSTR toFactor);
// A temperature typed in one unit (index as in TemperatureUnitNames; typed in the plain form of
// TypedNumber) in another, by the formulas through Kelvin worked exactly in decimal, and rounded
// once to the fifteen significant digits a result shows: -459.67 °F is -273.15 °C, 491.67 °R is 0 °C,
// a value in its own unit is itself, 1e-19 °C is 8e-20 °Ré. False below absolute zero (result left
// alone). Beyond and below what a double holds as ConvertByFactor.
bool ConvertTemperature(int fromUnit, int toUnit, LPCWSTR typed, double& result);
// A result that is not 0 but below the smallest number a double holds whole (1e-300 nm in km): it
// has none of its digits to show, and is told as too small.
bool IsBelowHeldWhole(double result);

// A decimal text as the store writes it (a factor, a category key) as a number: the longest
// leading number, 0 when there is none.
double ReadDecimal(LPCWSTR text);

// A result as the converter writes it: 15 significant digits ("%.15g"); "Too small" for one below
// what a double holds whole.
CString FormatResult(double value);
// The same in at most maxChars characters: with as many significant digits as fit, down to one,
// so that a long result keeps its exponent ("2.286419735e+20") rather than losing its end.
CString FormatResultWithin(double value, int maxChars);
