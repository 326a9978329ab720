#pragma once
// The reminders' system notifications. Each clock (0 the home clock, 1-4 the city clocks) has one
// reminder: a wall-clock time and date in that clock's city. The program keeps no notification
// handles: a reminder's notification is found again by its dialog title, "Jorvana Reminder" for
// the home clock and "Jorvana Reminder1" to "Jorvana Reminder4" for the others. Arming a
// reminder converts its time from the city's zone into the device's local time and sets a timed
// notification (LED, vibration, dialog, repeated; no sound) that the system raises whether the
// program runs or not.
//
// Daylight saving: a reminder's time is read with the offset its city has at that time, not at
// the moment it is set, which gives its true instant; the notification service reads a start
// time in the device's own zone (the zone the machine's clock is set to), so the instant is
// handed to it as the device's local time then, whatever zone the home city is in.

#include "clocks/DstRule.h"
#include "core/CitiesDb.h"
#include "core/RegistryKey.h"
#include "core/StorageFaults.h"
#include "platform/system/Notifications.h"

#include <ctime>

constexpr int kReminderCount = 5;
constexpr LPCWSTR kRemindersKey = L"Jorvana\\alarms";
extern const LPCWSTR kReminderTitles[kReminderCount];

// Action flags of a reminder's notification: LED, vibration, dialog, repeat.
constexpr DWORD kReminderActionFlags = PUN_LED | PUN_VIBRATE | PUN_DIALOG | PUN_REPEAT;
// Room for the dialog text, terminator included.
constexpr size_t kReminderTextCapacity = 1024;

// The handle of the first notification of the device whose dialog title is exactly title
// (letter case counts), whichever program set it; null when there is none. With dialogText,
// the found notification's dialog text is handed back (left as it was when none is found).
HANDLE FindReminderNotification(LPCWSTR title, CString* dialogText = nullptr);
// The same for the five reminder titles in one pass over the notifications: handles[k] is the
// first notification titled kReminderTitles[k], or null.
void FindReminderNotifications(HANDLE handles[kReminderCount]);

// Whether the device has raised the notification already: a reminder that went off (shown,
// and dismissed or not) is no longer armed.
bool ReminderHasGoneOff(HANDLE handle);
// FindReminderNotification, for a reminder still to go off: one that went off is over, and a
// clock's new city neither moves it nor sets it again.
HANDLE FindArmedReminderNotification(LPCWSTR title, CString* dialogText = nullptr);

// A non-empty run of at most nine digits, nothing else: a reminder's hour, minute or year as typed.
bool IsReminderDigits(const CString& text);

// The leading decimal integer of a text (an optional sign, then digits); 0 when there is none.
int ParseLeadingInt(const CString& text);

// The device-local instant at which the city's clock shows hour:minute on day/month/year, the
// city's zone with its daylight saving of that instant, the device's with its own. A time that
// the city's clocks show twice (when they go back) is the first, or the second while the first
// is already over and the second is still to come; one that they skip is moved forward with
// them. False for a time or date that does not exist or that the device cannot hold.
bool ReminderDueTime(CCitiesDb& db, DWORD city, int hour, int minute, int day, int month, int year,
                     SYSTEMTIME& instant);

// The date the city's clock shows now, its daylight saving included (time fields 0): the day a
// reminder set for the city "today" falls on, whatever the device's own date.
SYSTEMTIME CityDateNow(CCitiesDb& db, DWORD city);

// "City:  HHhMM, D/M/YYYY   ": the reminder's time and date as the city's clock shows them. The
// city is named as the clocks and the city lists name it (CityListLabel: with its country where
// another city has its name).
CString ReminderFirstLine(const CString& cityName, const CString& hoursText, const CString& minutesText, int day,
                          int month, int year);
// The first line, three line breaks and the description, cut to fit kReminderTextCapacity.
CString ReminderDialogText(const CString& firstLine, const CString& description);

