#pragma once
// Settings found damaged: a registry value that is there but is not what its readers read (a
// text where a number is read, a number where a text is read, a number of another size), or a
// number outside what it indexes or means (a city past the end of the city list). Whoever checks
// a setting notes it here with the starting value that takes its place; from then on every read
// gives that starting value and nothing is written over the damaged one, until the user has been
// told, once, which settings were damaged and that Jorvana uses their starting values. Then the
// starting values are stored in their place, so that the next start shows the same.

#include "core/RegistryKey.h"

// The message the telling window receives when damaged settings wait to be told (posted, so
// that the user is told once the program is idle, never from inside a store transaction or a
// paint).
constexpr UINT WM_APP_TELL_DAMAGED_SETTINGS = 0x80C0;

// A damaged value under HKEY_LOCAL_MACHINE and the starting value that stands in for it.
void NoteDamagedSetting(LPCWSTR path, LPCWSTR name, const SettingReplacement& startingValue);

// The window that tells the user (the main window, which handles WM_APP_TELL_DAMAGED_SETTINGS
// by calling TellDamagedSettings); null when it goes. Damage already noted is posted to it.
void SetDamagedSettingsTeller(HWND window);
// Shows one message naming every damaged setting not told yet ("World Clocks: clock1"), owned by
// owner, then stores their starting values in their place.
void TellDamagedSettings(HWND owner);
