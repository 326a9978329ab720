/*
 * Holds the Currencies page's logic that needs no window: converting an amount between two rates,
 * checking and normalising rate texts, exact decimal column sums and the number texts that fit a
 * cell, splitting the rate server's "code_rate#" reply, the last-update date, and the pixel place
 * of every control for each screen shape. IsValidRate, StoredRateText and ReadRate all go through
 * ReadValidRate, and ReadRate's 0 for a bad text is what makes ConvertAmount refuse.
 * ChooseCurrencyShape's shape feeds both CurrencyRateComboWidth and ComputeCurrencyLayout, whose
 * cw offsets assume the combo got that width.
 */
#include "currency/CurrencyLogic.h"

#include "core/CommonHelpers.h"
#include "core/HttpExchange.h"
#include "core/TypedNumbers.h"
#include "platform/system/DeviceTime.h"
#include "resources/resource.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

// Multiplies, then divides: 100 from a currency of rate 2 to one of rate 0.5 gives 100 × 2 / 0.5 =
// 400. The negated comparisons also turn away NaN rates, since NaN > 0 is false.
bool ConvertAmount(double amount, double rateFrom, double rateTo, double& result) {
    // A rate that is no positive number (ReadRate's 0 for an unusable one) converts nothing: an
    // amount would otherwise show as 0, "-0" or a sign the currencies cannot have.
    if (!(rateFrom > 0) || !(rateTo > 0)) {
        result = 0;
        return false;
    }
    result = amount * rateFrom / rateTo;
    // result is written even when false comes back (an amount near the double limit times a large
    // rate can reach infinity), so callers must go by the return value.
    return std::isfinite(result);
}

// Trace: " +1.5e3 " trims to "+1.5e3", start skips the "+", "1" is a digit, every later character
// is in the allowed set, and 1500 lies in range, so rate becomes 1500. "-2" fails at its first
// character and "++1" at its second. A text that passes the filter still has to be accepted by
// ReadWholeNumber.
bool ReadValidRate(const CString& text, double& rate) {
    // Blanks around the number and a leading "+" are read by wcstod as by every other reader.
    CString trimmed = text;
    trimmed.Trim();
    const std::wstring& t = trimmed.Str();
    // Only one leading "+" is skipped; any later sign can only belong to an exponent.
    const size_t start = !t.empty() && t[0] == L'+' ? 1 : 0;
    // Digits, a point and an exponent only, starting with a digit or the point: no other sign,
    // hexadecimal, "inf" or "nan" reaches the number reader.
    if (start >= t.size() || (t[start] != L'.' && (t[start] < L'0' || t[start] > L'9')) ||
        t.find_first_not_of(L"0123456789.eE+-", start) != std::wstring::npos)
        return false;
    double value = 0;
    // A value of 0, or anything outside kMinRate to kMaxRate, fails here; rate is left untouched
    // on every failure.
    if (!ReadWholeNumber(t.c_str(), value) || value < kMinRate || value > kMaxRate) return false;
    rate = value;
    return true;
}

bool IsValidRate(const CString& text) {
    double rate = 0;
    return ReadValidRate(text, rate);
}

// Normalises through the parsed value, so two spellings of one rate give the text of one double;
// an invalid text comes back empty, not as it was.
CString StoredRateText(const CString& text) {
    double rate = 0;
    return ReadValidRate(text, rate) ? ShortestText(rate) : CString();
}

double ReadRate(const CString& text) {
    double rate = 0;
    return ReadValidRate(text, rate) ? rate : 0.0;
}

// Each figure is read on its own; one that Read rejects is skipped, so {"1.5", "", "abc", "2.25"}
// sums to 3.75, and an empty list returns the default-constructed sum.
ExactDecimal SumOfFigures(const std::vector<CString>& figures) {
    ExactDecimal sum;
    for (const CString& figure : figures) {
        ExactDecimal amount;
        if (amount.Read(figure)) sum += amount;
    }
    return sum;
}

std::vector<CString> TotalForms(const ExactDecimal& sum) { return RoundedForms(sum, 2); }

CString FormatTotalToFit(const ExactDecimal& sum, const std::function<bool(const CString&)>& fits) {
    return FirstFormThatFits(TotalForms(sum), fits);
}

