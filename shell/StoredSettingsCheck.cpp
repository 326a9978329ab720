// The start's check of the program's registry values: damaged values noted with their starting
// values.

#include "shell/StoredSettingsCheck.h"

#include "clocks/StoredCityIndexes.h"
#include "core/CitiesDb.h"
#include "core/DamagedSettings.h"
#include "core/StartingValues.h"
#include "core/WeatherDb.h"
#include "core/WeatherPlaces.h"
#include "currency/CurrencyLogic.h"
#include "shell/FirstRunDefaults.h"

#include <cmath>
#include <cwchar>
#include <functional>

namespace {

constexpr LPCWSTR kJorvanaKey = L"Jorvana";
constexpr LPCWSTR kWeatherKey = L"Jorvana\\weather";
constexpr LPCWSTR kCurrenciesKey = L"Jorvana\\currencies";
constexpr LPCWSTR kRemindersKey = L"Jorvana\\alarms";

// The smallest font the program makes is the base + 10, the largest the base + 28; a font must
// have a height and fit the shortest side of the smallest screen (240).
constexpr int kFontBaseLeast = 1 - 10;
constexpr int kFontBaseMost = 240 - 28;

// A DWORD value: damaged when it is no four-byte number or fits is false for it. Its starting
// value is asked for only then: finding it may cost seeks in a store.
void CheckNumber(CRegistryKey& reg, LPCWSTR path, LPCWSTR name, const std::function<bool(DWORD)>& fits,
                 const std::function<SettingReplacement()>& startingValue) {
    const DWORD value = reg.ReadDword(HKEY_LOCAL_MACHINE, path, name);
    if (reg.RegistryStatus == CRegistryKey::kValueDamaged ||
        (reg.RegistryStatus == CRegistryKey::kFound && !fits(value)))
        NoteDamagedSetting(path, name, startingValue());
}

void CheckNumber(CRegistryKey& reg, LPCWSTR path, LPCWSTR name, const std::function<bool(DWORD)>& fits,
                 const SettingReplacement& startingValue) {
    CheckNumber(reg, path, name, fits, [&] { return startingValue; });
}

// A DWORD value any number of which means something (a flag, a mark).
void CheckAnyNumber(CRegistryKey& reg, LPCWSTR path, LPCWSTR name) {
    CheckNumber(
        reg, path, name, [](DWORD) { return true; }, SettingReplacement::Removal());
}

// A text value: damaged when it is no text or fits is false for it; it goes (reads as missing).
void CheckText(
    CRegistryKey& reg, LPCWSTR path, LPCWSTR name,
    const std::function<bool(const CString&)>& fits = [](const CString&) { return true; }) {
    const CString text = reg.ReadString(HKEY_LOCAL_MACHINE, path, name);
    if (reg.RegistryStatus == CRegistryKey::kValueDamaged ||
        (reg.RegistryStatus == CRegistryKey::kFound && !fits(text)))
        NoteDamagedSetting(path, name, SettingReplacement::Removal());
}

// A position into a store of count records: out of range only against a whole store that holds
// records. Its starting value stands in, or fallback where the store is too short for that.
void CheckPosition(CRegistryKey& reg, LPCWSTR path, LPCWSTR name, DWORD count, bool whole,
                   const std::function<DWORD()>& startingValue, DWORD fallback) {
    CheckNumber(
        reg, path, name, [&](DWORD value) { return !whole || count == 0 || value < count; },
        [&] { return SettingReplacement::Of(starting::PositionIn(count, whole, startingValue(), fallback)); });
}

} // namespace

std::optional<int> FontSizeBaseOf(const CString& text) {
    const wchar_t* start = text;
    while (*start == L' ' || *start == L'\t')
        ++start;
    if (!*start) return 0; // an empty text reads as 0, as a missing one does
    wchar_t* end = nullptr;
    const double value = std::wcstod(start, &end);
    if (end == start || !std::isfinite(value)) return std::nullopt;
    const double base = std::trunc(value);
    if (base < kFontBaseLeast || base > kFontBaseMost) return std::nullopt;
    return static_cast<int>(base);
}

bool IsOpenTabValue(DWORD value) {
    return value <= 4 || (value >= 40 && value <= 44);
}

