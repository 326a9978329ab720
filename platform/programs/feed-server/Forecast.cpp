/*
 * Converts dates to and from a day count and makes up forecasts from it. The day count and a
 * place's code seed a generator. WeatherOf draws one day's weather from that generator and the
 * place's climate, ForecastText lays five days out as 60 "^"-ended fields, and WeatherReply joins
 * the places asked for into the reply. Texts are built in UTF-8; Utf8ToWindows1252 serves replies
 * sent in Windows-1252.
 */
#include "platform/programs/feed-server/Forecast.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace feedserver {

// Counts years from March, so February's leap day ends its year, and groups them into 400-year
// eras. Worked for 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 4 *
// 146097 + 135080 - 719468 = 0.
long DaysFromCivil(const CivilDate& d) {
    int y = d.year - (d.month <= 2);
    long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of DaysFromCivil; the era division rounds down for days before 1970 too.
CivilDate CivilFromDays(long z) {
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = static_cast<long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(y + (m <= 2)), m, d};
}

bool ParseCivilDate(const std::string& text, CivilDate& out) {
    int y, m, d;
    char tail;
    // The length is fixed at 10, so if the fields read short, "%c" still finds a character and the
    // count becomes 4, refusing the text. For example, "2024-1-015" reads 2024, 1 and 01, then
    // '5'.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    CivilDate date{y, m, d};
    // The round trip rejects dates that do not exist: 2023-02-29 comes back as 2023-03-01.
    CivilDate back = CivilFromDays(DaysFromCivil(date));
    if (back.year != y || back.month != m || back.day != d) return false;
    out = date;
    return true;
}

CivilDate TodayUtc() {
    return CivilFromDays(static_cast<long>(std::time(nullptr) / 86400));
}

namespace {

// A small deterministic generator (splitmix64) seeded from the place and the day.
class Dice {
public:
    // Folds each byte of the code into h, then mixes in the day. Each place and day gets its own
    // sequence, and the same pair always draws the same numbers.
    Dice(const std::string& code, long day) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : code)
            h = (h ^ c) * 1099511628211ull;
        m_state = h ^ (static_cast<uint64_t>(day) * 0x9E3779B97F4A7C15ull);
    }
    double Next() { // [0, 1)
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / 9007199254740992.0;
    }
    double Between(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
    uint64_t m_state;
};

const char* const kCompass[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};

struct Condition {
    const char* code;
    const char* text;
};

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// Wind chill below 10 C in wind, a humid-heat rise above 27 C; otherwise the temperature.
int FeelsLike(int t, int windKmh, int humidity) {
    // Example: t = 0 at 20 km/h gives about 13.12 - 11.37 * 1.615 = -5.2, so -5.
    if (t <= 10 && windKmh > 4) {
        double v = std::pow(windKmh, 0.16);
        return Round(13.12 + 0.6215 * t - 11.37 * v + 0.3965 * t * v);
    }
    // Humidity above 40% raises the value and humidity below lowers it: 30 C gives 34 at 80% and
    // 29 at 30%.
    if (t >= 27) return Round(t + (humidity - 40) * 0.1);
    return t;
}

} // namespace

DayWeather WeatherOf(const Place& place, const CivilDate& day) {
    long days = DaysFromCivil(day);
    // Draws are taken in a fixed order, so inserting or moving one changes every value drawn after
    // it and every forecast already given for that place and day.
    Dice dice(place.code, days);
    long dayOfYear = days - DaysFromCivil({day.year, 1, 1});
    const double pi = 3.14159265358979323846;
    // Warmest around 16 July in the north; the swing's sign turns it round in the south.
    double season = std::cos(2 * pi * (dayOfYear - 196) / 365.25);
    double mean = place.meanC + place.swingC / 2 * season + dice.Between(-3, 3);

    DayWeather w;
    w.highC = Round(mean + place.dailyRangeC / 2 + dice.Between(-1, 1));
    w.lowC = Round(mean - place.dailyRangeC / 2 + dice.Between(-1, 1));
    if (w.lowC >= w.highC) w.lowC = w.highC - 1;

    bool wet = dice.Next() < place.wetShare;
    double pick = dice.Next();
    Condition c;
    // The cold cases come first. A high of 1 or below gives snow whatever else holds. Otherwise a
    // low of 0 or below with a high of 4 or below gives sleet or freezing rain. Thunder needs a
    // high of at least 26.
    if (wet) {
        if (w.highC <= 1)
            c = pick < 0.5 ? Condition{"W11", "Snow Showers"} : Condition{"W12", "Snow"};
        else if (w.lowC <= 0 && w.highC <= 4)
            c = pick < 0.6 ? Condition{"W13", "Sleet"} : Condition{"W14", "Freezing Rain"};
        else if (w.highC >= 26 && pick < 0.4)
            c = {"W10", "Thunderstorms"};
        else if (pick < 0.45)
            c = {"W08", "Showers"};
        else if (pick < 0.8)
            c = {"W09", "Rain"};
        else
            c = {"W07", "Drizzle"};
    } else {
        // The cut-offs are cumulative: 30% Sunny, 25% Mostly Sunny, 20% Partly Cloudy, 12% Mostly
        // Cloudy, 6% Overcast, 3% Fog or Haze and 4% Windy.
        if (pick < 0.3)
            c = {"W01", "Sunny"};
        else if (pick < 0.55)
            c = {"W02", "Mostly Sunny"};
        else if (pick < 0.75)
            c = {"W03", "Partly Cloudy"};
        else if (pick < 0.87)
            c = {"W04", "Mostly Cloudy"};
        else if (pick < 0.93)
            c = {"W05", "Overcast"};
        else if (pick < 0.96)
            c = place.dailyRangeC < 9 ? Condition{"W06", "Fog"} : Condition{"W16", "Haze"};
        else
            c = {"W15", "Windy"};
    }
    w.condition = c.code;
    w.text = c.text;

    double breeze = dice.Next();
    // Squaring breeze keeps most winds light, from 3 to 30 km/h; breeze 0.5 gives Round(9.75) =
    // 10. Windy days get 35 to 55 instead.
    w.windKmh = w.condition == "W15" ? Round(dice.Between(35, 55)) : Round(3 + 27 * breeze * breeze);
    int direction = static_cast<int>(dice.Next() * 16) % 16;
    // Anything below 4 km/h counts as calm, with direction "CLM" and no gust.
    if (w.windKmh < 4) w.windKmh = 0;
    w.windDirection = w.windKmh == 0 ? "CLM" : kCompass[direction];
    w.gustKmh = w.windKmh == 0 ? 0 : Round(w.windKmh * dice.Between(1.2, 1.6));

    w.humidityPct = wet ? Round(dice.Between(70, 95)) : Round(dice.Between(35, 70));
    w.precipitationPct = wet ? 5 * Round(dice.Between(12, 19)) : 5 * Round(dice.Between(0, 5));
    w.pressureMb = Round(1013 + dice.Between(-8, 8) - (wet ? 8 : 0));
    if (w.condition == "W06")
        w.visibilityKm = "0.5";
    else if (w.condition == "W16")
        w.visibilityKm = "4.0";
    else
        w.visibilityKm = wet ? "6.0" : "10.0";
    w.feelsHighC = FeelsLike(w.highC, w.windKmh, w.humidityPct);
    w.feelsLowC = FeelsLike(w.lowC, w.windKmh, w.humidityPct);
    return w;
}

