// The fixed code tables: their sizes, the rows the tool is known by, the trailing-blank rules the
// Find box relies on, the orders the tool shows before any sort, and today's codes and standard
// offsets (the offsets held against the shipped city list).

#include "tools/DialCodeTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

std::wstring S(const CString& text) { return std::wstring(static_cast<LPCWSTR>(text)); }

// S copies a CString into a std::wstring through its LPCWSTR cast, so gtest can compare table
// texts with wide literals and print them when they differ.
TEST(DialCodeTables, TellingRowsStandWhereTheyBelong) {
    const DialingCodeRow* dial = DialingCodeTable();
    struct Expected {
        int row;
        const wchar_t *country, *code, *offset;
    };
    // Rows are given 1-based, as the tool numbers them, so each is read at dial[row - 1]: row 1 is
    // dial[0]. The trailing blanks in the expected texts are part of the table data and must match
    // exactly.
    for (const Expected& e : {Expected{1, L"Afghanistan", L"93", L"+4:30"}, {9, L"Antigua and Barbuda", L"1 268 ", L"-4"},
                              {25, L"Bermuda", L"1 +441 or 809 ", L"-4"}, {47, L"Cocos Islands ", L"61 ", L"+6:30"},
                              {102, L"India ", L"91 ", L"+5:30"}, {165, L"Norfolk Island ", L"672 ", L"+11"},
                              {227, L"United Kingdom ", L"44 ", L"+0"}, {228, L"United States ", L"1 ", L"-6"},
                              {231, L"Uzbekistan ", L"998", L"+5"}}) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(S(dial[e.row - 1].country), e.country);
        EXPECT_EQ(S(dial[e.row - 1].code), e.code);
        EXPECT_EQ(S(dial[e.row - 1].offset), e.offset);
    }
    // The last row is at kDialingCodeRowCount - 1, so this also pins the row count against the
    // table's end.
    EXPECT_EQ(S(dial[kDialingCodeRowCount - 1].country), L"Zimbabwe ");

    const AreaCodeRow* area = AreaCodeTable();
    EXPECT_EQ(S(area[0].region), L"Ohio(OH)");
    EXPECT_EQ(S(area[0].city), L"Akron");
    EXPECT_EQ(S(area[0].code), L"+330");
    EXPECT_EQ(S(area[104].region), L"Hawaii(HI)");
    EXPECT_EQ(S(area[104].city), L"Hawaii");
    EXPECT_EQ(S(area[252].region), L"District of Columbia(DC)");
    EXPECT_EQ(S(area[252].code), L"+202");
    EXPECT_EQ(S(area[258].region), L"Wyoming(WY)");
    // The repeated Dallas row is kept.
    EXPECT_EQ(S(area[59].city), L"Dallas");
    EXPECT_EQ(S(area[60].city), L"Dallas");
    // Both Dallas rows carry the same code, so they are true twins rather than two cities of one
    // name.
    EXPECT_EQ(S(area[59].code), S(area[60].code));
}

TEST(DialCodeTables, DialingTextsFollowTheBlankAndOffsetRules) {
    const DialingCodeRow* dial = DialingCodeTable();
    std::set<std::wstring> names, withoutBlank, codesWithoutBlank;
    // Whole hours, or hours and the half or quarter hour; "+0" for UTC.
    const std::wregex offsetForm(LR"([+-](\d|1[0-4])(:30|:45)?)");
    for (int i = 0; i < kDialingCodeRowCount; ++i) {
        const std::wstring country = S(dial[i].country), code = S(dial[i].code), offset = S(dial[i].offset);
        SCOPED_TRACE(country);
        // set::insert returns false in .second when the name is already there, which flags a
        // duplicate country.
        EXPECT_TRUE(names.insert(country).second) << "a country occurs twice";
        EXPECT_LE(country.size(), 31u);
        EXPECT_LE(code.size(), 14u);
        // One set holds the countries whose names lack a trailing blank; the other holds country
        // names (not codes) whose code text lacks one.
        if (country.back() != L' ') withoutBlank.insert(country);
        if (code.back() != L' ') codesWithoutBlank.insert(country);
        EXPECT_TRUE(std::regex_match(offset, offsetForm)) << offset;
        // From "Ethiopia " on, only the two "C." names lack the blank.
        if (i >= 68 && country != L"Indonesia C." && country != L"Mexico C.") {
            EXPECT_EQ(country.back(), L' ');
        }
    }
    // There are 65 such names, and the check above confines all of them except the two "C." names
    // to the first 68 rows.
    EXPECT_EQ(withoutBlank.size(), 65u);
    // The names are kept as the table writes them, so the last three keep their own trailing blank
    // even though their codes have none.
    EXPECT_EQ(codesWithoutBlank,
              (std::set<std::wstring>{L"Afghanistan", L"Albania", L"Australia", L"Barbados", L"Equatorial Guinea",
                                      L"Fyrom (Macedonia) ", L"Palestinian Territories ", L"Uzbekistan "}));
}

