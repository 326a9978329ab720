// CRegistryKey: reads and writes of the program's settings, and the replacements of damaged
// values that wait until the user has been told of them.
#include "core/RegistryKey.h"

#include "core/StorageFaults.h"
#include "platform/system/DeviceDb.h"

#include <cwchar>
#include <mutex>
#include <vector>

namespace {

// Room the value-name walk hands the registry, terminating null included.
constexpr DWORD kNameBuffer = 20;
constexpr LONG kNoMoreItems = 259;

struct KeyCloser {
    HKEY key;
    ~KeyCloser() {
        if (key) RegCloseKey(key);
    }
};

struct DeferredReplacement {
    HKEY root;
    CString path, name;
    SettingReplacement replacement;
    // The user was told: writes go through again, and the replacement stands for reads only
    // until one of them (or its own storing) lands.
    bool told = false;
};

// The replacements deferred, of one device: a device opened afresh (a new root) starts without.
std::mutex g_deferredMutex;
std::vector<DeferredReplacement> g_deferred;
uint64_t g_deferredConnection = 0;

// Forgets what was deferred for another device than the one open now.
void FollowDeviceLocked() {
    if (device::DeviceDb::OpenedSince(g_deferredConnection)) g_deferred.clear();
}

// Key paths and value names match as the registry matches them: letter case aside. Every read
// and write asks: with nothing deferred, that costs nothing more.
DeferredReplacement* FindDeferredLocked(HKEY root, LPCWSTR path, LPCWSTR name) {
    if (g_deferred.empty()) return nullptr;
    FollowDeviceLocked();
    if (!path || !name) return nullptr;
    for (DeferredReplacement& d : g_deferred)
        if (d.root == root && d.path.CompareNoCase(path) == 0 && d.name.CompareNoCase(name) == 0) return &d;
    return nullptr;
}

} // namespace

void CRegistryKey::DeferReplacement(HKEY root, LPCWSTR path, LPCWSTR name,
                                    const SettingReplacement& replacement) {
    std::lock_guard lock(g_deferredMutex);
    FollowDeviceLocked();
    if (DeferredReplacement* d = FindDeferredLocked(root, path, name)) {
        d->replacement = replacement;
        d->told = false;
        return;
    }
    g_deferred.push_back({root, CString(path ? path : L""), CString(name ? name : L""), replacement});
}

bool CRegistryKey::ReplacementDeferred(HKEY root, LPCWSTR path, LPCWSTR name) {
    std::lock_guard lock(g_deferredMutex);
    const DeferredReplacement* d = FindDeferredLocked(root, path, name);
    return d && !d->told;
}

namespace {

// A value written (or removed) after the user was told of its damage: its replacement no longer
// stands in for it.
void ForgetToldReplacement(HKEY root, LPCWSTR path, LPCWSTR name) {
    std::lock_guard lock(g_deferredMutex);
    if (DeferredReplacement* d = FindDeferredLocked(root, path, name); d && d->told)
        g_deferred.erase(g_deferred.begin() + (d - g_deferred.data()));
}

} // namespace

bool CRegistryKey::ApplyReplacement(HKEY root, LPCWSTR path, LPCWSTR name) {
    SettingReplacement replacement;
    {
        std::lock_guard lock(g_deferredMutex);
        DeferredReplacement* d = FindDeferredLocked(root, path, name);
        if (!d) return false;
        replacement = d->replacement;
        d->told = true;
    }
    CRegistryKey registry;
    switch (replacement.kind) {
    case SettingReplacement::Kind::Number:
        return registry.WriteDword(root, path, name, replacement.number);
    case SettingReplacement::Kind::Text:
        return registry.WriteString(root, path, name, replacement.text);
    case SettingReplacement::Kind::Removed:
        break;
    }
    DeleteValue(root, path, name);
    registry.ReadDword(root, path, name);
    const bool removed = registry.RegistryStatus == kValueMissing || registry.RegistryStatus == kKeyMissing;
    if (removed) ForgetToldReplacement(root, path, name);
    return removed;
}

bool CRegistryKey::ReadDeferred(HKEY root, LPCWSTR path, LPCWSTR name, SettingReplacement::Kind kind,
                                DWORD* number, CString* text) {
    std::lock_guard lock(g_deferredMutex);
    const DeferredReplacement* d = FindDeferredLocked(root, path, name);
    if (!d) return false;
    const SettingReplacement& r = d->replacement;
    if (r.kind == SettingReplacement::Kind::Removed)
        RegistryStatus = kValueMissing;
    else if (r.kind != kind)
        RegistryStatus = kValueDamaged; // read as the other type, as the stored value would be
    else {
        RegistryStatus = kFound;
        if (number) *number = r.number;
        if (text) *text = r.text;
    }
    return true;
}

