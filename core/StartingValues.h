#pragma once
// Starting values of the settings and the ranges they keep to, shared by the program and the
// Today plug-in (header only): the clock cities a first start derives from the home city, the
// Today item's clock lines, and the rule that brings a stored store position back into its store.

#include "core/ShippedDefaults.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <optional>

namespace starting {

// The first M candidates other than the excluded one (the candidates are distinct, so one more
// than M always leaves M).
template <size_t M, size_t N>
std::array<DWORD, M> FirstOtherThan(const std::array<DWORD, N>& candidates, std::optional<DWORD> excluded) {
    static_assert(N > M);
    std::array<DWORD, M> chosen{};
    size_t n = 0;
    for (DWORD candidate : candidates)
        if (n < M && candidate != excluded) chosen[n++] = candidate;
    return chosen;
}

// clock1 .. clock4: the shipped clock cities in order; one that is the home city is passed over
// and the spare clock city closes the list.
inline std::array<DWORD, 4> ClockCities(DWORD homeCity) {
    const std::array<DWORD, 5> candidates = {shipped::kClockCity[0], shipped::kClockCity[1],
                                             shipped::kClockCity[2], shipped::kClockCity[3],
                                             shipped::kSpareClockCity};
    return FirstOtherThan<4>(candidates, homeCity);
}

// todaynbcs: the Today item's clock lines. The program writes 1 to kTodayLinesMost; 0 counts as
// one line; missing gives kTodayLines.
inline constexpr DWORD kTodayLines = 3;
inline constexpr DWORD kTodayLinesMost = 5;

// A position into a store of count records: the starting value where it is one, else the
// fallback (which a caller keeps inside the store), for a list shorter than the shipped one.
inline DWORD PositionIn(DWORD count, DWORD startingValue, DWORD fallback) {
    return startingValue < count ? startingValue : fallback;
}
// The same, for the program, which knows whether the store is whole: a store that is not (its
// list yielded nothing yet) keeps the starting value, held until the list is in.
inline DWORD PositionIn(DWORD count, bool whole, DWORD startingValue, DWORD fallback) {
    return whole && count > 0 ? PositionIn(count, startingValue, fallback) : startingValue;
}

} // namespace starting
