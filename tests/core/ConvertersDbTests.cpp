// The converter-unit store and its built-in table: rows per category, a sample of names and
// factors as stored, the insertion order within a category, and the unit editor's operations.

#include "CoreTestSupport.h"

#include "core/BuiltInUnitTable.h"
#include "core/ConvertersDb.h"
#include "core/CoreMessages.h"
#include "core/RegistryKey.h"
#include "platform/ui/MessageBox.h"
#include "support/FileSizeLimit.h"
#include "support/UserAction.h"

#include <cwchar>
#include <map>

namespace {

using coretest::CoreTest;

struct Unit {
    std::wstring category, name, factor;
};

class ConvertersDb : public CoreTest {
protected:
    static std::vector<Unit> All(CConvertersDb& db) {
        std::vector<Unit> out;
        db.SeekFirst();
        while (!db.IsEOF() && out.size() < 1000) {
            DWORD i = db.GetCurrentIndex();
            out.push_back({std::wstring(db.GetCategory(i)), std::wstring(db.GetUnitName(i)),
                           std::wstring(db.GetFactor(i))});
        }
        return out;
    }
    static std::vector<Unit> Named(const std::vector<Unit>& units, const std::wstring& name) {
        std::vector<Unit> out;
        for (const Unit& u : units)
            if (u.name == name) out.push_back(u);
        return out;
    }
};

TEST(BuiltInUnits, RowsPerCategoryAndFactorsReadAsNumbers) {
    std::map<std::wstring, int> rows;
    for (const BuiltInUnit& u : BuiltInUnitTable) {
        ++rows[u.category];
        if (std::wstring(u.category) == L"4") {
            EXPECT_STREQ(u.factor, L"-") << u.name;
            continue;
        }
        wchar_t* end = nullptr;
        double f = std::wcstod(u.factor, &end);
        EXPECT_EQ(*end, L'\0') << u.name;
        EXPECT_GT(f, 0.0) << u.name;
    }
    EXPECT_EQ(rows,
              (std::map<std::wstring, int>{
                  {L"0", 112}, {L"1", 16}, {L"2", 100}, {L"3", 13}, {L"4", 5}, {L"5", 81}, {L"6", 23}}));
    // Each category's rows follow each other.
    for (int i = 1; i < kBuiltInUnitCount; ++i)
        EXPECT_GE(std::wcscmp(BuiltInUnitTable[i].category, BuiltInUnitTable[i - 1].category), 0);
}

TEST(BuiltInUnits, CategoryNamesComeFromTheStringTable) {
    EXPECT_EQ(std::wstring(LoadCoreString(kUnitCategoryFirstString + 0)), L"Areas and Surfaces");
    EXPECT_EQ(std::wstring(LoadCoreString(kUnitCategoryFirstString + 6)), L"Weights and Mass");
}

// The units with an exact legal definition hold it to the fifteen digits a result shows: the
// international inch and pound, the US gallons of 231 and 268.8025 cubic inches, the imperial
// gallon, standard gravity and the standard atmosphere, and what is defined from them.
TEST(BuiltInUnits, ExactDefinitionsAreHeldToFifteenDigits) {
    const long double in = 0.0254L, ft = 12 * in, yd = 3 * ft, mi = 5280 * ft, in3 = in * in * in;
    const long double ft3 = ft * ft * ft, gal = 231 * in3, dry = 268.8025L * in3, oz = gal / 128;
    const long double lbf = 0.45359237L * 9.80665L, psi = lbf / (in * in), psf = lbf / (ft * ft), torr = 101325.0L / 760;
    const struct { const wchar_t *category, *name; long double exact; } units[] = {
        {L"1", L"Fth(Fm) - Fathom", 6 * ft}, {L"0", L"rood", 1210 * yd * yd}, {L"2", L"atmosphere [standard]", 101325},
        {L"2", L"torr", torr}, {L"2", L"decitorr", torr / 10}, {L"2", L"centitorr", torr / 100},
        {L"2", L"millitorr", torr / 1000}, {L"2", L"pound/square inch [absolute]", psi}, {L"2", L"pound/square foot", psf},
        {L"2", L"kip/square inch", 1000 * psi}, {L"2", L"kip/square foot", 1000 * psf}, {L"2", L"ounce/square inch", psi / 16},
        {L"2", L"poundal/square foot", 0.45359237L / ft}, {L"2", L"ton/square foot [long]", 2240 * psf},
        {L"2", L"ton/square foot [short]", 2000 * psf}, {L"2", L"ton/square inch [long]", 2240 * psi},
        {L"2", L"ton/square inch [short]", 2000 * psi}, {L"5", L"Cubic inch", in3}, {L"5", L"Cubic foot", ft3},
        {L"5", L"Cubic yard", 27 * ft3}, {L"5", L"Yard", 27 * ft3}, {L"5", L"Cubic mile", mi * mi * mi},
        {L"5", L"Acre foot", 43560 * ft3}, {L"5", L"Acre inch", 3630 * ft3}, {L"5", L"board foot", 144 * in3},
        {L"5", L"Cord [firewood]", 128 * ft3}, {L"5", L"Cord foot [timber]", 16 * ft3}, {L"5", L"Gallon [US, liquid]", gal},
        {L"5", L"Quart [US, liquid]", gal / 4}, {L"5", L"Pint [US, liquid]", gal / 8}, {L"5", L"Cup [US]", gal / 16},
        {L"5", L"Gill [US]", gal / 32}, {L"5", L"Ounce [US, liquid]", oz}, {L"5", L"Pony", oz}, {L"5", L"Shot", oz},
        {L"5", L"Jigger", 1.5L * oz}, {L"5", L"Tablespoon [US]", oz / 2}, {L"5", L"Teaspoon [US]", oz / 6},
        {L"5", L"Dram", oz / 8}, {L"5", L"Minim [US]", oz / 480}, {L"5", L"Fifth", gal / 5}, {L"5", L"bucket [US]", 5 * gal},
        {L"5", L"Barrel [US, federal]", 31 * gal}, {L"5", L"barrel [US, liquid]", 31.5L * gal},
        {L"5", L"barrel [US, petroleum]", 42 * gal}, {L"5", L"Drum [US, petroleum]", 55 * gal},
        {L"5", L"Hogshead [US]", 63 * gal}, {L"5", L"Pipe [US]", 126 * gal}, {L"5", L"Gallon [US, dry]", dry},
        {L"5", L"Pint [US, dry]", dry / 8}, {L"5", L"Quart [US, dry]", dry / 4}, {L"5", L"Peck [US]", 2 * dry},
        {L"5", L"bushel [US, dry]", 8 * dry}, {L"5", L"Barrel [US, dry]", 7056 * in3}, {L"5", L"Pipe [UK]", 105 * 4.54609e-3L}};
    for (const auto& unit : units) {
        const BuiltInUnit* row = nullptr;
        for (const BuiltInUnit& u : BuiltInUnitTable)
            if (unit.category == std::wstring(u.category) && unit.name == std::wstring(u.name)) row = &u;
        ASSERT_TRUE(row) << unit.name;
        EXPECT_NEAR(std::wcstold(row->factor, nullptr) / unit.exact, 1.0L, 5e-16L) << unit.name;
    }
}

TEST_F(ConvertersDb, FirstOpenStoresAllRowsAsWritten) {
    CConvertersDb db;
    db.Open();
    std::vector<Unit> units = All(db);
    ASSERT_EQ(units.size(), 350u);
    // Traversed by category.
    for (size_t i = 1; i < units.size(); ++i)
        EXPECT_LE(units[i - 1].category, units[i].category);

    auto yard = Named(units, L"Yard");
    ASSERT_EQ(yard.size(), 2u);
    EXPECT_EQ(yard[0].category, L"1");
    EXPECT_EQ(yard[0].factor, L"0.9144");
    EXPECT_EQ(yard[1].category, L"5");
    EXPECT_EQ(yard[1].factor, L"0.764554857984");
    EXPECT_EQ(Named(units, L"Dram").size(), 2u);
    // Names and factors are kept exactly, spaces included.
    EXPECT_EQ(Named(units, L"acre ").at(0).factor, L"4046.8564224");
    EXPECT_EQ(Named(units, L"square league [nautical]").at(0).factor, L" 30869136");
    EXPECT_EQ(Named(units, L"zettapascal").at(0).factor, L"1.0e+21");
    EXPECT_EQ(Named(units, L"kph - kilometer/hour").at(0).factor, L"0.27777777777777777777777777777778");
    EXPECT_EQ(Named(units, L"\u00B5m\u00B2 - square micrometer").at(0).factor, L"0.000000000001");
    EXPECT_EQ(Named(units, L"K - Kelvin").at(0).factor, L"-");
    // Plainly wrong factors are stored corrected.
    EXPECT_EQ(Named(units, L"Pipe [UK]").at(0).factor, L"0.47733945");
    EXPECT_EQ(Named(units, L"board foot").at(0).factor, L"0.002359737216");
    EXPECT_EQ(Named(units, L"Quart [US, dry]").at(0).factor, L"0.001101220942715");

    // The record layout: 301, 302, 303.
    CCeDBDatabase raw;
    ASSERT_TRUE(raw.Open(kConvertersDbName));
    EXPECT_EQ(raw.GetDatabaseType(), kConvertersDbType);
    raw.SeekFirst();
    CCeDBRecord rec;
    ASSERT_TRUE(raw.ReadCurrRecord(rec));
    ASSERT_EQ(rec.GetNumProps(), 3);
    EXPECT_EQ(rec.GetPropFromIndex(0)->GetID(), kUnitPropCategory);
    EXPECT_EQ(rec.GetPropFromIndex(2)->GetID(), kUnitPropFactor);
}

TEST_F(ConvertersDb, LastRowOfACategoryGoesInFirst) {
    CConvertersDb db;
    db.Open();
    std::vector<Unit> units = All(db);
    // Records with equal category keys keep the order they were added in.
    auto first = [&](const std::wstring& category) {
        for (const Unit& u : units)
            if (u.category == category) return u.name;
        return std::wstring();
    };
    EXPECT_EQ(first(L"0"), L"virgate");
    EXPECT_EQ(first(L"1"), L"Yard");
    EXPECT_EQ(first(L"4"), L"K - Kelvin");
    EXPECT_EQ(first(L"6"), L"Tonne");
    EXPECT_EQ(units[1].name, L"acre ");
    EXPECT_EQ(units[112].name, L"Yard");
    EXPECT_EQ(units[113].name, L"Cable (in)");
}

TEST_F(ConvertersDb, EditorOperations) {
    CConvertersDb db;
    db.Open();
    EXPECT_TRUE(db.AddUnit(L"1", L"Feet", L"0.3048"));
    EXPECT_TRUE(db.InsertUnit(L"1", L"Feet", L"0.3"));
    EXPECT_EQ(db.GetCurrentIndex(), 112u); // the first unit of category "1"
    std::vector<Unit> units = All(db);
    EXPECT_EQ(units.size(), 352u);
    EXPECT_EQ(Named(units, L"Feet").size(), 3u);

    // Update keeps the category whatever key is passed.
    db.UpdateUnit(112, L"6", L"Rope", L"7.5");
    EXPECT_EQ(std::wstring(db.GetCategory(112)), L"1");
    EXPECT_EQ(std::wstring(db.GetUnitName(112)), L"Rope");
    EXPECT_EQ(std::wstring(db.GetFactor(112)), L"7.5");
    db.UpdateUnit(5000, L"1", L"None", L"1");
    EXPECT_FALSE(db.DeleteAt(5000));
    EXPECT_EQ(std::wstring(db.GetUnitName(5000)), L"");
    EXPECT_TRUE(Named(All(db), L"None").empty());
}

// The units served from memory on a device that cannot store them are the stored ones, in the
// same order; a change first stores them, and is refused while it cannot.
TEST_F(ConvertersDb, ADeviceWithNoRoomServesTheBuiltInUnitsInTheStoresOrder) {
    auto rows = [](CConvertersDb& db) {
        std::vector<std::wstring> out;
        for (const Unit& u : All(db)) out.push_back(u.category + L"|" + u.name + L"|" + u.factor);
        return out;
    };
    CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"CurTab", 0);
    device::ui::ClearMessageBoxRecords();
    device::ui::ScriptMessageBoxAnswers({IDOK, IDOK});
    CConvertersDb memory;
    std::vector<std::wstring> served;
    {
        testsupport::FileSizeLimit full(testsupport::RoomLeft(Root(), 0));
        memory.Open();
        ASSERT_TRUE(memory.ServedFromMemory());
        served = rows(memory);
        testsupport::StartUserAction(); // the user adds a unit: an action of its own
        EXPECT_FALSE(memory.AddUnit(L"1", L"Verst", L"1066.8"));
    }
    EXPECT_EQ(device::ui::MessageBoxRecords().size(), 2u) << "not stored, then the refusal";
    CConvertersDb stored;
    stored.Open();
    EXPECT_FALSE(stored.ServedFromMemory());
    EXPECT_EQ(rows(stored), served);
    EXPECT_TRUE(memory.AddUnit(L"1", L"Verst", L"1066.8")) << "the store is there now";
    EXPECT_EQ(All(stored).size(), 351u);
}

