#pragma once
// A civil time (core/DstMath.h: a wall clock's reading counted in seconds, no zone) as the fields
// of a SYSTEMTIME, header-only so that the program and the Today plug-in read one the same way.

#include "core/DstMath.h"
#include "platform/base/WinTypes.h"

// The fields of the civil time, the weekday included (Sunday 0), milliseconds 0; false (time left
// as it was) for a year a SYSTEMTIME cannot hold (before 1601 or after 30827).
inline bool CivilToSystemTime(long long civil, SYSTEMTIME& time) {
    const dstmath::Fields f = dstmath::FieldsOf(civil);
    if (f.year < 1601 || f.year > 30827) return false;
    time = SYSTEMTIME{};
    time.wYear = static_cast<WORD>(f.year);
    time.wMonth = static_cast<WORD>(f.month);
    time.wDay = static_cast<WORD>(f.day);
    time.wHour = static_cast<WORD>(f.hour);
    time.wMinute = static_cast<WORD>(f.minute);
    time.wSecond = static_cast<WORD>(f.second);
    time.wDayOfWeek = static_cast<WORD>(dstmath::WeekdayOfDays(dstmath::FloorDiv(civil, 86400)));
    return true;
}
