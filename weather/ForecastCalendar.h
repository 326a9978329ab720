#pragma once
// The program's today for its forecasts, and where a weather record's stored days fall from it:
// one reckoning for the Weather page, the five-day view, the far-off dates check of a
// synchronisation and the clocks' and the map's check before they open the five-day view.
// Today is the home clock's date (core/HomeClock.h), the day the clocks show at home.

#include "core/ForecastDays.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWeatherDb;

// Today's date and weekday (0 Sunday) on the home clock.
SYSTEMTIME ForecastToday();

// The stored days of a weather record seen from a date.
struct ForecastDays {
    bool dated = false;       // the record's date is a calendar day
    long long todayIndex = 0; // the stored day on today's date: below 0 before the first, 5+ after the last
    int reached = 0;          // the days the forecast text holds: five, fewer when it is short

    // The stored day shown k days after today, or -1 when the record holds none on that date.
    int DayAt(int k) const;
    // True when the date k days after today lies before the forecast's first day: a shown day
    // that says it has no data.
    bool BeforeFirstDay(int k) const;
    // True when one of the count days from today shows a stored day; otherwise the record shows
    // as one without data.
    bool ShowsAny(int count) const;
};

// A record's days from today; a record date "DD/MM/YYYY" that names no calendar day (31/06,
// letters) leaves them undated, as a record without data.
ForecastDays PlaceForecastDays(const CString& recordDate, const CString& forecastText, const SYSTEMTIME& today);
// From the home clock's today.
ForecastDays PlaceForecastDays(const CString& recordDate, const CString& forecastText);

// True when the clocks and the map open the five-day view of a city of the city list; otherwise
// refusal says why not. The city's weather place is the one of its name in its country: a place
// of that name in another country is another city. A city the weather list does not hold is told
// so by its name and country (a synchronisation cannot bring it); one whose forecast has no day
// to show today is told to synchronise first.
bool CityForecastShows(CWeatherDb& store, const CString& name, const CString& country, CString& refusal);
