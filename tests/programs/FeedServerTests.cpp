// The stand-in feed server: its data files, its forecasts, and its replies on the wire as the
// program's client reads them.
#include "platform/base/CodePage.h"
#include "platform/framework/Internet.h"
#include "platform/programs/feed-server/FeedServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace feedserver;

// Adjacent string literals are joined at compile time, so JORVANA_DATA_DIR must expand to a string
// literal; LoadFeedData reads places.txt from this folder, as the error check further down shows.
const std::string kFeedDir = JORVANA_DATA_DIR "/feed";

// Reads the whole file in binary mode, so carriage returns are kept and the callers strip them; a
// file that cannot be opened gives an empty string, so the loops over it find nothing and the
// count checks fail.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Each field ends at a '^'; text after the last caret is not a field, and splitting stops at 60
// fields. For example, "a^b^c" gives {"a", "b"}, and a forecast ending in '^' leaves no empty
// trailing field.
std::vector<std::string> Fields(const std::string& forecast) {
    std::vector<std::string> fields;
    size_t start = 0;
    // pos is set in the condition before it is read, and start then moves one past that caret.
    for (size_t pos; fields.size() < 60 && (pos = forecast.find('^', start)) != std::string::npos;
         start = pos + 1)
        fields.push_back(forecast.substr(start, pos - start));
    return fields;
}

// A weather reply split the way the program reads it: code up to "^", forecast up to "@".
std::vector<std::pair<std::string, std::string>> WeatherRecords(std::string reply) {
    std::vector<std::pair<std::string, std::string>> records;
    // Each record is code^forecast@. The forecast holds carets of its own, so the code is cut at
    // the first caret and the forecast at the next '@'. For example, "GB0001^a^b^@AU0005^c^@"
    // gives (GB0001, "a^b^") and (AU0005, "c^"); an unfinished record at the end is dropped.
    for (;;) {
        size_t caret = reply.find('^');
        if (caret == std::string::npos) break;
        std::string code = reply.substr(0, caret);
        reply.erase(0, caret + 1);
        size_t at = reply.find('@');
        if (at == std::string::npos) break;
        records.emplace_back(code, reply.substr(0, at));
        reply.erase(0, at + 1);
    }
    return records;
}

// Fields follow the order of a places.txt line (code;name;country;lat;lon;mean;swing;range;wet),
// with longitude 0 and a fixed name and country, so only the code and the climate numbers vary
// between tests.
Place TestPlace(const std::string& code, double lat, double mean, double swing, double range, double wet) {
    return {code, "Test", "Testland", lat, 0, mean, swing, range, wet};
}

// The codes a forecast day may carry in its first field; zero-padding keeps them in numeric order
// under string comparison.
const std::set<std::string> kConditions = {"W01", "W02", "W03", "W04", "W05", "W06", "W07", "W08",
                                           "W09", "W10", "W11", "W12", "W13", "W14", "W15", "W16"};

TEST(FeedData, ParsesTheFilesAndNamesTheBadLine) {
    std::string error;
    // CRLF endings and a '#' note line are accepted; the date line comes before the CODE_rate
    // lines.
    auto rates = ParseRates("# note\r\ndate 2025-07-15\r\nEUR_1.1\r\nUSD_1\r\n", error);
    ASSERT_TRUE(rates) << error;
    EXPECT_EQ(rates->date, "2025-07-15");
    // Each entry is CODE_rate followed by '#', in the order of the file.
    EXPECT_EQ(RatesReply(*rates), "EUR_1.1#USD_1#");

    EXPECT_FALSE(ParseRates("date 2025-07-15\r\nEUR1.1\r\n", error));
    EXPECT_EQ(error, "rates: line 2 is not CODE_rate");
    EXPECT_FALSE(ParseRates("date 2025-7-15\r\nEUR_1\r\n", error));
    EXPECT_EQ(error, "rates: line 1: the date is not YYYY-MM-DD");
    // A table with no date line is refused.
    EXPECT_FALSE(ParseRates("EUR_1\r\n", error));

    auto places =
        ParsePlaces("# head\r\nGB0001;London;United Kingdom;51.50;-0.12;9.7;17.5;11.1;0.35\r\n", error);
    ASSERT_TRUE(places) << error;
    EXPECT_DOUBLE_EQ(places->at("GB0001").swingC, 17.5);
    EXPECT_FALSE(ParsePlaces("# head\nGB0001;London;UK;51.5;x;9.7;17.5;11.1;0.35\n", error));
    EXPECT_EQ(error, "places: line 2 is not code;name;country;lat;lon;mean;swing;range;wet");
    // A code containing '^' is refused; in a weather reply the code runs only up to the first
    // caret.
    EXPECT_FALSE(ParsePlaces("A^1;London;UK;51.5;0;9.7;17.5;11.1;0.35\n", error));

    // The error carries the full path of places.txt under the given folder.
    EXPECT_FALSE(LoadFeedData("/nonexistent-folder", error));
    EXPECT_EQ(error, "cannot read /nonexistent-folder/places.txt");
}

