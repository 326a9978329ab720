#pragma once
// CRegistryKey: the program's one way to its settings in the registry. Every call names the key
// by root and path, opens (or creates) it, does one thing and closes it again; only the status
// of the last read carries over between calls.
//
// A value that is there but is not what is read (a text read as a number, a number read as a
// text, a number of another size than four bytes) is damaged: it reads as "" or 0 with the
// status kValueDamaged, which every reader takes for a missing value. The helper only reports
// what it found; whoever checks the settings decides what becomes of a damaged value, and may
// have its replacement deferred (DeferReplacement) until the user has been told of it.

#include "platform/base/CString.h"
#include "platform/system/Registry.h"

// What a setting becomes in place of a damaged value: a number, a text, or nothing (the value
// goes, and reads as missing).
struct SettingReplacement {
    enum class Kind { Removed, Number, Text };
    Kind kind = Kind::Removed;
    DWORD number = 0;
    CString text;

    static SettingReplacement Removal() { return {}; }
    static SettingReplacement Of(DWORD value) { return {Kind::Number, value, CString()}; }
    static SettingReplacement Of(LPCWSTR value) { return {Kind::Text, 0, CString(value)}; }
};

class CRegistryKey {
public:
    // Outcome of the last read.
    static constexpr LONG kFound = 0;
    static constexpr LONG kValueMissing = -1;
    static constexpr LONG kKeyMissing = -2;
    static constexpr LONG kValueDamaged = -3;

    CRegistryKey() = default;
    virtual ~CRegistryKey() = default;

    // "" (or 0) with the status -1 or -2 when the value or the key is missing, -3 when it is
    // damaged. A value whose replacement is deferred reads as that replacement.
    CString ReadString(HKEY root, LPCWSTR path, LPCWSTR name);
    DWORD ReadDword(HKEY root, LPCWSTR path, LPCWSTR name);
    // Create the key when needed; true when the value was written. A failure leaves the
    // registry as it was; a failure of the device's storage (a full device) is reported in one
    // message. A value whose replacement is deferred is not written (false).
    bool WriteString(HKEY root, LPCWSTR path, LPCWSTR name, LPCWSTR text);
    bool WriteDword(HKEY root, LPCWSTR path, LPCWSTR name, DWORD value);
    // Removes the value when the key and the value are there; a store that cannot take it keeps
    // it (nothing is said: callers remove what no longer counts).
    static void DeleteValue(HKEY root, LPCWSTR path, LPCWSTR name);

    // A damaged value whose replacement waits (until the user has been told of it): from now on
    // every read of it gives the replacement, and no write touches the stored value, so that a
    // program that ends before then leaves the damage as it found it. Held for the device the
    // process has open now.
    static void DeferReplacement(HKEY root, LPCWSTR path, LPCWSTR name,
                                 const SettingReplacement& replacement);
    // Once the user has been told: stores the deferred replacement in place of the value (or
    // removes it) and forgets it; true when it is stored. False when the store refused it: the
    // value then takes writes again, and reads give the replacement until one of them lands.
    static bool ApplyReplacement(HKEY root, LPCWSTR path, LPCWSTR name);
    // True while the value's replacement is deferred and the user not yet told.
    static bool ReplacementDeferred(HKEY root, LPCWSTR path, LPCWSTR name);

    // 0 found, -1 value missing, -2 key missing, -3 value damaged. Writes leave it unchanged.
    LONG RegistryStatus = kFound;

private:
    // Opens the key and looks the name up among its values (exact letter case, names of at
    // most 19 characters). Returns the open key on a match, else null with the status set.
    HKEY OpenAndFind(HKEY root, LPCWSTR path, LPCWSTR name);
    // The deferred replacement of the value, when there is one: the read's result and status.
    bool ReadDeferred(HKEY root, LPCWSTR path, LPCWSTR name, SettingReplacement::Kind kind, DWORD* number,
                      CString* text);
};