// A reminder's texts as the reminders form stores them: "HH:MM" and "DD/MM/YYYY". The parts
// are read between the separators, so "7:5" and "5/3/2010" are understood too. False when a
// part is missing or not a number.
bool ParseReminderTime(const CString& time, int& hour, int& minute, CString* hoursText = nullptr,
                       CString* minutesText = nullptr);
bool ParseReminderDate(const CString& date, int& day, int& month, int& year);

// Arms reminder n (0-4) of the clock on city: sets its notification for the device-local
// instant of its time and date in that city, replacing the notification of the same title or
// registering a new one. Returns false, and leaves the notification as it was, when the texts
// do not give a real time and date or the service refuses.
bool ScheduleReminder(CCitiesDb& db, int n, DWORD city, const CString& time, const CString& date,
                      const CString& description);

// Sets reminder n again for its clock's (new) city, like ScheduleReminder, but only when its
// notification exists: a reminder that is not armed stays unarmed. Returns true when it was set.
// The texts are those stored for the reminder; they are read in the new city's zone.
bool MoveReminder(CCitiesDb& db, int n, DWORD city, const CString& time, const CString& date,
                  const CString& description);

// Whether a reminder can be armed for its time.
enum class ReminderTiming {
    Due,  // its notification goes off at its time (or the texts give no time: the form's
          // validation speaks for them)
    Past, // its time and date in its city are over (an earlier minute than the device's
          // current one): it would never go off
    // The device's clock goes back around it and shows its reading twice, and the reminder is
    // meant for the second showing (its first is over, or it is the device's second): the
    // service, which takes only the reading, would raise it at once or at the first showing.
    // Once the clock has gone back it can be armed.
    RepeatedReading,
};
ReminderTiming ReminderTimingOf(CCitiesDb& db, DWORD city, const CString& time, const CString& date);
// True when the reminder's timing is Past.
bool ReminderIsPast(CCitiesDb& db, DWORD city, const CString& time, const CString& date);

// Disarms reminder n: removes the notification of its title when there is one.
void ClearReminder(int n);

// The texts of reminder n as the reminders form stores them under Jorvana\alarms.
struct StoredReminderTexts {
    CString time, date, description;
};
StoredReminderTexts ReadStoredReminder(CRegistryKey& reg, int n);

// The city a reminder's notification names: its dialog text up to the first ":".
CString ReminderTextCity(const CString& dialogText);
// The dialog text (or its first line) naming city in place of the city it names; the time, date
// and description stay.
CString ReminderTextWithCity(const CString& dialogText, const CString& city);
// Whether a reminder's notification names the city: by the city's list text, or by its name
// alone, as reminders set before a shared name took its country read.
bool ReminderNamesCity(CCitiesDb& db, DWORD city, const CString& dialogText);
// Sets reminder n, still to go off, again at the instant it is set for, its text naming
// cityName in place of the city it named. False when it is not armed or the service refuses.
bool RenameReminderCity(int n, const CString& cityName);

// What setting the reminders again at the program's start did.
struct ReminderRearming {
    int moved = 0;       // reminders set for their new instants (those raised at once included)
    int raised = 0;      // of them, those whose new instant was already over: due at once
    bool failed = false; // the device's storage refused the moves: none was made
    StorageCause cause = StorageCause::ReadOnly; // why, when failed
};

// Sets each reminder still to go off again where the device-local instant its city's clock shows
// its time at has moved since it was set: a city that follows the machine's tzdata reads the
// tzdata of this start, which may have changed under the device since, and the machine's own
// zone may be another than when it was set. A reminder that has gone off, whose texts give no
// time, that still names a city its clock has left (its move declined), or whose new instant the
// device's clock shows twice, is left as it is. One whose new instant is already over is set to
// go off at once, as the service raises a missed one, never for a time past. The moves land
// together or not at all: when the storage refuses one, every reminder keeps its old instant (to
// be moved at the next start) and nothing is said here; the caller tells it (failed, cause).
ReminderRearming RefreshArmedReminders(CCitiesDb& db, CRegistryKey& reg);