TEST(FeedData, ShippedDataCoversEveryWeatherCityAndCurrency) {
    std::string error;
    auto data = LoadFeedData(kFeedDir, error);
    ASSERT_TRUE(data) << error;

    // The first line of cities.wet is skipped; each later line has its city code after its last
    // ';'.
    std::istringstream wet(ReadText(JORVANA_DATA_DIR "/cities.wet"));
    std::string line;
    std::getline(wet, line); // count
    int cities = 0;
    while (std::getline(wet, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // With no ';' in the line, rfind returns npos and npos + 1 wraps to 0, so the whole line
        // is taken as the code.
        std::string code = line.substr(line.rfind(';') + 1);
        EXPECT_TRUE(data->places.count(code)) << code;
        ++cities;
    }
    EXPECT_GT(cities, 300);

    std::string reply = RatesReply(data->rates);
    // rfind with position 0 only checks for a prefix, so this pins the first three entries of the
    // reply.
    EXPECT_EQ(reply.rfind("AED_0.272294#AFN_0.0143885#ALL_0.0118343#", 0), 0u);
    std::istringstream currs(ReadText(JORVANA_DATA_DIR "/currs.lst"));
    // The currency list sits on the second line of currs.lst as '#'-separated entries.
    std::getline(currs, line);
    std::getline(currs, line);
    std::istringstream entries(line);
    std::string entry;
    int currencies = 0;
    while (std::getline(entries, entry, '#')) {
        // Fragments shorter than 3 characters or without '_' are not entries.
        if (entry.size() < 3 || entry.find('_') == std::string::npos) continue;
        std::string code = entry.substr(0, entry.find('_'));
        // The code is taken up to the first '_' and the rate after the last '_'. The search below
        // includes the closing '#', so a rate such as 1.1 cannot match as a prefix of 1.1655.
        std::string rate = entry.substr(entry.rfind('_') + 1);
        EXPECT_NE(reply.find(code + "_" + rate + "#"), std::string::npos) << code;
        ++currencies;
    }
    // The rates test below expects the same 155, counted there as '#' marks in the reply.
    EXPECT_EQ(currencies, 155);
}

TEST(FeedForecast, SixtyFieldsInFiveDatedDays) {
    Place place = TestPlace("TS0001", 48, 11, 18, 9, 0.35);
    std::string text = ForecastText(place, {2026, 12, 30});
    // A forecast ends in '^' and holds no '@'; '@' closes each record only in the weather reply.
    EXPECT_EQ(text.back(), '^');
    EXPECT_EQ(text.find('@'), std::string::npos);
    auto f = Fields(text);
    ASSERT_EQ(f.size(), 60u);
    // Rejoining the 60 fields gives back the text, so nothing follows the 60th caret.
    EXPECT_EQ(text, [&] {
        std::string joined;
        for (auto& x : f)
            joined += x + "^";
        return joined;
    }());
    // Five days starting at the given date, crossing the year end, in the form "Ddd MM/DD/YYYY".
    const char* dates[] = {"Wed 12/30/2026", "Thu 12/31/2026", "Fri 01/01/2027", "Sat 01/02/2027",
                           "Sun 01/03/2027"};
    for (int k = 0; k < 5; ++k) {
        // Day k occupies fields 12k to 12k+11.
        const std::string* day = &f[12 * k];
        EXPECT_EQ(day[2], dates[k]);
        EXPECT_EQ(day[3], "06:00");
        EXPECT_TRUE(kConditions.count(day[0])) << day[0];
        EXPECT_LT(std::stoi(day[4]), std::stoi(day[5]));
        // Field 7 is "CLM" exactly when field 9 is "0".
        EXPECT_EQ(day[7] == "CLM", day[9] == "0");
        // Day 0 feels like one number; the others a pair.
        EXPECT_EQ(day[6].find('/') != std::string::npos, k > 0) << day[6];
        for (int i = 0; i < 12; ++i)
            EXPECT_FALSE(day[i].empty()) << k << ":" << i;
    }
}

TEST(FeedForecast, EachDayDependsOnlyOnPlaceAndDate) {
    Place place = TestPlace("TS0002", 40, 15, 16, 10, 0.35);
    auto a = Fields(ForecastText(place, {2026, 3, 1}));
    auto b = Fields(ForecastText(place, {2026, 3, 2}));
    // The same place and date give the same fields. Below, each day of the 1 March forecast is
    // matched with the 2 March forecast one day earlier; fields 3, 6, 10 and 11 are left out,
    // field 6 because day 0 gives a single number where the others give a pair.
    EXPECT_EQ(a, Fields(ForecastText(place, {2026, 3, 1})));
    // Day k+1 of one forecast is day k of the next day's: same sky, temperatures and wind.
    for (int k = 0; k < 4; ++k)
        for (int i : {0, 1, 2, 4, 5, 7, 8, 9})
            EXPECT_EQ(a[12 * (k + 1) + i], b[12 * k + i]) << k << ":" << i;
    // Another place has other weather.
    EXPECT_NE(a, Fields(ForecastText(TestPlace("TS0003", 40, 15, 16, 10, 0.35), {2026, 3, 1})));
}

TEST(FeedForecast, SeasonsFollowTheHemisphereAndSnowNeedsCold) {
    // Averages the highs over 30 consecutive days, stepping through serial day numbers so month
    // ends need no handling.
    auto meanHigh = [](const Place& p, CivilDate from) {
        double sum = 0;
        long first = DaysFromCivil(from);
        for (int d = 0; d < 30; ++d)
            sum += WeatherOf(p, CivilFromDays(first + d)).highC;
        return sum / 30;
    };
    Place north = TestPlace("NO0001", 51.5, 9.7, 17.5, 11.1, 0.35);
    // The southern place has a negative swing, and the check below expects its January highs above
    // its July highs by more than 6 degrees.
    Place south = TestPlace("SO0001", -34.9, 17.7, -12.2, 9.8, 0.35);
    EXPECT_GT(meanHigh(north, {2026, 7, 1}), meanHigh(north, {2026, 1, 1}) + 10);
    EXPECT_GT(meanHigh(south, {2026, 1, 1}), meanHigh(south, {2026, 7, 1}) + 6);

    Place tropic = TestPlace("TR0001", 5.3, 28, 2.7, 7.4, 0.55);
    Place arctic = TestPlace("AR0001", 64.7, 1.8, 20, 12.2, 0.35);
    int snowy = 0;
    long first = DaysFromCivil({2026, 1, 1});
    for (int d = 0; d < 365; ++d) {
        CivilDate day = CivilFromDays(first + d);
        DayWeather t = WeatherOf(tropic, day);
        // Because the codes are zero-padded, string comparison keeps the tropical place out of W11
        // to W14 on all 365 days.
        EXPECT_TRUE(t.condition < "W11" || t.condition > "W14") << t.condition;
        DayWeather a = WeatherOf(arctic, day);
        // W11 and W12 days must have a high of at most 1; W13 and W14 days a low of at most 0; and
        // the arctic place needs more than 10 days of W11 or W12 in the year.
        if (a.condition == "W11" || a.condition == "W12") {
            EXPECT_LE(a.highC, 1);
            ++snowy;
        }
        if (a.condition == "W13" || a.condition == "W14") {
            EXPECT_LE(a.lowC, 0);
        }
    }
    EXPECT_GT(snowy, 10);
}

TEST(FeedProtocol, ParsesTheProgramsFormBody) {
    std::string reason;
    // Pairs are split on '&' and '=', values are kept as written with their spaces and colons, and
    // the trailing "'0'", which has no '=', is not stored as a field.
    auto weather = ParseFeedBody("inet=Host Network:Host Network&jc=111&c='A1','B2'&os=wince4.20&appver=1.0F2"
                                 "&home=New York&scrsize=240x320&wasize=240x268&'0'",
                                 reason);
    ASSERT_TRUE(weather) << reason;
    EXPECT_EQ(weather->code, 111);
    // The quotes around each city code are removed.
    EXPECT_EQ(weather->cities, (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(weather->fields.at("home"), "New York");
    EXPECT_EQ(weather->fields.at("inet"), "Host Network:Host Network");
    EXPECT_EQ(weather->fields.count("'0'"), 0u);

    // An empty c gives an empty city list rather than an error.
    auto empty = ParseFeedBody("jc=111&c=&os=wince4.20&'0'", reason);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->cities.empty());
    // A rates request (jc=110) needs no city codes.
    auto rates = ParseFeedBody("jc=110&os=wince4.20", reason);
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->code, 110);

    // Each body is refused with exactly this reason; the quoting rule catches unquoted codes, a
    // trailing comma and broken quotes alike.
    struct Bad {
        const char* body;
        const char* reason;
    } bad[] = {
        {"os=wince4.20", "Bad request: no request code (jc)"},
        {"jc=112", "Bad request: unknown request code jc=112"},
        {"jc=111&os=x", "Bad request: weather request without city codes (c)"},
        {"jc=111&c=A1,B2",
         "Bad request: city codes must be quoted and joined by commas, as 'GB0001','US0001'"},
        {"jc=111&c='A1',",
         "Bad request: city codes must be quoted and joined by commas, as 'GB0001','US0001'"},
        {"jc=111&c=''','",
         "Bad request: city codes must be quoted and joined by commas, as 'GB0001','US0001'"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(ParseFeedBody(b.body, reason)) << b.body;
        EXPECT_EQ(reason, b.reason) << b.body;
    }
}

// German condition texts go out in Windows-1252 or, asked for, in UTF-8, and the Content-Type says
// which; the rates, plain ASCII, are the same bytes either way.
TEST(FeedProtocol, RepliesInWindows1252OrUtf8SayWhichTheyAreIn) {
    FeedData data;
    data.places["A1"] = Place{"A1", "Paris", "France", 48.9, 2.3, 12, 15, 8, 0.4};
    data.rates = {"2025-07-15", {{"EUR", "1.1"}}};
    // WeatherReply builds the German reply in UTF-8, and this serves as the expected body for both
    // encodings.
    const std::string utf8 = WeatherReply({"A1"}, data.places, {2009, 6, 21}, FeedLanguage::German);
    ASSERT_NE(utf8.find("bew\xC3\xB6lkt"), std::string::npos) << utf8;
    for (bool inUtf8 : {false, true}) {
        FeedOptions options;
        options.today = CivilDate{2009, 6, 21};
        options.language = FeedLanguage::German;
        options.utf8 = inUtf8;
        // Answer is called directly with the method, path, content type, an empty fourth argument
        // and the body, without the network.
        FeedServer server(data, options);
        const std::string form = "application/x-www-form-urlencoded";
        FeedReply weather = server.Answer("POST", "/feed", form, "", "jc=111&c='A1'&'0'");
        // The Windows-1252 body is exactly the UTF-8 reply passed through Utf8ToWindows1252.
        EXPECT_EQ(weather.body, inUtf8 ? utf8 : Utf8ToWindows1252(utf8));
        EXPECT_NE(weather.body.find(inUtf8 ? "bew\xC3\xB6lkt" : "bew\xF6lkt"), std::string::npos);
        FeedReply rates = server.Answer("POST", "/feed", form, "", "jc=110");
        EXPECT_EQ(rates.body, "EUR_1.1#");
        // Both replies, weather and rates, name their charset in Content-Type.
        for (const FeedReply& reply : {weather, rates}) {
            auto type = std::find_if(reply.headers.begin(), reply.headers.end(),
                                     [](const auto& h) { return h.first == "Content-Type"; });
            ASSERT_NE(type, reply.headers.end());
            EXPECT_EQ(type->second,
                      inUtf8 ? "text/plain; charset=utf-8" : "text/plain; charset=windows-1252");
        }
    }
    // Pins the byte mapping for a few sequences, one of which comes out as '?'.
    EXPECT_EQ(Utf8ToWindows1252("\xC3\x9C \xC2\xB0 \xE2\x82\xAC."), "\xDC \xB0 ?.");
}

// The feed server on a free port, with the shipped data and a fixed day 0.
class FeedServerTest : public ::testing::Test {
protected:
    // Loads the shipped data and fixes day 0. The log is attached before Start, and port 0 lets
    // the system pick a free port, which is read back through Port().
    void SetUp() override {
        std::string error;
        auto data = LoadFeedData(kFeedDir, error);
        ASSERT_TRUE(data) << error;
        FeedOptions options;
        options.today = CivilDate{2026, 12, 9};
        m_server = std::make_unique<FeedServer>(std::move(*data), options);
        m_server->Server().SetLog(&m_log);
        ASSERT_TRUE(m_server->Start(0));
    }

    struct Reply {
        DWORD status = 0;
        std::string headers;
        std::string body;
    };

    // One POST through the internet classes, as the program sends it.
    Reply Post(const std::string& body, const std::wstring& headers, const std::string& path = "/feed") {
        // Each call opens its own session and connection, so no state is carried between requests
        // except a cookie header passed in explicitly.
        CInternetSession session(L"Jorvana");
        std::unique_ptr<CHttpConnection> connection(
            session.GetHttpConnection(L"127.0.0.1", static_cast<INTERNET_PORT>(m_server->Port())));
        std::unique_ptr<CHttpFile> file(connection->OpenRequest(
            CHttpConnection::HTTP_VERB_POST, CString(path.c_str()), nullptr, 1, nullptr, nullptr,
            INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT));
        // The headers are wide text with CRLF line ends, so kForm can be extended with further
        // header lines.
        file->AddRequestHeaders(headers.c_str());
        // The body is passed as optional request data; the const_cast is only there because the
        // call takes a non-const pointer.
        file->SendRequest(nullptr, 0, const_cast<char*>(body.data()), static_cast<DWORD>(body.size()));
        Reply reply;
        file->QueryInfoStatusCode(reply.status);
        CString raw;
        // The raw headers begin with the status line and keep their CRLF separators, which the
        // header searches in the tests rely on.
        file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, raw);
        reply.headers = device::NarrowToCp1252(raw.Str());
        char piece[1024];
        // Reads in 1024-byte pieces until Read returns 0.
        while (UINT n = file->Read(piece, sizeof piece))
            reply.body.append(piece, n);
        return reply;
    }

    // What the program takes from the headers: the session id (after "sessionId:" up to the
    // first ".", less the blank) and the reply code (characters 2 to 5 of the text after
    // "ServerMSG:" up to the first "C").
    static std::string SessionIdOf(const std::string& headers) {
        // at + 11 skips "sessionId:" (10 characters) and the blank, so "sessionId:
        // 0123456789ABCDEF0123.standin" gives "0123456789ABCDEF0123". If "sessionId:" is missing,
        // find('.', npos) also gives npos, and the result is "".
        size_t at = headers.find("sessionId:");
        size_t dot = headers.find('.', at);
        return at == std::string::npos || dot == std::string::npos ? ""
                                                                   : headers.substr(at + 11, dot - at - 11);
    }
    static std::string ReplyCodeOf(const std::string& headers) {
        // For "ServerMSG: 1000 Completed", the text between the colon and the 'C' is " 1000 ", and
        // substr(1, 4) gives "1000"; with no 'C' after the name, the result is "".
        size_t at = headers.find("ServerMSG:");
        size_t c = headers.find('C', at);
        return at == std::string::npos || c == std::string::npos
                   ? ""
                   : headers.substr(at + 10, c - at - 10).substr(1, 4);
    }

    const std::wstring kForm = L"Content-Type: application/x-www-form-urlencoded\r\n";
    // Collects the server's log lines, set in SetUp.
    std::ostringstream m_log;
    std::unique_ptr<FeedServer> m_server;
};

TEST_F(FeedServerTest, WeatherRequestGetsForecastsOfTheKnownCities) {
    std::string request = "inet=Host Network:Host Network&jc=111&c='GB0001','XX9999','AU0005'&os=wince4.20"
                          "&appver=1.0F2&home=Paris&scrsize=240x320&wasize=240x268&'0'";
    // The cookie's JSESSIONID is expected back in the sessionId header.
    Reply reply = Post(request, kForm + L"Cookie: JSESSIONID=0123456789ABCDEF0123\r\n");
    RecordProperty("request", request);
    // RecordProperty stores the exchange in the test report.
    RecordProperty("reply", reply.headers + reply.body);

    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(reply.headers.find("\r\nsessionId: 0123456789ABCDEF0123.standin\r\n"), std::string::npos);
    EXPECT_NE(reply.headers.find("\r\nServerMSG: 1000 Completed\r\n"), std::string::npos);
    EXPECT_NE(reply.headers.find("\r\nnewsid: 1\r\n"), std::string::npos);
    EXPECT_EQ(SessionIdOf(reply.headers), "0123456789ABCDEF0123");
    EXPECT_EQ(ReplyCodeOf(reply.headers), "1000");

    auto records = WeatherRecords(reply.body);
    // The unknown XX9999 is dropped, and the known cities keep their request order.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, "GB0001");
    EXPECT_EQ(records[1].first, "AU0005");
    EXPECT_EQ(reply.body.back(), '@');
    for (const auto& [code, forecast] : records) {
        auto f = Fields(forecast);
        ASSERT_EQ(f.size(), 60u) << code;
        // Day 0 is options.today from SetUp, and day 4 falls four days later.
        EXPECT_EQ(f[2], "Wed 12/09/2026");
        EXPECT_EQ(f[12 * 4 + 2], "Sun 12/13/2026");
    }
    // December: a southern summer and a northern winter.
    EXPECT_GT(std::stoi(Fields(records[1].second)[5]), std::stoi(Fields(records[0].second)[5]));

    // The server keeps each received request, so the body is checked as it arrived.
    auto received = m_server->Server().Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, request);
    m_server->Stop(); // the log line is written after the reply went out
    EXPECT_NE(m_log.str().find(" 127.0.0.1 POST /feed -> 200 "), std::string::npos) << m_log.str();
    EXPECT_NE(m_log.str().find("1000 Completed"), std::string::npos);
}

