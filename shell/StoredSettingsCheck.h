#pragma once
// The check of the program's own registry values as it starts: a value of another type or size
// than its readers read, or a number outside what it indexes or means (a city past the end of the
// city store, a tab that is none), is damage. Each is noted (DamagedSettings) with the starting
// value that takes its place: every page shows that value from then on, and it is stored once
// the user has been told. The home city (`clock`), the home location (`hlname`) and the language
// (`lang`) are not here: their readers take them back or ask for them again.

#include "core/RegistryKey.h"

#include <optional>

class CCitiesDb;
class CWeatherDb;

// The values that depend on no store (fonts, the open tab, flags, tips, texts, reminders):
// checked before the start reads any of them.
void CheckGeneralSettings(CRegistryKey& reg);
// syncltz, clock1 .. clock4, mapclock and the weather places, once the home city is settled. A
// position is out of range only against a whole store: one that holds only what was added while
// its list yielded nothing has its positions held until the list is in (RepairStoredPosition).
void CheckPlaceSettings(CRegistryKey& reg, CCitiesDb& cities, CWeatherDb& weather, DWORD home);
// curp .. curp3 against the currency store of currencyCount records.
void CheckCurrencySettings(CRegistryKey& reg, DWORD currencyCount);

// The font size base a `fontbase` text gives, read as a decimal number truncated toward zero
// (an empty text gives 0); nothing for a text that is no number or a base with which a font of
// the program would have no height or be taller than the smallest screen.
std::optional<int> FontSizeBaseOf(const CString& text);
// A `CurTab` value: a tab (0 to 4) or 40 + a tool (0 to 4).
bool IsOpenTabValue(DWORD value);