HKEY CRegistryKey::OpenAndFind(HKEY root, LPCWSTR path, LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS || !key) {
        RegistryStatus = kKeyMissing;
        return nullptr;
    }
    RegistryStatus = kFound;
    const wchar_t* wanted = name ? name : L"";
    for (DWORD index = 0;; ++index) {
        WCHAR found[kNameBuffer] = {};
        DWORD count = kNameBuffer;
        LONG rc = RegEnumValueW(key, index, found, &count, nullptr, nullptr, nullptr, nullptr);
        if (rc == kNoMoreItems) break;
        // A name too long for the buffer (or any other refusal) is passed over.
        if (rc != ERROR_SUCCESS) continue;
        if (std::wcscmp(found, wanted) == 0) return key;
    }
    RegCloseKey(key);
    RegistryStatus = kValueMissing;
    return nullptr;
}

CString CRegistryKey::ReadString(HKEY root, LPCWSTR path, LPCWSTR name) {
    CString deferred;
    if (ReadDeferred(root, path, name, SettingReplacement::Kind::Text, nullptr, &deferred)) return deferred;
    KeyCloser key{OpenAndFind(root, path, name)};
    if (!key.key) return CString();
    DWORD size = 0, type = REG_NONE;
    if (RegQueryValueExW(key.key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return CString();
    // Text is kept whole characters at a time; anything else is not a text.
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size % sizeof(WCHAR) != 0) {
        RegistryStatus = kValueDamaged;
        return CString();
    }
    if (size == 0) return CString();
    // One spare character so that a value stored without a terminating null still ends in one.
    std::vector<WCHAR> text(size / sizeof(WCHAR) + 1, 0);
    DWORD got = size;
    if (RegQueryValueExW(key.key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(text.data()), &got) !=
        ERROR_SUCCESS)
        return CString();
    text.back() = 0;
    return CString(text.data());
}

DWORD CRegistryKey::ReadDword(HKEY root, LPCWSTR path, LPCWSTR name) {
    DWORD deferred = 0;
    if (ReadDeferred(root, path, name, SettingReplacement::Kind::Number, &deferred, nullptr)) return deferred;
    KeyCloser key{OpenAndFind(root, path, name)};
    if (!key.key) return 0;
    DWORD value = 0, size = 0, type = REG_NONE;
    if (RegQueryValueExW(key.key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
    if (type != REG_DWORD || size != sizeof(value)) {
        RegistryStatus = kValueDamaged;
        return 0;
    }
    if (RegQueryValueExW(key.key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) !=
        ERROR_SUCCESS)
        return 0;
    return value;
}

bool CRegistryKey::WriteString(HKEY root, LPCWSTR path, LPCWSTR name, LPCWSTR text) {
    if (ReplacementDeferred(root, path, name)) return false;
    CStorageWriteWatch watch;
    HKEY key = nullptr;
    WCHAR noClass[1] = {0};
    if (RegCreateKeyExW(root, path, 0, noClass, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS || !key) {
        watch.Done();
        return false;
    }
    KeyCloser closer{key};
    const wchar_t* value = text ? text : L"";
    DWORD bytes = static_cast<DWORD>(std::wcslen(value) * sizeof(WCHAR));
    const bool written =
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) == ERROR_SUCCESS;
    watch.Done();
    if (written) ForgetToldReplacement(root, path, name);
    return written;
}

bool CRegistryKey::WriteDword(HKEY root, LPCWSTR path, LPCWSTR name, DWORD value) {
    if (ReplacementDeferred(root, path, name)) return false;
    CStorageWriteWatch watch;
    HKEY key = nullptr;
    WCHAR noClass[1] = {0};
    if (RegCreateKeyExW(root, path, 0, noClass, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS || !key) {
        watch.Done();
        return false;
    }
    KeyCloser closer{key};
    const bool written = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                        sizeof(value)) == ERROR_SUCCESS;
    watch.Done();
    if (written) ForgetToldReplacement(root, path, name);
    return written;
}

void CRegistryKey::DeleteValue(HKEY root, LPCWSTR path, LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, 0, &key) != ERROR_SUCCESS || !key) return;
    RegDeleteValueW(key, name);
    RegCloseKey(key);
}
