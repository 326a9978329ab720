#include "core/ConvertersDb.h"

#include "core/BuiltInUnitTable.h"
#include "core/RegistryKey.h"
#include "core/CoreMessages.h"
#include "core/StorageFaults.h"
#include "platform/framework/CeDb.h"
#include "platform/framework/WinApp.h"
#include "platform/system/DeviceDb.h"
#include "platform/ui/DeviceProgram.h"
#include "resources/resource.h"


#include <cwchar>

namespace {

const WORD kUnitIdents[CRecordDatabase::kMaxProps] = {kUnitPropCategory, kUnitPropName, kUnitPropFactor, 0};

// Built-in units whose factor an older table had off its definition, with the factor that table
// stored and the revision that corrects it; the right factor is the built-in table's. A unit an
// older program stored in two ways is listed with each.
struct CorrectedUnit {
    DWORD revision;
    LPCWSTR category, name, oldFactor;
};
const CorrectedUnit kCorrectedUnits[] = {
    {1, L"1", L"Statue Mile (Mile)", L"1609"},
    // The international yard and pound, the US gallons of 231 and 268.8025 cubic inches, the
    // standard atmosphere, held to the digits a result shows, and the units defined from them.
    {2, L"0", L"rood", L"1011.7141"},
    {2, L"1", L"Fth(Fm) - Fathom", L"1.83"},
    {2, L"2", L"atmosphere [standard]", L"101325.01"},
    {2, L"2", L"torr", L"133.32237"},
    {2, L"2", L"decitorr", L"13.332237"},
    {2, L"2", L"centitorr", L"1.3332237"},
    {2, L"2", L"millitorr", L"0.13332237"},
    {2, L"2", L"pound/square inch [absolute]", L"6894.75728"},
    {2, L"2", L"pound/square foot", L"47.880258888888888888888888888889"},
    {2, L"2", L"kip/square inch", L"6894757.28"},
    {2, L"2", L"kip/square foot", L"47880.258888888888888888888888889"},
    {2, L"2", L"ounce/square inch", L"430.92233"},
    {2, L"2", L"poundal/square foot", L"1.4881639"},
    {2, L"2", L"ton/square foot [long]", L"107251.77991111111111111111111111"},
    {2, L"2", L"ton/square foot [short]", L"95760.517777777777777777777777778"},
    {2, L"2", L"ton/square inch [long]", L"15444256.3072"},
    {2, L"2", L"ton/square inch [short]", L"13789514.56"},
    {2, L"5", L"Acre foot", L"1233.48185532"},
    {2, L"5", L"Acre inch", L"102.79015461"},
    {2, L"5", L"Barrel [US, dry]", L"0.11562712407272727272727272727273"},
    {2, L"5", L"Barrel [US, federal]", L"0.1173477658"},
    {2, L"5", L"barrel [US, liquid]", L"0.1192404717"},
    {2, L"5", L"barrel [US, petroleum]", L"0.1589872956"},
    {2, L"5", L"bucket [US]", L"0.018927059"},
    {2, L"5", L"bushel [US, dry]", L"0.0352390704"},
    {2, L"5", L"Cord [firewood]", L"3.624556416"},
    {2, L"5", L"Cord foot [timber]", L"0.453069552"},
    {2, L"5", L"Cubic foot", L"0.028316846711688311688311688311688"},
    {2, L"5", L"Cubic inch", L"1.6387064069264069264069264069264e-5"},
    {2, L"5", L"Cubic mile", L"4168181843.0584539428571428571429"},
    {2, L"5", L"Cubic yard", L"0.76455486121558441558441558441558"},
    {2, L"5", L"Cup [US]", L"0.0002365882375"},
    {2, L"5", L"Dram", L"0.0000036966912109375"},
    {2, L"5", L"Drum [US, petroleum]", L"0.208197649"},
    {2, L"5", L"Fifth", L"0.00075708236"},
    {2, L"5", L"Gallon [US, dry]", L"0.0044048838"},
    {2, L"5", L"Gallon [US, liquid]", L"0.0037854118"},
    {2, L"5", L"Gill [US]", L"0.00011829411875"},
    {2, L"5", L"Hogshead [US]", L"0.2384809434"},
    {2, L"5", L"Jigger", L"0.00004436029453125"},
    {2, L"5", L"Minim [US]", L"6.1611520182291666666666666666667e-8"},
    {2, L"5", L"Ounce [US, liquid]", L"0.0000295735296875"},
    {2, L"5", L"Peck [US]", L"0.0088097676"},
    {2, L"5", L"Pint [US, dry]", L"0.000550610475"},
    {2, L"5", L"Pint [US, liquid]", L"0.000473176475"},
    {2, L"5", L"Pipe [US]", L"0.4769618868"},
    {2, L"5", L"Pony", L"0.0000295735296875"},
    {2, L"5", L"Quart [US, dry]", L"0.00110122095"},
    {2, L"5", L"Quart [US, liquid]", L"0.00094635295"},
    {2, L"5", L"Shot", L"0.0000295735296875"},
    {2, L"5", L"Tablespoon [US]", L"0.00001478676484375"},
    {2, L"5", L"Teaspoon [US]", L"4.9289216145833333333333333333333e-6"},
    {2, L"5", L"Yard", L"0.76455486121558441558441558441558"},
    {2, L"5", L"board foot", L"0.028316846711688311688311688311688"},
    {2, L"5", L"Pipe [UK]", L"4.2093425925925925925925925925926e-5"},
    {2, L"5", L"Quart [US, dry]", L"0.0011122095"},
    // Thirty-six square feet.
    {3, L"0", L"square fathom", L"3.3445228"},
};

// The factor the built-in table gives the unit.
LPCWSTR BuiltInFactor(const CorrectedUnit& unit) {
    for (const BuiltInUnit& row : BuiltInUnitTable)
        if (std::wcscmp(row.category, unit.category) == 0 && std::wcscmp(row.name, unit.name) == 0) return row.factor;
    return nullptr;
}

// The built-in units in the order the store holds them: category by category, and within one,
// its last row first and then the others in order (the order they are added in; records of one
// category keep the order they were added in).
std::vector<const BuiltInUnit*> BuiltInUnitsInStoreOrder() {
    std::vector<const BuiltInUnit*> units;
    int first = 0;
    while (first < kBuiltInUnitCount) {
        int end = first;
        while (end < kBuiltInUnitCount && std::wcscmp(BuiltInUnitTable[end].category, BuiltInUnitTable[first].category) == 0)
            ++end;
        units.push_back(&BuiltInUnitTable[end - 1]);
        for (int i = first; i < end - 1; ++i) units.push_back(&BuiltInUnitTable[i]);
        first = end;
    }
    return units;
}

// Says once for each device (not at every opening of the converter or its editor) that the
// units could not be stored, with the cause the store met.
void TellUnitsNotStored() {
    static uint64_t toldFor = 0;
    device::DeviceDb* db = device::DeviceDb::Get();
    const uint64_t connection = db ? db->Serial() : 0;
    if (connection != 0 && connection == toldFor) return;
    toldFor = connection;
    if (device::ui::IsProgramEnding()) return;
    // It stands for the action's message that nothing was saved, of the same cause: an action
    // that meets both (opening the converter writes the open tool too) says this one alone.
    const StorageCause cause = LastStorageCause();
    ShowCoreTextOncePerAction(StorageMessageId(StorageSituation::NothingSaved, cause), [cause] {
        AfxMessageBox(LoadCoreString(StorageCauseTextId(cause)) + L"\n\n" + LoadCoreString(IDS_UNITS_NOT_STORED),
                      MB_OK | MB_ICONWARNING);
    });
}

} // namespace