// A store an older program filled holds the statute mile as 1609 m: the first opening corrects
// that row only while it is as the old program stored it, and never again afterwards.
TEST_F(ConvertersDb, TheOldStatuteMileIsCorrectedOnceAndUserEditsStay) {
    auto mile = [](CConvertersDb& db) { return Named(All(db), L"Statue Mile (Mile)"); };
    auto makeOld = [&](LPCWSTR factor) {
        CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", kUnitsRevisionValue, 0);
        CConvertersDb db;
        db.Open();
        for (DWORD i = 0; i < 350; ++i)
            if (db.GetUnitName(i) == L"Statue Mile (Mile)")
                db.UpdateUnit(i, L"1", L"Statue Mile (Mile)", factor);
        CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", kUnitsRevisionValue, 0);
    };
    {
        CConvertersDb fresh;
        fresh.Open();
        ASSERT_EQ(mile(fresh).size(), 1u);
        EXPECT_EQ(mile(fresh)[0].factor, L"1609.344");
    }
    makeOld(L"1609");
    {
        // On a device with no room the correction waits, unsaid (nobody asked for it).
        device::ui::ClearMessageBoxRecords();
        device::ui::ScriptMessageBoxAnswers({IDOK});
        testsupport::FileSizeLimit full(testsupport::RoomLeft(Root(), 0));
        CConvertersDb db;
        db.Open();
        EXPECT_EQ(mile(db).at(0).factor, L"1609");
        EXPECT_TRUE(device::ui::MessageBoxRecords().empty());
    }
    {
        CConvertersDb db;
        db.Open();
        EXPECT_EQ(mile(db).at(0).factor, L"1609.344");
        EXPECT_EQ(All(db).size(), 350u);
        EXPECT_EQ(Named(All(db), L"Mile").at(0).factor, L"1609.344"); // the others as they were
        // The user sets the old factor again: it stays.
        for (DWORD i = 0; i < 350; ++i)
            if (db.GetUnitName(i) == L"Statue Mile (Mile)")
                db.UpdateUnit(i, L"1", L"Statue Mile (Mile)", L"1609");
    }
    {
        CConvertersDb db;
        db.Open();
        EXPECT_EQ(mile(db).at(0).factor, L"1609");
    }
    // A factor the user gave the old row before the correction is the user's.
    makeOld(L"1610");
    CConvertersDb db;
    db.Open();
    EXPECT_EQ(mile(db).at(0).factor, L"1610");
    EXPECT_EQ(CRegistryKey().ReadDword(HKEY_LOCAL_MACHINE, L"Jorvana", kUnitsRevisionValue), kUnitsRevision);
}