// Country -> the offsets of its cities in the shipped list (made from the carried tzdata), as the table writes them.
std::map<std::wstring, std::set<std::wstring>> ListedOffsets() {
    // The file is opened in binary mode and read line by line. If it is missing, nothing is read
    // and an empty map comes back.
    std::ifstream in(std::string(JORVANA_DATA_DIR) + "/cities.lst", std::ios::binary);
    // The first group is the third field (the country) and the second group is the sixth field
    // (the signed offset). Lines without six fields do not match.
    const std::regex city("[^;]*;[^;]*;([^;]+);[^;]*;[^;]*;(-?[0-9]+);.*"); // zone;name;country;lon;lat;offset;...
    std::map<std::wstring, std::set<std::wstring>> offsets;
    std::smatch f;
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_match(line, f, city)) continue; // the title, count and end lines
        const int hhmm = std::stoi(f[2]), a = std::abs(hhmm);
        // Values up to 100 are whole hours and larger ones are hhmm. For example, "-5" gives 5 *
        // 60 = 300 minutes, "530" gives 5 * 60 + 30 = 330, and "-330" gives 210.
        const int minutes = a <= 100 ? a * 60 : a / 100 * 60 + a % 100; // whole hours, else hhmm
        // The sign comes from the raw value, so an offset of 0 reads "+0", the table's UTC form.
        // In the examples above, 330 minutes becomes "+5" and 210 becomes "-3".
        std::wstring text = (hhmm < 0 ? L"-" : L"+") + std::to_wstring(minutes / 60);
        // Minutes are appended only when there are some, and without padding: 330 gives "+5:30"
        // and 345 gives "+5:45", which is the table's own form.
        if (minutes % 60) text += L":" + std::to_wstring(minutes % 60);
        const std::string country = f[1];
        // Each byte is widened into one wchar_t, so the keys compare with the table's wide names.
        offsets[std::wstring(country.begin(), country.end())].insert(text);
    }
    return offsets;
}

TEST(DialCodeTables, CodesAreTodaysAndOffsetsTheCityListsStandardTime) {
    const std::map<std::wstring, std::set<std::wstring>> listed = ListedOffsets();
    // This stops the test if the city list was not found or parsed, instead of letting every
    // country fall through the lookup below.
    ASSERT_GT(listed.size(), 200u);
    // Table names on the left, spelled as the table spells them, map to the city list's names for
    // the same countries.
    const std::map<std::wstring, std::wstring> listName = {{L"Western Samoa", L"Samoa"}, {L"Kygyzstan", L"Kyrgyzstan"},
                                                           {L"Bahamas", L"The Bahamas"}, {L"United States", L"United States of America"}};
    std::map<std::wstring, const DialingCodeRow*> rows;
    const DialingCodeRow* dial = DialingCodeTable();
    int checked = 0;
    for (int i = 0; i < kDialingCodeRowCount; ++i) {
        std::wstring name = S(dial[i].country);
        // Trailing blanks are cut so the name can match the city list. A name made only of blanks
        // would be erased entirely, because npos + 1 wraps to 0.
        name.erase(name.find_last_not_of(L' ') + 1);
        // The trimmed name keys the rows, which the calling-code lookups below rely on; rows.at
        // throws if a name is not in the table.
        rows[name] = &dial[i];
        const auto renamed = listName.find(name);
        const auto cities = listed.find(renamed == listName.end() ? name : renamed->second);
        // Countries that the city list does not hold are skipped, not failed.
        if (cities == listed.end()) continue;
        // One offset is the country's; of several (a country of many zones), one of them.
        EXPECT_TRUE(cities->second.count(S(dial[i].offset))) << name << " " << S(dial[i].offset);
        // Only countries whose cities share a single offset count as fully checked, and more than
        // 150 of those must be.
        if (cities->second.size() == 1) ++checked;
    }
    EXPECT_GT(checked, 150);
    // Calling codes as assigned today; Kazakhstan shares Russia's +7.
    for (const auto& [name, code] : std::map<std::wstring, std::wstring>{
             {L"Uzbekistan", L"998"}, {L"Christmas Island", L"61 "}, {L"Cocos Islands", L"61 "},
             {L"Wake Island", L"1 808 "}, {L"Kazakhstan", L"7 "}})
        EXPECT_EQ(S(rows.at(name)->code), code) << name;
    std::map<std::wstring, std::wstring> areaCodes;
    // Keying by city lets a later row overwrite an earlier one with the same city, as with the two
    // Dallas rows. A city missing from the table reads back as an empty code through operator[]
    // and fails the checks below.
    for (int i = 0; i < kAreaCodeRowCount; ++i) areaCodes[S(AreaCodeTable()[i].city)] = S(AreaCodeTable()[i].code);
    EXPECT_EQ(areaCodes[L"Mobile"], L"+251");
    EXPECT_EQ(areaCodes[L"Montgomery"], L"+334");
}

TEST(DialCodeTables, AreaRowsAreOrderedByCityWithFiftyOneRegions) {
    const AreaCodeRow* area = AreaCodeTable();
    std::set<std::wstring> regions;
    for (int i = 0; i < kAreaCodeRowCount; ++i) {
        const std::wstring region = S(area[i].region), city = S(area[i].city), code = S(area[i].code);
        SCOPED_TRACE(city);
        regions.insert(region);
        // This is an ASSERT so the row stops before substr is given a region shorter than four
        // characters.
        ASSERT_GE(region.size(), 5u);
        // The region ends in "(XX)": the fourth character from the end is "(", as in "Ohio(OH)".
        EXPECT_EQ(region.substr(region.size() - 4, 1), L"(");
        EXPECT_EQ(region.back(), L')');
        // Each code is "+" followed by three digits, as in "+330".
        EXPECT_EQ(code.size(), 4u);
        EXPECT_EQ(code[0], L'+');
        EXPECT_NE(city.front(), L' ');
        EXPECT_NE(city.back(), L' ');
        if (i > 0) {
            // MakeLower changes only these copies. Equal neighbours compare as 0, so the repeated
            // Dallas row still passes the ordering check.
            CString before = area[i - 1].city, here = area[i].city;
            EXPECT_LE(before.MakeLower().Compare(here.MakeLower()), 0);
        }
    }
    // Distinct region texts are counted, so many cities may share one region.
    EXPECT_EQ(regions.size(), 51u);
}

} // namespace
