#include "platform/base/Utf8.h"

#include "platform/base/CodePage.h"

#include <cstdint>

namespace device {

namespace {

// Decodes the sequence that starts at text[i]: its length in bytes and its code point, or 0 when
// its bytes are no sequence (a stray lead or continuation byte, a missing continuation byte, a
// sequence the text ends inside). A sequence of a value no character has (an overlong form, a
// surrogate, past U+10FFFF) gives U+FFFD and valid false.
size_t DecodeOne(std::string_view text, size_t i, uint32_t& c, bool& valid) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t extra;
    valid = true;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        c = b & 0x1F;
        extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F;
        extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07;
        extra = 3;
    } else {
        return 0;
    }
    for (size_t k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = 0xFFFD;
        valid = false;
    }
    return extra + 1;
}

} // namespace

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t c = 0;
        bool valid = true;
        size_t length = DecodeOne(text, i, c, valid);
        if (length == 0) {
            // A byte that starts no whole character stands for one replacement character.
            out += L'\xFFFD';
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += length;
    }
    return out;
}

bool IsWellFormedUtf8(std::string_view text) {
    uint32_t c = 0;
    bool valid = true;
    for (size_t i = 0, length; i < text.size(); i += length)
        if ((length = DecodeOne(text, i, c, valid)) == 0 || !valid) return false;
    return true;
}

size_t WithoutUnfinishedUtf8(std::string_view text) {
    // A sequence is at most four bytes: its lead byte is among the last four.
    for (size_t back = 1; back <= 4 && back <= text.size(); ++back) {
        auto b = static_cast<unsigned char>(text[text.size() - back]);
        if ((b & 0xC0) == 0x80) continue; // a continuation byte: the lead is further back
        const size_t needed = b < 0x80             ? 1
                              : (b & 0xE0) == 0xC0 ? 2
                              : (b & 0xF0) == 0xE0 ? 3
                              : (b & 0xF8) == 0xF0 ? 4
                                                   : 1;
        return needed > back ? text.size() - back : text.size();
    }
    return text.size();
}

std::wstring TextOfFileBytes(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    return IsWellFormedUtf8(bytes) ? FromUtf8(bytes) : WidenBytes(bytes);
}

std::string FileBytesOfText(std::wstring_view text) {
    bool single = true;
    for (wchar_t c : text)
        if (Cp1252Byte(c) < 0) single = false;
    if (single) {
        // Unless its bytes would read back as other text (they happen to be UTF-8, or to open
        // with the mark).
        std::string bytes = NarrowToCp1252(text);
        if (TextOfFileBytes(bytes) == text) return bytes;
    }
    return std::string(kUtf8Mark) + ToUtf8(text);
}

} // namespace device