void CConvertersDb::CorrectBuiltInFactors() {
    CRegistryKey registry;
    const DWORD done = registry.ReadDword(HKEY_LOCAL_MACHINE, L"Jorvana", kUnitsRevisionValue);
    if (done >= kUnitsRevision) return;
    // The rewrites and the note that they were made are kept together: a store that could not
    // take them is tried again at the next opening. Nobody asked for them, so a store that
    // refuses them (full, held) is not told as a change the user lost: the old factor stays.
    CCeDBDatabase::AllOrNothing([&] {
        // Every record, a damaged one with no category among them (sorted first) included.
        const DWORD count = m_db.GetRecordCount();
        for (DWORD i = 0; i < count; ++i) {
            const CString category = GetCategory(i), name = GetUnitName(i), factor = GetFactor(i);
            for (const CorrectedUnit& unit : kCorrectedUnits) {
                // A correction made before stays made: a unit the user set back since is the user's.
                if (unit.revision <= done || category != unit.category || name != unit.name || factor != unit.oldFactor)
                    continue;
                const CString texts[CRecordDatabase::kMaxProps] = {CString(), unit.name, BuiltInFactor(unit),
                                                                   CString()};
                if (!m_db.UpdateAt(i, kUnitIdents, texts, FALSE)) return false;
            }
        }
        return registry.WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana", kUnitsRevisionValue, kUnitsRevision);
    });
    m_db.SeekFirst();
}