// Each form is tested in its language form, the form that is actually shown; when none fits, the
// last form is shown, and with no forms at all the text is empty.
CString FormatConvertedToFit(double value, const std::function<bool(const CString&)>& fits) {
    const std::vector<CString> forms = RoundedForms(value, 8, kFewestShownDigits);
    if (forms.empty()) return CString();
    const auto fitting = std::find_if(forms.begin(), forms.end(),
                                      [&](const CString& form) { return fits(LanguageNumberText(form)); });
    return LanguageNumberText(fitting != forms.end() ? *fitting : forms.back());
}

// Trace of "USD_1#\r\nEUR_0.9#GB": the first record is USD with "1"; the second code "\r\nEUR"
// trims to "EUR" with "0.9"; "GB" has no "_" and ends the loop. The rate text is kept as sent, not
// checked here.
std::vector<CurrencyFeedRecord> ParseCurrencyFeedReply(const CString& reply) {
    std::vector<CurrencyFeedRecord> records;
    CString rest = reply;
    for (;;) {
        const int p = rest.Find(L'_');
        if (p < 0) break;
        CurrencyFeedRecord record;
        record.code = rest.Left(p);
        // A record that lost its "_" ends at its "#": the code starts after it, so the next
        // good record keeps its rate.
        const int broken = record.code.ReverseFind(L'#');
        // Example: "USD1#EUR_0.9#" finds its "_" after "USD1#EUR"; cutting after the last "#"
        // leaves code "EUR" with rate "0.9", and the damaged USD record is lost.
        if (broken >= 0) record.code = record.code.Mid(broken + 1);
        // A server that ends its records with line breaks (CR LF or LF) still names its codes:
        // no code holds a line end, so it is no part of the next code.
        record.code.Trim(kReplyLineEnds);
        rest = rest.Mid(p + 1);
        const int q = rest.Find(L'#');
        // "EUR_0.9" with no closing "#" is dropped; a record with an empty code such as "_5#" is
        // still kept.
        if (q < 0) break; // an unfinished last record
        record.rate = rest.Left(q);
        rest = rest.Mid(q + 1);
        records.push_back(record);
    }
    return records;
}

CString FormatUpdateDate(const FILETIME& stamp) {
    SYSTEMTIME time{};
    CString text;
    // A stamp the system cannot convert gives an empty text.
    if (!::FileTimeToSystemTime(&stamp, &time)) return text;
    // wDay 7 and wMonth 1 print as "7/1/" and then the year, with no padding.
    text.Format(L"%d/%d/%d", static_cast<int>(time.wDay), static_cast<int>(time.wMonth),
                static_cast<int>(time.wYear));
    return text;
}

bool IsNeverUpdated(const FILETIME& stamp, int currentYear) {
    // A zero FILETIME would convert to 1601 and fail the year test anyway; this check spares the
    // conversion.
    if (stamp.dwLowDateTime == 0 && stamp.dwHighDateTime == 0) return true;
    SYSTEMTIME time{};
    if (!::FileTimeToSystemTime(&stamp, &time)) return true;
    // A stamp whose year is later than the current one counts as never updated, and so does a
    // stamp from before 1900.
    return time.wYear < 1900 || time.wYear > currentYear;
}

// Same test as the Tall branch of ChooseCurrencyShape, without the square check: 240 × 320 gives
// true, 320 × 240 with 214 available gives false.
bool UsesLongUpdateWord(int workWidth, int workHeight, int available) {
    return workWidth < workHeight || available > 244;
}

CurrencyShape ChooseCurrencyShape(bool squareNot320, int workWidth, int workHeight, int available) {
    // Square wins first, so a square screen with more than 244 pixels available is still Square.
    if (squareNot320) return CurrencyShape::Square;
    if (workWidth < workHeight || available > 244) return CurrencyShape::Tall;
    return CurrencyShape::Low;
}

int CurrencyRateComboWidth(CurrencyShape shape) {
    switch (shape) {
    case CurrencyShape::Tall: return 70;
    case CurrencyShape::Low: return 60;
    // Square lands here; the three widths match the RATE_BASE widths that ComputeCurrencyLayout
    // gives each shape.
    default: return 50;
    }
}

