#pragma once
// The Currencies page's arithmetic and texts, apart from its windows: the conversion between
// two rates, the totals' and fields' number texts, the rate server's reply, the last-update
// date, and where every control of the page goes for each screen shape.

#include "core/ExactDecimal.h"
#include "core/NumberForms.h"
#include "core/ShippedDefaults.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <map>
#include <vector>

// At most this many amount lines; three of them are on screen at a time.
inline constexpr int kMaxCurrencyLines = 10;
// Selected currencies when the registry holds none: columns 1, 2 and 3 (US dollar, euro and
// pound sterling at their places in the shipped list).
inline constexpr DWORD kDefaultCurrencyIndex[3] = {shipped::kCurrency[0], shipped::kCurrency[1],
                                                   shipped::kCurrency[2]};
// The values under Jorvana\currencies that keep the three columns' currencies (store positions).
inline constexpr LPCWSTR kCurrencyColumnValues[3] = {L"curp", L"curp2", L"curp3"};

// The value of an amount of one currency in another: amount x rate(from) / rate(to). False when
// either rate is not a positive number (ReadRate gives 0 for an unusable one) or the result is not
// finite: the field stays empty.
bool ConvertAmount(double amount, double rateFrom, double rateTo, double& result);
// A rate as the store may hold it: the whole text, as wcstod reads it, is one decimal number
// (digits with an optional fraction and an optional exponent; blanks around it and a leading "+"
// allowed; no hexadecimal, inf or nan) whose value lies from kMinRate to kMaxRate. Anything else
// (nonsense, 0, a negative, 1e308, a number followed by other text) would show as blank, "-0" or a
// nonsense amount in every converted line. The value goes to rate.
inline constexpr double kMinRate = 1e-9;
inline constexpr double kMaxRate = 1e9;
bool ReadValidRate(const CString& text, double& rate);
bool IsValidRate(const CString& text);
// The text a valid rate is stored as: the shortest text that reads back as the same number (at
// most 24 characters, so that every reader holds it whole); empty for a text that is no valid rate.
CString StoredRateText(const CString& text);
// The rate's value, or 0 (no conversion, the fields stay empty) for a text that is no valid rate.
double ReadRate(const CString& text);
// A column's total is the sum of the figures its lines hold, added exactly in decimal: figures
// written as the number reader writes them (a typed amount's plain text, as typed; a converted
// amount as its FigureText). A text that is no such number (the empty text) counts 0.
ExactDecimal SumOfFigures(const std::vector<CString>& figures);
// The texts a total can be shown as, the truest first: RoundedForms with two decimals, each
// rounded once from the exact sum, a half away from zero ("9.92" of 9.915, "1234.56" of
// 1234.5649999904729; rounded to one decimal and to whole units; then mantissa forms such as
// "3.725e9").
std::vector<CString> TotalForms(const ExactDecimal& sum);
// The total as its cell can show it (fits says whether a text does): the first of TotalForms that
// fits, in the program's language, else "Too large".
CString FormatTotalToFit(const ExactDecimal& sum, const std::function<bool(const CString&)>& fits);
// A converted amount as its field can show it: the first of RoundedForms with eight decimals and
// kFewestShownDigits significant digits at least ("3.42e-12" rather than "0.00000000") that fits,
// in the program's language. A field holds numbers only: where none fits, the shortest
// (the field scrolls to show the rest); empty for a value that is no number.
CString FormatConvertedToFit(double value, const std::function<bool(const CString&)>& fits);
// Pixels a total keeps free at each side of its cell: the column line over the outer pixel and
// two clear pixels beside it.
inline constexpr int kTotalMargin = 3;

// One record of a currency rate reply: "code_rate#".
struct CurrencyFeedRecord {
    CString code;
    CString rate;
};
// The records of a reply, in order. Text between a "#" and the next "_" is the next code (so a
// line break before a code stays part of it, and a record without "_" is dropped); a last record
// without its "#" is dropped.
std::vector<CurrencyFeedRecord> ParseCurrencyFeedReply(const CString& reply);

// The date of a store time stamp as "day/month/year" without leading zeros, the time taken as
// it stands (no conversion to local time).
CString FormatUpdateDate(const FILETIME& stamp);
// True when the stamp means the rates were never updated: zero, before 1900, or a year later
// than the current one.
bool IsNeverUpdated(const FILETIME& stamp, int currentYear);
// True when the last-update label uses the long word: a work area taller than wide, or more
// than 244 pixels available under the tabs.
bool UsesLongUpdateWord(int workWidth, int workHeight, int available);

// Screen shapes of the page, tested in this order: square (a square screen other than
// 320 x 320), tall (taller than wide, or more than 244 pixels available), low.
enum class CurrencyShape { Tall, Low, Square };
CurrencyShape ChooseCurrencyShape(bool squareNot320, int workWidth, int workHeight, int available);

// Where one control goes: its position, and its size unless only moved.
struct CurrencyPlace {
    int x = 0, y = 0, cx = 0, cy = 0;
    bool moveOnly = false;
};
// The rate frame bitmap's own size, at which the tall shape draws it.
inline constexpr int kRateFrameWidth = 114;
inline constexpr int kRateFrameHeight = 23;
// The places of every fixed control (by control ID) for a shape. comboWidth is the width of
// the cross-rate list once placed (it is placed first and has a fixed width per shape);
// settingChange marks the pass a settings change runs, which puts two controls 1 or 2 pixels
// further left.
std::map<int, CurrencyPlace> ComputeCurrencyLayout(CurrencyShape shape, int workWidth, int comboWidth,
                                                   bool settingChange);
// The width the layout gives the cross-rate list for a shape.
int CurrencyRateComboWidth(CurrencyShape shape);
// The field of column 0, 1 or 2 in row 0, 1 or 2 of the line window.
CurrencyPlace CurrencyFieldPlace(int workWidth, int column, int row);
