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

} // namespace device