void CheckGeneralSettings(CRegistryKey& reg) {
    CheckText(reg, kJorvanaKey, L"fontbase",
              [](const CString& text) { return FontSizeBaseOf(text).has_value(); });
    for (LPCWSTR text : {L"font", L"skin", L"MSSI", L"newsid"})
        CheckText(reg, kJorvanaKey, text);
    CheckNumber(reg, kJorvanaKey, L"CurTab", IsOpenTabValue, SettingReplacement::Of(DWORD{0}));
    CheckNumber(
        reg, kJorvanaKey, L"weattip", [](DWORD v) { return v <= 2; }, SettingReplacement::Removal());
    CheckNumber(
        reg, kJorvanaKey, L"todaynbcs", [](DWORD v) { return v <= starting::kTodayLinesMost; },
        SettingReplacement::Removal());
    for (LPCWSTR flag : {L"clktip", L"maptip", L"twelvehour", L"fara", L"newnews", L"newsread", L"todayscur"})
        CheckAnyNumber(reg, kJorvanaKey, flag);
    CheckAnyNumber(reg, kMapKey, L"showcs");
    CheckAnyNumber(reg, kWeatherKey, L"fore");
    CheckAnyNumber(reg, kWeatherKey, L"daybyday");
    CheckText(reg, kWeatherKey, L"icondir");
    for (LPCWSTR stem : {L"clock", L"date", L"desc"})
        for (int n = 0; n < 5; ++n) {
            CString name(stem);
            if (n > 0) name.AppendFormat(L"%d", n);
            CheckText(reg, kRemindersKey, name);
        }
}

void CheckPlaceSettings(CRegistryKey& reg, CCitiesDb& cities, CWeatherDb& weather, DWORD home) {
    CheckNumber(
        reg, kClocksKey, L"syncltz", [](DWORD) { return true; }, SettingReplacement::Of(DWORD{0}));

    const DWORD cityCount = cities.GetRecordCount();
    const bool citiesWhole = cities.IsWhole() != FALSE;
    // Clocks and the map without a city of their own show the home city.
    const DWORD homeCity = home < cityCount ? home : 0;
    const std::array<DWORD, 4> clocks = FirstRunClockCities(home);
    for (int i = 0; i < 4; ++i)
        CheckPosition(
            reg, kClocksKey, kClockValueNames[i + 1], cityCount, citiesWhole, [&] { return clocks[i]; },
            homeCity);
    CheckPosition(
        reg, kMapKey, L"mapclock", cityCount, citiesWhole, [&] { return home; }, homeCity);

    // The places a first start gives this home city: its own place first where it has one.
    // Found by name in the weather store, so only once a place is damaged, not at every start.
    const auto findPlace = [&weather](LPCWSTR name) -> std::optional<DWORD> {
        if (!name || !*name || !weather.FindByName(name)) return std::nullopt;
        return weather.GetCurrentIndex();
    };
    std::optional<std::array<DWORD, 4>> places;
    const auto startingPlace = [&](int i) {
        if (!places)
            places = FirstRunWeatherPlaces(findPlace(cities.GetName(home)),
                                           ShippedWeatherPlaces(findPlace, std::nullopt));
        return (*places)[i];
    };
    const DWORD placeCount = weather.GetRecordCount();
    const bool weatherWhole = weather.IsWhole() != FALSE;
    for (int i = 0; i < 4; ++i)
        CheckPosition(
            reg, kWeatherKey, kWeatherPlaceValues[i], placeCount, weatherWhole, [&] { return startingPlace(i); },
            0);
}

void CheckCurrencySettings(CRegistryKey& reg, DWORD currencyCount) {
    // The currency store is built whole or not at all. A column's shipped default is the
    // program's own value (a first start writes it before the store is built): in a currency
    // list shorter than the shipped one it moves to the first currency without a word.
    for (int i = 0; i < 3; ++i)
        CheckNumber(
            reg, kCurrenciesKey, kCurrencyColumnValues[i],
            [&](DWORD value) {
                return currencyCount == 0 || value < currencyCount || value == kDefaultCurrencyIndex[i];
            },
            SettingReplacement::Of(starting::PositionIn(currencyCount, true, kDefaultCurrencyIndex[i], 0)));
}