TEST_F(FeedServerTest, RatesRequestGetsTheWholeTable) {
    Reply reply = Post("inet=Host Network:Host Network&jc=110&os=wince4.20&appver=1.0F2&home=&scrsize=240x320"
                       "&wasize=240x268",
                       kForm);
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(ReplyCodeOf(reply.headers), "1000");
    // Last-Modified is expected as midnight GMT of 15 Jul 2025.
    EXPECT_NE(reply.headers.find("\r\nLast-Modified: Tue, 15 Jul 2025 00:00:00 GMT\r\n"), std::string::npos);
    EXPECT_EQ(reply.body.rfind("AED_0.272294#AFN_0.0143885#", 0), 0u);
    EXPECT_NE(reply.body.find("#EUR_1.1655#"), std::string::npos);
    EXPECT_EQ(reply.body.substr(reply.body.size() - 14), "ZWG_0.0371747#");
    // Every entry ends in '#', so 155 marks means 155 currencies, matching the count taken from
    // currs.lst.
    EXPECT_EQ(std::count(reply.body.begin(), reply.body.end(), '#'), 155);
}

TEST_F(FeedServerTest, SessionsAreMadeUpForNewClientsAndKeptForKnownOnes) {
    Reply first = Post("jc=110", kForm);
    Reply second = Post("jc=110", kForm);
    std::string a = SessionIdOf(first.headers), b = SessionIdOf(second.headers);
    // New ids are 24 characters; the 20-character cookie in the weather test was still echoed, so
    // acceptance does not rest on that length.
    EXPECT_EQ(a.size(), 24u);
    EXPECT_NE(a, b);
    // Sending back the first id as a cookie keeps it.
    Reply again = Post("jc=110", kForm + L"Cookie: JSESSIONID=" + std::wstring(a.begin(), a.end()) + L"\r\n");
    EXPECT_EQ(SessionIdOf(again.headers), a);
    // A cookie that is no session id of ours gets a new one.
    Reply odd = Post("jc=110", kForm + L"Cookie: JSESSIONID=<script>\r\n");
    EXPECT_EQ(SessionIdOf(odd.headers).size(), 24u);
}

