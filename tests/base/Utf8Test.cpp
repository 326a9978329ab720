#include "platform/base/Utf8.h"

#include <gtest/gtest.h>

using device::FromUtf8;
using device::ToUtf8;

TEST(Utf8, RoundTripsEveryPlane) {
    std::wstring text = L"a\u00e9\u20ac\U0001F600\u203a";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(L"\u00b0"), "\xc2\xb0");
}

TEST(Utf8, BrokenInputBecomesReplacementCharacters) {
    EXPECT_EQ(FromUtf8("a\xff" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(FromUtf8("\xe2\x82"), L"\xFFFD\xFFFD");  // truncated sequence
    EXPECT_EQ(FromUtf8("\xc0\xaf"), L"\xFFFD");         // overlong slash
    EXPECT_EQ(ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd");
}

// What a reply may be read as UTF-8 for, and where a transfer cut short left half a character.
TEST(Utf8, WellFormedTextAndACharacterCutAtTheEnd) {
    EXPECT_TRUE(device::IsWellFormedUtf8("Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x98\x80"));
    for (const char* broken : {"\xfc"
                               "rich",
                               "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ab\xe2\x82", "\x80"})
        EXPECT_FALSE(device::IsWellFormedUtf8(broken)) << broken;

    EXPECT_EQ(device::WithoutUnfinishedUtf8("ab\xe2\x82"), 2u);
    EXPECT_EQ(device::WithoutUnfinishedUtf8("ab\xf0\x9f\x98"), 2u);
    EXPECT_EQ(device::WithoutUnfinishedUtf8("ab\xe2\x82\xac"), 5u);
    EXPECT_EQ(device::WithoutUnfinishedUtf8(""), 0u);
}

// Text files: single-byte text reads as always, UTF-8 with or without its mark as written; what
// is written reads back as the same text, single-byte whenever the code page holds it.
TEST(Utf8, TextFilesReadBothWaysAndWriteWhatReadsBack) {
    EXPECT_EQ(device::TextOfFileBytes("Z\xfcrich"), L"Z\u00fcrich");
    EXPECT_EQ(device::TextOfFileBytes("Z\xc3\xbcrich"), L"Z\u00fcrich");
    EXPECT_EQ(device::TextOfFileBytes("\xef\xbb\xbfZ\xc3\xbcrich"), L"Z\u00fcrich");
    EXPECT_EQ(device::FileBytesOfText(L"Z\u00fcrich \u20ac"), "Z\xfcrich \x80");
    EXPECT_EQ(device::FileBytesOfText(L"\u0141\u00f3d\u017a"), "\xef\xbb\xbf\xc5\x81\xc3\xb3" "d\xc5\xba");
    // Single-byte texts whose bytes would read as UTF-8 or as a mark go as UTF-8 too.
    for (const std::wstring text : {L"\u0141\u00f3d\u017a", L"Z\u00c3\u00bcrich", L"\u00ef\u00bb\u00bfx", L"", L"a\u0081"})
        EXPECT_EQ(device::TextOfFileBytes(device::FileBytesOfText(text)), text);
}