// A store an older program filled, the statute mile corrected already: each unit it holds exactly
// as that program stored it gets its exact factor; one the user changed stays, and so does the
// statute mile the user set back after its correction.
TEST_F(ConvertersDb, FactorsOffTheirDefinitionAreCorrectedOnceWhereTheOldProgramLeftThem) {
    const std::wstring cubicFoot = L"0.028316846711688311688311688311688";
    const std::map<std::wstring, std::wstring> old = {{L"Fth(Fm) - Fathom", L"1.83"}, {L"Cubic foot", cubicFoot},
        {L"Quart [US, dry]", L"0.00110122095"}, {L"board foot", cubicFoot}, {L"torr", L"133.3"},
        {L"Statue Mile (Mile)", L"1609"}, {L"square fathom", L"3.3445228"}};
    CConvertersDb db;
    db.Open();
    for (DWORD i = 0; i < 350; ++i)
        if (const CString name = db.GetUnitName(i); old.count(std::wstring(name)))
            db.UpdateUnit(i, L"", name, old.at(std::wstring(name)).c_str());
    ASSERT_TRUE(db.AddUnit(L"", L"Stray", L"1")); // a damaged key, sorted first, hides no unit after it
    CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", kUnitsRevisionValue, 1);
    db.Open();
    const std::map<std::wstring, std::wstring> now = {{L"Fth(Fm) - Fathom", L"1.8288"},
        {L"Cubic foot", L"0.028316846592"}, {L"Quart [US, dry]", L"0.001101220942715"}, {L"square fathom", L"3.34450944"},
        {L"board foot", L"0.002359737216"}, {L"torr", L"133.3"}, {L"Statue Mile (Mile)", L"1609"}};
    for (const auto& [name, factor] : now) EXPECT_EQ(Named(All(db), name).at(0).factor, factor) << name;
    EXPECT_EQ(CRegistryKey().ReadDword(HKEY_LOCAL_MACHINE, L"Jorvana", kUnitsRevisionValue), kUnitsRevision);
}

TEST_F(ConvertersDb, EmptiedStoreIsFilledAgainButDeletionsOtherwiseStay) {
    CConvertersDb db;
    db.Open();
    ASSERT_TRUE(db.DeleteAt(0));
    CConvertersDb reopened;
    reopened.Open();
    EXPECT_EQ(All(reopened).size(), 349u);
    while (reopened.DeleteAt(0)) {
    }
    EXPECT_TRUE(All(reopened).empty());
    CConvertersDb refilled;
    refilled.Open();
    EXPECT_EQ(All(refilled).size(), 350u);
}

} // namespace
