// The clock cities and weather places a first start derives from the home city.

#include "shell/FirstRunDefaults.h"

#include "core/ShippedDefaults.h"

std::array<DWORD, 4> ShippedWeatherPlaces(const std::function<std::optional<DWORD>(LPCWSTR name)>& findPlace,
                                          std::optional<DWORD> homeAddedAt) {
    const LPCWSTR names[4] = {shipped::kWeatherPlaceName[0], shipped::kWeatherPlaceName[1],
                              shipped::kWeatherPlaceName[2], shipped::kSpareWeatherPlaceName};
    const DWORD positions[4] = {shipped::kWeatherPlace[0], shipped::kWeatherPlace[1],
                                shipped::kWeatherPlace[2], shipped::kSpareWeatherPlace};
    std::array<DWORD, 4> places{};
    for (int i = 0; i < 4; ++i) {
        // A place the store finds by name keeps that position; otherwise the shipped position
        // moves one on when the home city was added at or before it: shipped 5 with home added at
        // 3 gives 6, with home added at 7 stays 5.
        if (const std::optional<DWORD> found = findPlace(names[i]))
            places[i] = *found;
        else
            places[i] = positions[i] + (homeAddedAt && positions[i] >= *homeAddedAt ? 1 : 0);
    }
    return places;
}

std::array<DWORD, 4> FirstRunWeatherPlaces(std::optional<DWORD> homePlace,
                                           const std::array<DWORD, 4>& shippedPlaces) {
    // With no home place, all four shipped places fill wetp .. wetp4 unchanged, the spare
    // included.
    if (!homePlace) return shippedPlaces;
    const std::array<DWORD, 3> others = starting::FirstOtherThan<3>(shippedPlaces, homePlace);
    // The home place always takes wetp, so only three of the four shipped places remain for wetp2
    // .. wetp4.
    return {*homePlace, others[0], others[1], others[2]};
}
