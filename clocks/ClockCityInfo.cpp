/*
 * Gathers a clock city's facts from the city store and turns them into the texts shown by a
 * summary message box and by the city information dialog, then runs both. BuildClockCityFacts
 * reads the name, country, coordinates, UTC offset and parsed daylight-saving rule, judges
 * daylight saving at the city's current standard hour, and composes the summary text.
 * ShowClockCityInfo shows that summary in a Yes/No box and, only on Yes, copies the facts into a
 * CCityInfoDlg along with the date read from the clock's date text. ShowClockCityWeather opens the
 * forecast view, or shows the refusal text that CityForecastShows fills in.
 */
#include "clocks/ClockCityInfo.h"

#include "clocks/CityInfoDlg.h"
#include "clocks/DstRule.h"
#include "core/CitiesDb.h"
#include "core/RegistryKey.h"
#include "core/WeatherDb.h"
#include "platform/framework/Time.h"
#include "platform/ui/MessageBox.h"
#include "resources/resource.h"
#include "weather/ForecastCalendar.h"
#include "weather/ForecastDlg.h"

namespace {

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// "5h", "-10h", "5h30", "-3h30": the offset text with "h" before its minutes.
CString OffsetText(const CString& text, int offset) {
    // Values from -100 to 100 only get "h" appended; any other value keeps its last two characters
    // as minutes after "h", so "530" becomes "5h30" and "-330" becomes "-3h30".
    if (offset >= -100 && offset <= 100) return text + L"h";
    return text.Left(text.GetLength() - 2) + L"h" + text.Right(2);
}

} // namespace

ClockCityFacts BuildClockCityFacts(CCitiesDb& cities, DWORD cityIndex, int referenceHours, int referenceMinutes) {
    ClockCityFacts facts;
    facts.name = cities.GetName(cityIndex);
    facts.country = cities.GetCountry(cityIndex);
    facts.longitude = cities.GetLongitude(cityIndex);
    facts.latitude = cities.GetLatitude(cityIndex);
    const CString rule = cities.GetDstRule(cityIndex);
    CString offsetProperty = cities.GetUtcOffset(cityIndex);
    offsetProperty.Trim();
    // ReadLeadingInt does not skip blanks, so without the Trim above a leading space would read as
    // 0; any text after the digits is ignored.
    const int offset = ReadLeadingInt(offsetProperty);
    facts.currentOffset = offsetProperty;
    facts.standardOffset = offset;
    facts.rule = CityDstRule(cities, cityIndex);

    facts.summary = LoadText(IDS_CITY_INFO_CITY) + L": " + facts.name + L"\n" + LoadText(IDS_CITY_INFO_COUNTRY) +
                    L": " + facts.country + L"\n" + LoadText(IDS_CITY_INFO_LONG) + facts.longitude +
                    LoadText(IDS_CITY_INFO_LAT) + facts.latitude;
    CString suffix;
    // The window that matters now: for a southern-hemisphere rule in its first months this is
    // the one that opened the year before, as the clock itself applies it.
    const time_t standard = CityStandardHour(offset, referenceHours, referenceMinutes);
    // The window is looked up for the home year at the city's standard hour, not at the device's
    // time.
    const DstWindow window = GetDstWindowAt(facts.rule, HomeYearNow(), standard);
    if (!window.hasDst) {
        facts.observing = LoadText(IDS_CITY_INFO_NEVER_OBSERVING);
        facts.period = L"-";
    } else {
        // Inside the window, the offset in force is the standard offset plus the shift, and the
        // suffix reads like " + 1h (DST)", with the shift spelt as the rule's own first field when
        // that field reads as the same number.
        if (window.Contains(standard)) {
            facts.observing = LoadText(IDS_CITY_INFO_OBSERVING);
            facts.currentOffset.Format(L"%d", AddDstShift(offset, window.shift));
            suffix = L" + " + DstShiftText(rule, window.shift) + L"h (DST)";
        } else {
            facts.observing = LoadText(IDS_CITY_INFO_NOT_OBSERVING);
        }
        // A window whose start is not before its end shows "-", even though the observing text has
        // already been chosen.
        facts.period = window.start < window.end ? DstWindowDates(window) : CString(L"-");
    }
    facts.summary += L"\n" + LoadText(IDS_CITY_INFO_DAYLIGHT_SAVING) + L": " + facts.observing + L"\n" +
                     LoadText(IDS_CITY_INFO_DST_START_END) + L": " + facts.period;
    // This is built only after the suffix is known, so the offset text and the summary line carry
    // the DST part only inside the window.
    facts.offsetText = OffsetText(offsetProperty, offset) + suffix;
    facts.summary += L"\n" + LoadText(IDS_CITY_INFO_GMT) + facts.offsetText;
    return facts;
}

void ClockDateFromText(const CString& dateText, int currentYear, int& day, int& month, int& year) {
    // For "25/10/2026" the day is 25 from "25", the month is 10 from "10" and the year is 2026
    // from characters seven to ten.
    day = ReadLeadingInt(dateText.Left(2));
    month = ReadLeadingInt(dateText.Mid(3, 2));
    // With a two-digit month after the first slash, that slash is followed by 0 or 1, so a "/2" or
    // "/3" can only begin a year; without one, currentYear is used.
    if (dateText.Find(L"/2") >= 0 || dateText.Find(L"/3") >= 0)
        year = ReadLeadingInt(dateText.Mid(6, 4));
    else
        year = currentYear;
}

void ShowClockCityInfo(CWnd* page, CCitiesDb& cities, DWORD cityIndex, const CString& dateText, int referenceHours,
                       int referenceMinutes) {
    const ClockCityFacts facts = BuildClockCityFacts(cities, cityIndex, referenceHours, referenceMinutes);
    const HWND owner = page ? page->m_hWnd : nullptr;
    const CString text = facts.summary + LoadText(IDS_CITY_INFO_SUMMARY_END);
    // Any answer other than Yes returns here, and the dialog is never built.
    if (::MessageBoxW(owner, text, LoadText(IDS_CITY_INFO_CAPTION), MB_YESNO | MB_ICONINFORMATION) != IDYES) return;

    CCityInfoDlg dlg(page);
    dlg.m_name = facts.name;
    dlg.m_country = facts.country;
    dlg.m_longitude = facts.longitude;
    dlg.m_latitude = facts.latitude;
    dlg.m_observing = facts.observing;
    dlg.m_period = facts.period;
    dlg.m_offsetText = facts.offsetText;
    dlg.m_currentOffset = facts.currentOffset;
    dlg.m_standardOffset = facts.standardOffset;
    // The optional always receives a value here, so the dialog reads its sun times through the
    // rule and the standard offset rather than the current offset alone, even for a rule without
    // daylight saving.
    dlg.m_dstRule = facts.rule;
    ClockDateFromText(dateText, HomeYearNow(), dlg.m_day, dlg.m_month, dlg.m_year);
    // The result is ignored: the dialog's OK only copies texts back into the dialog object, which
    // is discarded here.
    dlg.DoModal();
}

void ShowClockCityWeather(CWnd* page, CWeatherDb& weather, const CString& cityName, const CString& country,
                          const CString& homeName) {
    const HWND owner = page ? page->m_hWnd : nullptr;
    CString refusal;
    // On refusal, the message box shows the text CityForecastShows put in refusal; no forecast
    // view is opened.
    if (!CityForecastShows(weather, cityName, country, refusal)) {
        ::MessageBoxW(owner, refusal, nullptr, MB_OK);
        return;
    }
    RunForecastView(page, cityName, homeName);
}