// Rows are 21 pixels apart below the 21-pixel header, each 20 high. W = 240 gives column 0 x 0 cx
// 80, column 1 x 81 cx 80, column 2 x 161 cx 78; any column other than 0 or 1 takes the third
// place.
CurrencyPlace CurrencyFieldPlace(int W, int column, int row) {
    CurrencyPlace place;
    place.y = 21 + 21 * row;
    place.cy = 20;
    switch (column) {
    case 0: place.x = 0; place.cx = W / 3; break;
    case 1: place.x = W / 3 + 1; place.cx = W / 3; break;
    default: place.x = (2 * W) / 3 + 1; place.cx = W / 3 - 2; break;
    }
    return place;
}

namespace {

CurrencyPlace At(int x, int y, int cx, int cy) { return CurrencyPlace{x, y, cx, cy, false}; }
// cx and cy stay 0 with moveOnly set, so the control keeps its own size.
CurrencyPlace MovedTo(int x, int y) { return CurrencyPlace{x, y, 0, 0, true}; }

} // namespace

// Every shape fills the same set of IDs; only EQUALS is move-only (Tall and Low). Example: Low at
// W = 320 with cw 60 gives third 106, PAIR2 at x 107 cx 105, PAIR3 at x 214 cx 103, RATE2 at x
// 209.
std::map<int, CurrencyPlace> ComputeCurrencyLayout(CurrencyShape shape, int W, int cw, bool settingChange) {
    std::map<int, CurrencyPlace> p;
    const bool tall = shape == CurrencyShape::Tall;
    const int third = W / 3;
    const int twoThirds = (2 * W) / 3;

    // The column skeleton.
    p[IDC_CUR_PAIR1] = At(0, 0, third, 20);
    p[IDC_CUR_PAIR2] = At(third + 1, 0, third - 1, 20);
    p[IDC_CUR_PAIR3] = At(twoThirds + 1, 0, tall ? third - 1 : third - 3, 20);
    p[IDC_CUR_RULE_TOP] = At(0, 20, W, 1);
    // With totalsY + 20, the skeleton ends at 142 for Tall and 122 otherwise, the heights OnPaint
    // fills with the panel colour.
    const int buttonsY = tall ? 105 : 84;
    // The add and back buttons share the middle column: W = 240 gives two 39-pixel buttons at x 81
    // and x 121.
    p[IDC_CUR_ADD_LINE] = At(third + 1, buttonsY, W / 6 - 1, 17);
    p[IDC_CUR_BACK_LINE] = At(third + W / 6 + 1, buttonsY, W / 6 - 1, 17);
    const int totalsY = tall ? 122 : 102;
    p[IDC_CUR_RULE_TOTALS_TOP] = At(0, totalsY, W, 1);
    p[IDC_CUR_TOTAL1] = At(0, totalsY, third, 20);
    p[IDC_CUR_TOTAL2] = At(third, totalsY, third, 20);
    p[IDC_CUR_TOTAL3] = At(twoThirds, totalsY, third - 2, 20);
    p[IDC_CUR_RULE_TOTALS_BOTTOM] = At(0, totalsY + 20, W, 1);
    // Both separators run from the top to the bottom rule of the totals.
    p[IDC_CUR_SEPARATOR1] = At(third, 0, 1, totalsY + 20);
    p[IDC_CUR_SEPARATOR2] = At(twoThirds, 0, 1, totalsY + 20);

    // The cross-rate band.
    switch (shape) {
    case CurrencyShape::Tall:
        p[IDC_CUR_RATE_BASE] = At(5, 162, 70, 20);
        p[IDC_CUR_EQUALS] = MovedTo(cw + 10, 165);
        p[IDC_CUR_RATE1] = At(cw + 34, 153, 107, 16);
        p[IDC_CUR_RATE2] = At(cw + 34, 178, 107, 16);
        p[IDC_CUR_CODE1] = At(2 * (cw + 38), 156, 70, 20);
        p[IDC_CUR_CODE2] = At(2 * (cw + 38), 180, 70, 20);
        break;
    case CurrencyShape::Low:
        p[IDC_CUR_RATE_BASE] = At(5, 124, 60, 18);
        p[IDC_CUR_EQUALS] = MovedTo(cw + 10, 128);
        p[IDC_CUR_RATE1] = At(cw + 34, 127, W / 4 - 2, 13);
        p[IDC_CUR_RATE2] = At(2 * cw + 89, 127, 84, 13);
        p[IDC_CUR_CODE1] = At(2 * cw + 61, 127, 22, 18);
        p[IDC_CUR_CODE2] = At(3 * cw + 116, 127, 22, 18);
        break;
    case CurrencyShape::Square:
        p[IDC_CUR_RATE_BASE] = At(5, 124, 50, 18);
        p[IDC_CUR_EQUALS] = At(cw + 10, 128, 8, 18);
        p[IDC_CUR_RATE1] = At(cw + 25, 128, W / 5 + 6, 13);
        // A settings-change pass puts RATE2 one pixel further left.
        p[IDC_CUR_RATE2] = At(cw + W / 5 + (settingChange ? 65 : 66), 128, W / 5 + 6, 13);
        p[IDC_CUR_CODE1] = At(cw + W / 5 + 38, 127, 21, 18);
        p[IDC_CUR_CODE2] = At(cw + (2 * W) / 5 + 73, 127, 21, 18);
        break;
    }
    // The rate frames lie where the page draws them, round the values (the frame pictures' own
    // places, W/4 and 86 wide from x cw + 30 and 2cw + 70, run across the codes and the values).
    switch (shape) {
    case CurrencyShape::Tall:
        // Only Tall draws the frames at the bitmap's own size; Low and Square stretch them to the
        // places below.
        p[IDC_CUR_FRAME1] = At(cw + 30, 149, kRateFrameWidth, kRateFrameHeight);
        p[IDC_CUR_FRAME2] = At(cw + 30, 174, kRateFrameWidth, kRateFrameHeight);
        break;
    case CurrencyShape::Low:
        p[IDC_CUR_FRAME1] = At(cw + 30, 123, 89, 20);
        p[IDC_CUR_FRAME2] = At(2 * cw + 85, 123, 89, 20);
        break;
    case CurrencyShape::Square:
        p[IDC_CUR_FRAME1] = At(cw + 23, 123, W / 5 + 14, 20);
        p[IDC_CUR_FRAME2] = At(cw + 111, 123, W / 5 + 9, 20);
        break;
    }

    // The bottom band.
    switch (shape) {
    case CurrencyShape::Tall:
        p[IDC_CUR_BAND] = At(0, 205, W, 30);
        p[IDC_CUR_RULE_BAND_TOP] = At(0, 205, W, 1);
        p[IDC_CUR_RULE_BAND_BOTTOM] = At(0, 235, W, 1);
        p[IDC_CUR_UPDATE_ALL] = At(5, 210, 80, 20);
        // A settings-change pass puts CLEAR_ALL two pixels further left.
        p[IDC_CUR_CLEAR_ALL] = At(W - (settingChange ? 87 : 85), 210, 80, 20);
        p[IDC_CUR_LAST_UPDATE] = At(W / 2 - 35, 208, 70, 25);
        break;
    case CurrencyShape::Low:
        p[IDC_CUR_BAND] = At(0, 144, W, 22);
        p[IDC_CUR_RULE_BAND_TOP] = At(0, 144, W, 1);
        p[IDC_CUR_RULE_BAND_BOTTOM] = At(0, 166, W, 1);
        p[IDC_CUR_UPDATE_ALL] = At(W - 174, 146, 80, 18);
        p[IDC_CUR_CLEAR_ALL] = At(W - 87, 146, 80, 18);
        p[IDC_CUR_LAST_UPDATE] = At(3, 147, 140, 21);
        break;
    case CurrencyShape::Square:
        p[IDC_CUR_BAND] = At(0, 145, W, 21);
        p[IDC_CUR_RULE_BAND_TOP] = At(0, 145, W, 1);
        p[IDC_CUR_RULE_BAND_BOTTOM] = At(0, 166, W, 1);
        p[IDC_CUR_UPDATE_ALL] = At(1, 146, 72, 20);
        p[IDC_CUR_CLEAR_ALL] = At(W - 73, 146, 72, 20);
        p[IDC_CUR_LAST_UPDATE] = At(W / 2 - 45, 149, 90, 25);
        break;
    }
    return p;
}