std::string ConditionText(const DayWeather& weather, FeedLanguage language) {
    if (language == FeedLanguage::English) return weather.text;
    static const std::map<std::string, std::string> kGerman = {
        {"W01", "Sonnig"},
        {"W02", "\u00DCberwiegend sonnig"},
        {"W03", "Teilweise bew\u00F6lkt"},
        {"W04", "\u00DCberwiegend bew\u00F6lkt"},
        {"W05", "Bedeckt"},
        {"W06", "Nebel"},
        {"W07", "Nieselregen"},
        {"W08", "Schauer"},
        {"W09", "Regen"},
        {"W10", "Gewitter"},
        {"W11", "Schneeschauer"},
        {"W12", "Schnee"},
        {"W13", "Schneeregen"},
        {"W14", "Gefrierender Regen"},
        {"W15", "Windig"},
        {"W16", "Dunst"},
    };
    auto it = kGerman.find(weather.condition);
    return it == kGerman.end() ? weather.text : it->second;
}

std::string Utf8ToWindows1252(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += text[i];
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size()) {
            // A lead byte of 0xC2 or 0xC3 starts U+0080 to U+00FF. The lead's low two bits and the
            // next byte's low six give the code point, e.g. C3 BC gives 0xFC.
            out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            // Any other non-ASCII sequence, or a lead byte cut off at the end, becomes one "?",
            // and its continuation bytes are skipped.
            out += '?';
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

std::string ForecastText(const Place& place, const CivilDate& day0, FeedLanguage language) {
    static const char* const kWeekday[] = {"Thu", "Fri", "Sat", "Sun",
                                           "Mon", "Tue", "Wed"}; // 1970-01-01 was a Thursday
    std::string text;
    long first = DaysFromCivil(day0);
    for (int k = 0; k < 5; ++k) {
        long days = first + k;
        CivilDate d = CivilFromDays(days);
        DayWeather w = WeatherOf(place, d);
        char date[32];
        // Dates read weekday, then MM/DD/YYYY, e.g. "Thu 01/01/1970".
        std::snprintf(date, sizeof date, "%s %02d/%02d/%04d", kWeekday[((days % 7) + 7) % 7], d.month, d.day,
                      d.year);
        // Day 0 gives only the feels-like high, and pressure and visibility in the last two
        // fields. Days 1 to 4 give high/low, and humidity and precipitation in those fields.
        std::string feels = k == 0 ? std::to_string(w.feelsHighC)
                                   : std::to_string(w.feelsHighC) + "/" + std::to_string(w.feelsLowC);
        const std::string fields[12] = {
            w.condition,
            ConditionText(w, language),
            date,
            "06:00", // every forecast is issued at 06:00 GMT
            std::to_string(w.lowC),
            std::to_string(w.highC),
            feels,
            w.windDirection,
            std::to_string(w.gustKmh),
            std::to_string(w.windKmh),
            k == 0 ? std::to_string(w.pressureMb) : std::to_string(w.humidityPct),
            k == 0 ? w.visibilityKm : std::to_string(w.precipitationPct),
        };
        for (const std::string& f : fields) {
            text += f;
            text += '^';
        }
    }
    return text;
}

std::string WeatherReply(const std::vector<std::string>& codes, const std::map<std::string, Place>& places,
                         const CivilDate& day0, FeedLanguage language) {
    std::string reply;
    for (const std::string& code : codes) {
        auto it = places.find(code);
        // Unknown codes are skipped and repeated ones repeated, in request order. When none is
        // known the reply is empty, which Answer reports as 1006.
        if (it == places.end()) continue;
        reply += code + "^" + ForecastText(it->second, day0, language) + "@";
    }
    return reply;
}

std::string RatesReply(const RateTable& table) {
    std::string reply;
    for (const auto& [code, rate] : table.rates)
        reply += code + "_" + rate + "#";
    return reply;
}

} // namespace feedserver