TEST_F(FeedServerTest, ServerCodesForUnknownAndMissingCities) {
    // An unknown city still gets status 200, with reply code 1006 and an empty body; an empty city
    // list gets 1007.
    Reply unknown = Post("jc=111&c='XX0001'&'0'", kForm);
    EXPECT_EQ(unknown.status, 200u);
    EXPECT_EQ(ReplyCodeOf(unknown.headers), "1006");
    EXPECT_EQ(unknown.body, "");
    Reply none = Post("jc=111&c=&os=wince4.20&'0'", kForm);
    EXPECT_EQ(ReplyCodeOf(none.headers), "1007");
    EXPECT_EQ(none.body, "");
}

TEST_F(FeedServerTest, WhatIsNotTheProtocolGets400WithAReason) {
    Reply noForm = Post("jc=110", L"Content-Type: text/plain\r\n");
    // A wrong content type is an HTTP 400 with a plain-text reason and no ServerMSG header.
    EXPECT_EQ(noForm.status, 400u);
    EXPECT_EQ(noForm.body, "Bad request: the body must be application/x-www-form-urlencoded\n");
    EXPECT_EQ(noForm.headers.find("ServerMSG"), std::string::npos);

    Reply badCode = Post("jc=999", kForm);
    EXPECT_EQ(badCode.status, 400u);
    EXPECT_EQ(badCode.body, "Bad request: unknown request code jc=999\n");

    // Any path other than /feed gets 404.
    Reply elsewhere = Post("jc=110", kForm, "/other");
    EXPECT_EQ(elsewhere.status, 404u);
    EXPECT_EQ(elsewhere.body, "Not found: the feed is at /feed\n");

    // A GET is tried through Answer directly.
    FeedReply get = m_server->Answer("GET", "/feed", "", "", "");
    EXPECT_EQ(get.status, 400);
    EXPECT_EQ(get.body, "Bad request: the feed takes a form POST\n");

    // A 100000-byte body is refused with 413.
    Reply huge = Post(std::string(100000, 'x'), kForm);
    EXPECT_EQ(huge.status, 413u);
}

TEST_F(FeedServerTest, PortInUseIsRefused) {
    // A second server on the same port must fail to start, while the first keeps answering.
    LoopbackServer second([](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    EXPECT_FALSE(second.Start(m_server->Port()));
    EXPECT_EQ(Post("jc=110", kForm).status, 200u);
}

} // namespace
