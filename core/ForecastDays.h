#pragma once
// Which stored forecast day falls on which calendar day. A weather record holds five forecast
// days: day 0 on the record's date, day k k days later. Every view places each stored day on its
// own date, counted from today's date whatever the hour: a forecast the server dated after the
// device's today (a server whose day has already begun) shows from its first day on, the days
// before it without data; one whose days have all passed shows none. Header-only, on plain
// numbers: the program and the Today item (which shares no code with it) place the days alike.

#include "core/DstMath.h"

namespace forecastdays {

inline constexpr int kStoredDays = 5;
// What a shown day before the forecast's first says in place of its temperatures, beside the
// picture of a condition without data.
inline constexpr const wchar_t* kNoDayText = L"N/A";

// The stored day that falls on today's date: below 0 while the forecast has not begun, 5 or
// more once its days have passed.
inline long long TodayIndex(int year, int month, int day, int todayYear, int todayMonth, int todayDay) {
    return dstmath::DaysFromCivil(todayYear, todayMonth, todayDay) - dstmath::DaysFromCivil(year, month, day);
}

// The stored day shown `shown` days after today, or -1 when the forecast holds no day on that
// date.
inline int StoredDayAt(long long todayIndex, int shown) {
    const long long day = todayIndex + shown;
    return day >= 0 && day < kStoredDays ? static_cast<int>(day) : -1;
}

// True when the date `shown` days after today lies before the forecast's first day.
inline bool BeforeFirstDay(long long todayIndex, int shown) { return todayIndex + shown < 0; }

// True when one of the `count` days from today on (a view's shown days) holds one of the first
// `reached` stored days (a short forecast holds fewer than five).
inline bool ShowsAnyDay(long long todayIndex, int count, int reached = kStoredDays) {
    return todayIndex < reached && todayIndex + count > 0;
}

} // namespace forecastdays
