// The program's today for its forecasts and the placing of a record's stored days from it.

#include "weather/ForecastCalendar.h"

#include "core/CoreMessages.h"
#include "core/HomeClock.h"
#include "core/WeatherDb.h"
#include "core/WeatherReading.h"
#include "resources/resource.h"
#include "weather/ForecastText.h"

namespace {

bool Digits(const CString& text, int from, int count, int& value) {
    value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        value = value * 10 + (text[i] - L'0');
    }
    return true;
}

// A record date "DD/MM/YYYY" read into its parts; false when it has not that shape or names no
// calendar day.
bool ReadDayFirstDate(const CString& text, int& day, int& month, int& year) {
    if (text.GetLength() < 10 || text[2] != L'/' || text[5] != L'/') return false;
    if (!Digits(text, 0, 2, day) || !Digits(text, 3, 2, month) || !Digits(text, 6, 4, year)) return false;
    return month >= 1 && month <= 12 && day >= 1 && day <= dstmath::DaysInMonth(year, month) && year >= 1970;
}

} // namespace

SYSTEMTIME ForecastToday() {
    SYSTEMTIME today{};
    GetHomeLocalTime(&today);
    return today;
}

int ForecastDays::DayAt(int k) const {
    const int day = forecastdays::StoredDayAt(todayIndex, k);
    return dated && day >= 0 && day < reached ? day : -1;
}

bool ForecastDays::BeforeFirstDay(int k) const { return dated && forecastdays::BeforeFirstDay(todayIndex, k); }

bool ForecastDays::ShowsAny(int count) const {
    return dated && forecastdays::ShowsAnyDay(todayIndex, count, reached);
}

ForecastDays PlaceForecastDays(const CString& recordDate, const CString& forecastText, const SYSTEMTIME& today) {
    ForecastDays days;
    int day = 0, month = 0, year = 0;
    if (!ReadDayFirstDate(recordDate, day, month, year)) return days;
    days.dated = true;
    days.todayIndex = forecastdays::TodayIndex(year, month, day, today.wYear, today.wMonth, today.wDay);
    // A short forecast ends before the first day whose date text it does not reach.
    const std::vector<CString> fields = SplitForecastFields(forecastText);
    while (days.reached < forecastdays::kStoredDays && ForecastReachesDay(fields, days.reached)) ++days.reached;
    return days;
}

ForecastDays PlaceForecastDays(const CString& recordDate, const CString& forecastText) {
    return PlaceForecastDays(recordDate, forecastText, ForecastToday());
}

bool CityForecastShows(CWeatherDb& store, const CString& name, const CString& country, CString& refusal) {
    const bool found = store.FindByName(name) != FALSE;
    // Taken before a read, which moves the store's cursor on.
    const DWORD index = store.GetCurrentIndex();
    if (!found || !weatherreading::SameCountry(store.GetCountry(index).GetString(), country.GetString())) {
        refusal.Format(LoadCoreString(IDS_CITY_NOT_IN_WEATHER_LIST), name.GetString(), country.GetString());
        return false;
    }
    // A record without a day to show today, past or still to come (an unreadable date too), is
    // as good as none.
    if (PlaceForecastDays(store.GetUpdateDate(index), store.GetForecast(index))
            .ShowsAny(forecastdays::kStoredDays))
        return true;
    refusal.LoadString(IDS_FORECAST_OUT_OF_DATE);
    return false;
}
