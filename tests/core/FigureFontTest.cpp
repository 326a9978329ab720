// The smallest figure height: there each face of the figures tells its digits, point and comma apart.

#include "core/NumberEdit.h"
#include "platform/gdi/FontEngine.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// The pairs of "0"-"9", "." and "," that a face drawn in two levels at a cell height makes alike:
// fewer than 3 pixels apart, and a comma with no tail under the baseline where the point has none.
std::string Confusions(const wchar_t* face, int height) {
    LOGFONTW request{};
    request.lfHeight = height;
    std::wcsncpy(request.lfFaceName, face, LF_FACESIZE - 1);
    const auto font = device::gdi::FontInstance::Get(request);
    auto ink = [&](wchar_t c, int x, int y) { // x from the origin, y down from the baseline's row
        const device::gdi::Glyph& g = font->GetGlyph(c);
        const int col = x - g.left, row = y + g.top - 1;
        return col >= 0 && row >= 0 && col < g.width && row < g.height && g.coverage[row * g.width + col];
    };
    const wchar_t figures[] = L"0123456789.,";
    std::string found = font ? "" : "no font file";
    for (int i = 0; i < 12 && font; ++i)
        for (int j = i + 1; j < 12; ++j) {
            int differing = 0, tail = 0;
            for (int y = -font->Ascent(); y <= font->Descent(); ++y)
                for (int x = -2; x < font->MaxCharWidth() + 2; ++x) {
                    differing += ink(figures[i], x, y) != ink(figures[j], x, y);
                    tail += y > 0 && ink(figures[j], x, y) && !ink(figures[i], x, y);
                }
            if (differing < 3 && (i < 10 || tail == 0)) found += {char(figures[i]), char(figures[j]), ' '};
        }
    return found;
}

// Arial (Liberation Sans) draws the smaller figure fonts, Tahoma the amount fields' own font and the
// bill. At 10 pixels Tahoma's comma is its point, at 9 (the smallest before) Arial's.
TEST(FigureFont, SmallestHeightTellsTheDigitsThePointAndTheCommaApart) {
    EXPECT_EQ(Confusions(L"Arial", kSmallestFigureHeight) + Confusions(L"Tahoma", kSmallestFigureHeight), "");
    EXPECT_NE(Confusions(L"Tahoma", kSmallestFigureHeight - 1), "");
    EXPECT_NE(Confusions(L"Arial", 9), "");
}

} // namespace
