#pragma once
// Checks for cells that show a computed number rounded to fit: the width of a text in the font
// its window draws it with, and whether a shown number reads as the value it stands for.

#include "platform/framework/GdiObjects.h"
#include "platform/framework/WindowDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

namespace testsupport {

// The width of text in the font window draws it with (the system font when it has none set).
inline int WidthInItsFont(CWnd& window, const CString& text) {
    CClientDC dc(&window);
    CFont* font = window.GetFont();
    CFont* old = font && font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
    const int width = dc.GetTextExtent(text).cx;
    if (old) dc.SelectObject(old);
    return width;
}

// A shown number written with "." ("123.45", "3.725e9") reads as value when it is a number
// within half the unit of its last digit of it (and of the spacing of numbers that large): its
// last digit is rounded, no digit is cut away.
inline ::testing::AssertionResult ReadsAs(const CString& text, double value) {
    const std::wstring t(text);
    wchar_t* end = nullptr;
    const double shown = std::wcstod(t.c_str(), &end);
    if (t.empty() || *end != L'\0') return ::testing::AssertionFailure() << "\"" << t << "\" is no number";
    const size_t e = t.find(L'e'), point = t.find(L'.');
    const int places = point == std::wstring::npos ? 0 : static_cast<int>(std::min(e, t.size()) - point - 1);
    const int power = e == std::wstring::npos ? 0 : std::stoi(t.substr(e + 1));
    const double unit = std::pow(10.0, power - places);
    if (std::abs(shown - value) <= unit / 2 + 4e-16 * std::abs(value)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << t << "\" does not read as " << value;
}

} // namespace testsupport
