#pragma once
// The home clock: the wall clock the program reads as "the device's local time". Every city's
// time, the home reference zone, today's date for the forecasts and the year of the
// daylight-saving windows are taken from it.
//
// On the handheld the user kept the device's clock on home time. Here the machine's zone is
// often not the home city's (a machine kept on UTC, a traveller's desktop that follows where it
// is), so without zone synchronisation the home clock is the device's true instant (its clock in
// UTC) read in the home city's zone, by the city's rule as its clock reads it (the machine's
// tzdata where the city follows it, else its listed or edited rule). Where the machine's zone is
// the home city's, the two agree. With zone synchronisation (syncltz 1), and until the home
// city is known, it is the device's own local clock.

#include "core/DstMath.h"
#include "platform/base/WinTypes.h"

struct HomeClockZone {
    bool deviceZone = true; // the device's own zone; otherwise the home city's
    int standard = 0;       // the home city's standard HhmmOffset
    dstmath::Rule rule;     // its daylight-saving rule as its clock reads it
};

// Makes the zone the home clock's for the whole program.
void SetHomeClock(const HomeClockZone& zone);
// The home clock's zone as last set (the device's own zone when never set).
HomeClockZone HomeClock();

// The home wall time at a UTC instant, and now, as civil times (seconds from 1 January 1970
// 00:00 to the wall clock's reading, no zone involved).
long long HomeWallAt(long long utc);
long long HomeWallNow();
// The fields of the home wall time now, the weekday included (Sunday 0); milliseconds 0.
void GetHomeLocalTime(SYSTEMTIME* time);
// The year the home clock shows now: the year whose daylight-saving windows the clocks read.
int HomeYearNow();
// The zone the home clock shows now (its summer time included) in minutes east of UTC, and as a
// reference zone: hours and minutes both of the zone's sign (5 h 30 min east is 5 and 30).
int HomeZoneMinutesNow();
void HomeReferenceNow(int& hours, int& minutes);
