#pragma once
// Texts a window drew, as the call recorder kept them: their size in the font they were drawn
// with, and whether a name drawn is the whole name or its start ending in "...".

#include "platform/gdi/Recorder.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// The size of a recorded text call's text in the font it was drawn with.
inline SIZE DrawnSize(const device::gdi::RecordedCall& call) {
    LOGFONTW lf{};
    lf.lfHeight = call.fontHeight;
    lf.lfWeight = call.fontWeight;
    call.fontFace.copy(lf.lfFaceName, LF_FACESIZE - 1);
    HFONT font = ::CreateFontIndirectW(&lf);
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(dc, call.text.c_str(), static_cast<int>(call.text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    return size;
}

// A name as shown: the whole of it, or its start ending in "...".
inline ::testing::AssertionResult WholeOrMarked(const std::wstring& shown, const std::wstring& name) {
    if (shown == name) return ::testing::AssertionSuccess();
    const size_t kept = shown.size() >= 3 ? shown.size() - 3 : 0;
    if (kept > 0 && shown.compare(kept, 3, L"...") == 0 && name.compare(0, kept, shown, 0, kept) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << '"' << std::string(shown.begin(), shown.end()) << "\" is neither \""
           << std::string(name.begin(), name.end()) << "\" nor its start ending in \"...\"";
}

} // namespace testsupport