bool CConvertersDb::BuildStore() {
    // The store and its units are kept together or not at all.
    return m_db.Build(
               kConvertersDbName, kConvertersDbType, 3, kUnitIdents, 0, kUnitPropCategory,
               [&] {
                   m_db.SeekFirst();
                   for (const BuiltInUnit* unit : BuiltInUnitsInStoreOrder()) {
                       const CString texts[CRecordDatabase::kMaxProps] = {unit->category, unit->name, unit->factor,
                                                                          CString()};
                       m_db.AddRecord(kUnitIdents, texts, 1);
                   }
                   return CRecordDatabase::Filled::Complete;
               },
               false) != FALSE;
}

void CConvertersDb::Open() {
    m_builtIn.clear();
    if (m_db.OpenBuilt(kConvertersDbName, kUnitPropCategory)) {
        CorrectBuiltInFactors();
        return;
    }
    if (BuildStore()) return;
    // The device cannot take the units: the converter still has them, from memory.
    m_builtIn = BuiltInUnitsInStoreOrder();
    SeekFirst();
    TellUnitsNotStored();
}

void CConvertersDb::FollowStore() {
    if (ServedFromMemory() && m_db.OpenBuilt(kConvertersDbName, kUnitPropCategory)) m_builtIn.clear();
}

bool CConvertersDb::StoreForChange() {
    if (!ServedFromMemory()) return true;
    // Another opener may have stored them meanwhile.
    if (!m_db.OpenBuilt(kConvertersDbName, kUnitPropCategory) && !BuildStore()) {
        ReportStorageFault();
        return false;
    }
    m_builtIn.clear();
    return true;
}

BOOL CConvertersDb::AddUnit(LPCWSTR category, LPCWSTR name, LPCWSTR factor) {
    if (!StoreForChange()) return FALSE;
    const CString texts[CRecordDatabase::kMaxProps] = {category, name, factor, CString()};
    return m_db.AddRecord(kUnitIdents, texts, 1);
}

BOOL CConvertersDb::UpdateUnit(DWORD index, LPCWSTR /*category*/, LPCWSTR name, LPCWSTR factor) {
    if (!StoreForChange()) return FALSE;
    m_db.SeekToIndex(index);
    if (m_db.IsEOF()) return FALSE;
    const DWORD at = m_db.GetCurrentIndex();
    const CString texts[CRecordDatabase::kMaxProps] = {CString(), name, factor, CString()};
    return m_db.UpdateAt(at, kUnitIdents, texts, FALSE);
}

BOOL CConvertersDb::DeleteAt(DWORD index) {
    if (!StoreForChange()) return FALSE;
    return m_db.DeleteAt(index);
}

void CConvertersDb::SeekFirst() {
    if (!ServedFromMemory()) return m_db.SeekFirst();
    SeekToIndex(0);
}

void CConvertersDb::SeekToIndex(DWORD index) {
    if (!ServedFromMemory()) return m_db.SeekToIndex(index);
    m_cursor = index;
    m_end = index >= m_builtIn.size();
}

BOOL CConvertersDb::IsEOF() {
    return ServedFromMemory() ? m_end : m_db.IsEOF();
}

DWORD CConvertersDb::GetCurrentIndex() {
    return ServedFromMemory() ? m_cursor : m_db.GetCurrentIndex();
}

CString CConvertersDb::MemoryField(DWORD index, int field) {
    SeekToIndex(index);
    if (m_end) return CString();
    const BuiltInUnit& unit = *m_builtIn[index];
    SeekToIndex(index + 1);
    return field == 0 ? unit.category : field == 1 ? unit.name : unit.factor;
}

CString CConvertersDb::GetCategory(DWORD index) {
    return ServedFromMemory() ? MemoryField(index, 0) : m_db.ReadStringAt(index, kUnitPropCategory);
}

CString CConvertersDb::GetUnitName(DWORD index) {
    return ServedFromMemory() ? MemoryField(index, 1) : m_db.ReadStringAt(index, kUnitPropName);
}

CString CConvertersDb::GetFactor(DWORD index) {
    return ServedFromMemory() ? MemoryField(index, 2) : m_db.ReadStringAt(index, kUnitPropFactor);
}
