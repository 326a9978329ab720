#include "tools/PackingListFile.h"

#include "core/TextFiles.h"
#include "platform/base/Utf8.h"
#include "platform/framework/File.h"

#include <algorithm>
#include <optional>

namespace {

// The file's lines without their ends: CR LF, a bare LF and a bare CR each end a line, as
// editors on any system write them, and so do CRs before an LF (a CR LF file converted once
// more); none left at the end of the text.
class LineReader {
public:
    explicit LineReader(const std::wstring& text) : m_text(text) {}
    std::optional<std::wstring> Next() {
        if (m_pos >= m_text.size()) return std::nullopt;
        size_t end = m_text.find_first_of(L"\r\n", m_pos);
        if (end == std::wstring::npos) end = m_text.size();
        std::wstring line = m_text.substr(m_pos, end - m_pos);
        const size_t lf = m_text.find_first_not_of(L'\r', end);
        m_pos = lf < m_text.size() && m_text[lf] == L'\n' ? lf + 1 : std::min(end + 1, m_text.size());
        return line;
    }

private:
    const std::wstring& m_text;
    size_t m_pos = 0;
};

bool Starts(const std::wstring& line, wchar_t marker) { return !line.empty() && line[0] == marker; }
bool IsMarker(const std::wstring& line) { return Starts(line, L'*') || Starts(line, L'>') || Starts(line, L'<'); }

CString NameOf(const std::wstring& line) { return CString(line.c_str()); }

// The text and the flag that ends it; a line the writer did not end with a flag (a hand-edited
// one) is all text, unticked, rather than losing its last letter.
PackItem ItemOf(const std::wstring& line) {
    PackItem item;
    const bool flagged = !line.empty() && (line.back() == L'0' || line.back() == L'1');
    item.text = (flagged ? line.substr(0, line.size() - 1) : line).c_str();
    item.checked = flagged && line.back() == L'1';
    return item;
}

void EnsureListZero(PackData& data) {
    if (!data.empty() && data.back().lists.empty()) data.back().lists.push_back({L"All Items", {}});
}

} // namespace

bool ParsePackingList(const std::wstring& fileText, PackData& data, bool* damaged) {
    data.clear();
    // A NUL is no letter of any name: it is left out (the rest of its line kept) and the file
    // counts as damaged.
    std::wstring text = fileText;
    std::erase(text, L'\0');
    bool broken = text.size() != fileText.size();
    bool ended = false; // the closing "<" line was reached
    LineReader reader(text);
    std::optional<std::wstring> line = reader.Next();
    if (!line || !Starts(*line, L'>')) {
        // An empty file is a first start; any other text is no packing list.
        if (damaged) *damaged = !fileText.empty();
        return false;
    }

    bool reading = true;
    while (reading) {
        std::optional<std::wstring> name = reader.Next();
        if (!name || Starts(*name, L'<')) break; // ended early, or ">" then "<"
        if (static_cast<int>(data.size()) == kMaxPackCategories) break;
        data.push_back({NameOf(*name), {}});
        PackCategory& category = data.back();

        line = reader.Next();
        if (!line || !Starts(*line, L'*')) break; // a category without a list
        while (true) {
            std::optional<std::wstring> listName = reader.Next();
            if (!listName || Starts(*listName, L'>') || Starts(*listName, L'<')) {
                reading = false;
                break;
            }
            // Lists beyond the limit are read past and left out.
            PackList* list = nullptr;
            if (static_cast<int>(category.lists.size()) < kMaxPackLists) {
                category.lists.push_back({NameOf(*listName), {}});
                list = &category.lists.back();
            } else {
                broken = true;
            }
            line = reader.Next();
            while (line && !IsMarker(*line)) {
                if (list) list->items.push_back(ItemOf(*line));
                line = reader.Next();
            }
            if (!line || !Starts(*line, L'*')) break;
        }
        if (reading && line && Starts(*line, L'<')) ended = true;
        if (!reading || !line || !Starts(*line, L'>')) break;
    }
    EnsureListZero(data);
    // Whatever stopped the reading before the closing "<" (a marker out of place, the end of
    // the file, more categories or lists than the organiser holds) broke the file.
    if (damaged) *damaged = broken || !ended;
    return !data.empty();
}

std::string FormatPackingList(const PackData& data) {
    std::wstring out;
    auto line = [&out](const CString& text) {
        out.append(text.GetString(), text.GetLength());
        out += L"\r\n";
    };
    for (const PackCategory& category : data) {
        line(L">");
        line(category.name);
        for (const PackList& list : category.lists) {
            line(L"*");
            line(list.name);
            // The flag always goes last, where the reader looks for it, however long the text.
            for (const PackItem& item : list.items) line(item.text + (item.checked ? L"1" : L"0"));
        }
    }
    out += L"<";
    // Single-byte text as always; UTF-8 when a name or an item holds a letter that has no byte
    // there (a Polish or Greek word), which would otherwise come back as "?".
    return device::FileBytesOfText(out);
}

bool ReadPackingListFile(LPCWSTR path, PackData& data, bool* damaged) {
    data.clear();
    if (damaged) *damaged = false;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead)) {
        // There, but no regular file (a link to a device): damaged, never read.
        if (damaged) *damaged = ::GetLastError() == ERROR_FILE_CORRUPT;
        return false;
    }
    // Far larger than any packing list: damaged, never read.
    if (file.GetLength() > TextFileCap(TextFileKind::PackingList)) {
        file.Abort();
        if (damaged) *damaged = true;
        return false;
    }
    std::string bytes;
    try {
        char buffer[4096];
        UINT got = 0;
        while ((got = file.Read(buffer, sizeof(buffer))) > 0) bytes.append(buffer, got);
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return false;
    }
    file.Abort();
    return ParsePackingList(device::TextOfFileBytes(bytes), data, damaged);
}

bool WritePackingListFile(LPCWSTR path, const PackData& data) {
    // Written beside the file and renamed over it: a full device keeps the old lists whole.
    return ReplaceFileBytes(path, FormatPackingList(data));
}

PackData DefaultPackingList() { return {{L"All", {{L"All Items", {}}}}}; }
