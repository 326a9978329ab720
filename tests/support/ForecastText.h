#pragma once
// Forecast texts as the feed sends them and the weather store keeps them, for the tests that
// store a place's forecast.

#include <cstdio>
#include <ctime>
#include <string>

namespace testsupport {

// The MM/DD/YYYY date days after date (MM/DD/YYYY).
inline std::string DaysAfter(const std::string& date, int days) {
    std::tm t{};
    t.tm_mon = std::stoi(date.substr(0, 2)) - 1;
    t.tm_mday = std::stoi(date.substr(3, 2)) + days;
    t.tm_year = std::stoi(date.substr(6, 4)) - 1900;
    t.tm_hour = 12;
    const time_t at = timegm(&t);
    std::tm out{};
    gmtime_r(&at, &out);
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", out.tm_mon + 1, out.tm_mday, out.tm_year + 1900);
    return text;
}

// A forecast the store takes: day k has the high high + k and the low low + k, condition code
// W01 (sunny), the date date + k days (date MM/DD/YYYY) at 10:00, the pressure 1000 on day 0 and
// the humidity 60 after.
inline std::string NumericForecast(const std::string& date, int high, int low) {
    std::string text;
    for (int day = 0; day < 5; ++day) {
        const std::string fields[12] = {"W01",
                                        "Sunny",
                                        "Day " + DaysAfter(date, day),
                                        "10:00",
                                        std::to_string(low + day),
                                        std::to_string(high + day),
                                        "20",
                                        "N",
                                        "x",
                                        "10",
                                        day == 0 ? "1000" : "60",
                                        "10"};
        for (const auto& f : fields)
            text += f + "^";
    }
    return text;
}

} // namespace testsupport
