#pragma once
// Conversions between the layer's wide text and the UTF-8 kept in device.db and host file names.
// Characters that cannot be encoded (lone surrogates, values past U+10FFFF) become U+FFFD.

#include <string>
#include <string_view>

namespace device {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// True when every byte belongs to a well-formed UTF-8 sequence (no overlong forms, surrogates or
// values past U+10FFFF, and no sequence the text ends inside).
bool IsWellFormedUtf8(std::string_view text);
// The length of text less a UTF-8 sequence that its end cuts short (the bytes of a character
// that a transfer broke off in the middle); the whole length when none.
size_t WithoutUnfinishedUtf8(std::string_view text);

// The byte-order mark that may open UTF-8 text; no part of the text.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The text of a file's bytes, whichever of the two ways text files are written here: UTF-8 when
// they open with its byte-order mark (which is no part of the text) or are well-formed UTF-8
// throughout, else the device's single-byte text (Windows-1252, one character a byte), so that
// no byte is lost. A file of plain ASCII reads the same either way.
std::wstring TextOfFileBytes(std::string_view bytes);
// The bytes a text file is written with: the device's single-byte text when every character has
// a byte there (what every file here held before), else UTF-8 opening with its mark, so that no
// character becomes a "?". TextOfFileBytes reads the text back exactly, whatever it holds.
std::string FileBytesOfText(std::wstring_view text);

} // namespace device
