// The layout check: every page, tool and dialog of the program, opened as the program opens it,
// on the four screen shapes with the input panel down and up. For each screen: every visible,
// enabled control can be brought into the visible work area (above a raised panel); no two
// visible sibling controls overlap unless the layout means it; captions fit their controls in
// the font they are drawn with (statics, buttons, the icon buttons' own drawing, every item a
// combo box's field or list shows, the column captions of list views, the fields that show their
// text whole); one-line edits are high enough for their font's glyphs; a drop-down list shows at
// least five rows (every item when fewer) and all its items when they fit beside its field; no
// window shows a scroll bar that scrolls nothing; the lists that must show whole rows do. What a
// window paints itself (the Today item, the World Map's panel in both skins) is measured in the
// fonts it was drawn in: every text inside its window, clear of the others and of every icon, and
// no box over an icon. Tab and shift+Tab walk only visible, enabled stops, each showing its focus;
// Escape in every open drop-down list keeps the choice (walked on the first shape).
// It writes a contact sheet per shape and panel state under the build folder
// (layout/WxH-panel-up.png).

#include "platform/system/Modules.h"
#include "MainWindowTestSupport.h"
#include "clocks/WorldClocksDlg.h"
#include "controls/IconButton.h"
#include "controls/SortHeaderCtrl.h"
#include "platform/display/HeadlessTest.h"
#include "platform/gdi/Recorder.h"
#include "platform/gdi/ImageFiles.h"
#include "platform/programs/feed-server/Forecast.h"
#include "platform/programs/peghelp/HelpViewer.h"
#include "platform/programs/today-host/TodayScreen.h"
#include "platform/system/DeviceClock.h"
#include "platform/system/DeviceTime.h"
#include "platform/system/Modules.h"
#include "platform/system/Registry.h"
#include "platform/ui/PropertySheet.h"
#include "support/DrawnText.h"
#include "tools/TipTaxDlg.h"
#include "tools/ToolsPage.h"
#include "tools/UnitConverterDlg.h"
#include "weather/ForecastText.h"
#include "weather/WeatherPanel.h"
#include "worldmap/WorldMapPanel.h"

#include <cstring>
#include <cwctype>
#include <map>
#include <set>
#include <sstream>

namespace layoutcheck {
namespace {

using shelltest::HostPath;
using shelltest::InProgramFolder;
using shelltest::MainWindowTest;
using shelltest::ShippedData;

// One thing wrong on one screen.
struct Finding {
    std::string screen;
    bool panelUp = false;
    int control = 0; // its id; 0 for the window itself
    std::string what;
};

// Known faults, until their screens are mended: screen, shape ("" any), panel (-1 any, 0 down,
// 1 up), control id (-1 any). Each entry is a fault, not a meant layout.
struct Expected {
    const char* screen;
    const char* shape;
    int panel;
    int control;
};
// ---- Expected failures: faults still to mend, not meant layouts; the table empties as they are ----
const std::vector<Expected> kExpectedFailures = {
    {"tip & tax", "", -1, 1002},
    {"tip & tax", "", -1, 1006},
    {"tip & tax", "", -1, 1113},
    {"tip & tax", "", -1, 1114},
    {"tip & tax", "", -1, 1115},
    {"tip & tax", "", -1, 1118},
    {"tip & tax", "", -1, 1119},
    {"tip & tax", "", -1, 1120},
    {"tip & tax", "", -1, 1125},
    {"tip & tax", "", -1, 1127},
    // With the panel up on a screen 240 high the country's city list keeps 4 px above the buttons:
    // its focus mark has no room to show.
    {"add other cities", "240x240", 1, 1162},
    {"add other cities", "320x240", 1, 1162},
};

// Overlaps the layout means, beyond the kinds every screen has (a group box, a tab strip or a
// titled static frame around what it holds; a picture or a band behind labels and buttons; see
// ScreenCheck::Meant): screen ("" any), the two control ids (-1 any), and why.
struct MeantOverlap {
    const char* screen;
    int first, second;
    const char* why;
};
const std::vector<MeantOverlap> kMeantOverlaps = {
    {"forecast view", IDC_FORECAST_CITY, IDC_FORECAST_DATE,
     "the date line's text starts with a line break: its first row is empty and the city line "
     "stands in it, the date under the city"},
    {"forecast view, longest name", IDC_FORECAST_CITY, IDC_FORECAST_DATE, "as in the forecast view"},
    {"clocks tips", -1, -1, "the tips box lies over the page until it is hidden"},
    {"weather tips", -1, -1, "the tips box lies over the page until it is hidden"},
    {"weather tips after sync", -1, -1, "the tips box lies over the page until it is hidden"},
    {"map tips", -1, -1, "the tips box lies over the page until it is hidden"},
    {"currencies tips", -1, -1, "the tips box lies over the page until it is hidden"},
    {"map", IDC_MAP_TIPS_TEXT, IDC_MAP_MARKER,
     "the tips box lies over the map until it is hidden; the selected city's marker on the map "
     "may lie under it"},
};

// A control of one screen that a table below names, and why.
struct ScreenControl {
    const char* screen;
    int control;
    const char* why;
};
template <size_t N> bool Names(const ScreenControl (&table)[N], const std::string& screen, HWND c) {
    for (const ScreenControl& entry : table)
        if (screen == entry.screen && ::GetDlgCtrlID(c) == entry.control) return true;
    return false;
}

// Controls the layout means to run past the room of their window.
const ScreenControl kMeantClips[] = {
    {"tools list", IDC_TOOLS_LIST,
     "the Tools list is a strip one icon row high over the page; its list view keeps the page's "
     "height and the strip shows the row that holds the five tools"},
};

// Edit controls whose text the user cannot scroll, so they must show it whole.
const ScreenControl kWholeFields[] = {
    {"unit converter, long result", IDC_CONVERTER_RESULT,
     "the result field shows 15 characters of the result (fewer digits, the exponent kept, or "
     "where its arrows moved them); it takes no focus (it hands it to the value field)"},
};

// Lists that must show whole rows: the colour pages' element lists show two, and a row cut in
// half reads as one item fewer.
const ScreenControl kWholeRowLists[] = {
    {"appearance: weather", IDC_UI_ELEMENTS, "the weather colours' elements"},
    {"appearance: map", IDC_UI_ELEMENTS, "the map colours' elements"},
    {"appearance: tools", IDC_UI_ELEMENTS, "the tools colours' elements"},
};

std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    return s;
}
// The window's class name in capitals (the layer's names and the program's differ in case).
std::wstring ClassOf(HWND w) {
    wchar_t cls[64] = {};
    ::GetClassNameW(w, cls, 64);
    std::wstring name = cls;
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    return name;
}
std::wstring TextOf(HWND w) {
    wchar_t text[256] = {};
    ::GetWindowTextW(w, text, 256);
    return text;
}
std::string Describe(HWND c) {
    std::ostringstream out;
    out << Narrow(ClassOf(c)) << " " << ::GetDlgCtrlID(c);
    std::wstring t = TextOf(c);
    if (!t.empty()) out << " \"" << Narrow(t.substr(0, 24)) << "\"";
    return out.str();
}
std::string RectText(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}
bool IsContainer(HWND w) { return ClassOf(w) == L"#32770"; }
// Windows the layout of a screen does not place: the device's command bar below the work area,
// and the input-panel preference control, which draws nothing.
bool IsOutside(HWND w) {
    const std::wstring cls = ClassOf(w);
    return cls == L"COMMANDBAR" || cls == L"SIPPREF";
}
// A static that shows neither text nor picture: a line, a frame or a coloured band behind other
// controls. Nothing on it is read or tapped.
bool IsDecoration(HWND w) {
    if (ClassOf(w) != L"STATIC" || !TextOf(w).empty()) return false;
    const DWORD type = static_cast<DWORD>(::GetWindowLongW(w, GWL_STYLE)) & SS_TYPEMASK;
    return type != SS_BITMAP && type != SS_ICON;
}

// A picture that takes no taps (no SS_NOTIFY): read beside the texts a page paints, never
// reached. A raised panel covers it as it covers those painted texts; the user lowers the panel
// to read them, so under the panel it is no fault (with the panel down it must still fit).
bool IsInertPicture(HWND w) {
    if (ClassOf(w) != L"STATIC") return false;
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(w, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    return (type == SS_BITMAP || type == SS_ICON) && !(style & SS_NOTIFY);
}

// What the user sees of the work area: down to the input panel's top while it is up. A window
// that covers the menu bar's band below the work area (a full-screen form over its owner's menu
// bar, with no menu bar of its own) also shows its controls there while the panel is down: what
// is on top in that band decides, as the user sees it.
RECT VisibleDesktop(HWND root) {
    SIPINFO info{};
    info.cbSize = sizeof(info);
    ::SipGetInfo(&info);
    RECT visible = info.rcVisibleDesktop;
    const int screenBottom = ::GetSystemMetrics(SM_CYSCREEN);
    if (info.fdwFlags & SIPF_ON || visible.bottom >= screenBottom) return visible;
    RECT window{};
    ::GetWindowRect(root, &window);
    const POINT band{(std::max(window.left, visible.left) + std::min(window.right, visible.right)) / 2,
                     (visible.bottom + screenBottom) / 2};
    const HWND top = ::WindowFromPoint(band);
    // The window's own menu bar there is a menu bar still: the band stays outside the room.
    if (top && (top == root || ::IsChild(root, top)) && !IsOutside(top)) visible.bottom = std::min<LONG>(window.bottom, screenBottom);
    return visible;
}

// The text a control draws, in its own font, against the room it has.
std::optional<std::string> CaptionCut(HWND c) {
    const std::wstring cls = ClassOf(c);
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(c, GWL_STYLE));
    std::wstring text = TextOf(c);
    if (text.empty()) return std::nullopt;
    RECT room{};
    ::GetClientRect(c, &room);
    UINT format = DT_CALCRECT | DT_SINGLELINE;
    if (cls == L"STATIC") {
        const DWORD type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP)
            return std::nullopt; // pictures and owner-drawn statics
        if (type != SS_LEFTNOWORDWRAP && !(style & SS_CENTERIMAGE)) format = DT_CALCRECT | DT_WORDBREAK;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    } else if (cls == L"BUTTON") {
        const DWORD type = style & BS_TYPEMASK;
        // An icon button draws its caption itself, wrapped beside its icon and stepped down in
        // size when it must.
        if (auto* icon = dynamic_cast<CIconButton*>(CWnd::FromHandlePermanent(c));
            icon && type == BS_OWNERDRAW) {
            const CSize need = icon->MeasureCaption();
            const CRect has = icon->CaptionRoom();
            if (need.cx <= has.Width() + 1 && need.cy <= has.Height() + 1) return std::nullopt;
            std::ostringstream out;
            out << "caption needs " << need.cx << "x" << need.cy << " px, has " << has.Width() << "x"
                << has.Height();
            return out.str();
        }
        if (type == BS_OWNERDRAW || type == BS_GROUPBOX || (style & BS_MULTILINE)) return std::nullopt;
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && !(style & BS_PUSHLIKE)) room.left += 13 + 4; // the mark
    } else {
        return std::nullopt;
    }
    HDC dc = ::GetDC(c);
    HGDIOBJ old = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(c, WM_GETFONT, 0, 0))) old = ::SelectObject(dc, font);
    RECT need{0, 0, room.right - room.left, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need, format);
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(c, dc);
    const int w = need.right - need.left, h = need.bottom - need.top;
    const int roomW = room.right - room.left, roomH = room.bottom - room.top;
    // One pixel of rounding slack either way.
    if (w <= roomW + 1 && ((format & DT_SINGLELINE) || h <= roomH + 1)) return std::nullopt;
    std::ostringstream out;
    out << "caption needs " << w << "x" << h << " px, has " << roomW << "x" << roomH;
    return out.str();
}

// The width of a text in the font a window draws with.
int TextWidthIn(HWND w, const std::wstring& text) {
    HDC dc = ::GetDC(w);
    HGDIOBJ old = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(w, WM_GETFONT, 0, 0))) old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(w, dc);
    return size.cx;
}

// A field that must show its text whole: the text against the room between its margins.
std::optional<std::string> FieldCut(HWND c) {
    const std::wstring text = TextOf(c);
    RECT client{};
    ::GetClientRect(c, &client);
    const LRESULT margins = ::SendMessageW(c, EM_GETMARGINS, 0, 0);
    const int room = client.right - client.left - LOWORD(margins) - HIWORD(margins);
    const int need = TextWidthIn(c, text);
    if (need <= room) return std::nullopt;
    std::ostringstream out;
    out << "its text \"" << Narrow(text) << "\" needs " << need << " px, has " << room;
    return out.str();
}

// A one-line edit whose room for its line (the rectangle it draws its text in) is lower than its
// font's cell: the feet of the glyphs, and a comma's tail, are cut off.
std::optional<std::string> GlyphsCut(HWND c) {
    if (ClassOf(c) != L"EDIT" || (::GetWindowLongW(c, GWL_STYLE) & ES_MULTILINE)) return std::nullopt;
    RECT room{};
    ::SendMessageW(c, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    HDC dc = ::GetDC(c);
    HGDIOBJ old = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(c, WM_GETFONT, 0, 0)))
        old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(c, dc);
    if (room.bottom - room.top >= tm.tmHeight) return std::nullopt;
    std::ostringstream out;
    out << "its line needs " << tm.tmHeight << " px high, has " << room.bottom - room.top;
    return out.str();
}

// The column captions of a list view's header that do not fit their items as the header draws
// them: its own drawing within 4 pixels of each side, a sortable list's owner-drawn items within
// the room its header leaves beside the sort arrow; a column running past the view's right
// edge has only what shows of it.
std::vector<std::string> HeaderCuts(HWND list) {
    std::vector<std::string> cuts;
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    if (!header || !::IsWindowVisible(header)) return cuts;
    RECT view{};
    ::GetClientRect(list, &view);
    HDC dc = ::GetDC(header);
    HGDIOBJ old = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(header, WM_GETFONT, 0, 0))) old = ::SelectObject(dc, font);
    auto* sortable = dynamic_cast<CSortHeaderCtrl*>(CWnd::FromHandlePermanent(header));
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_FORMAT;
        item.pszText = text;
        item.cchTextMax = 255;
        RECT r{};
        if (!::SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item)) ||
            !::SendMessageW(header, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)) || !*text)
            continue;
        r.right = std::min(r.right, view.right);
        if (r.right <= r.left) continue; // scrolled out of the view
        RECT label = r;
        if (item.fmt & HDF_OWNERDRAW) {
            if (!sortable) continue; // drawn by a window this check does not know
            label = sortable->LabelRect(CDC::FromHandle(dc), i, CRect(r));
        } else {
            ::InflateRect(&label, -4, 0);
        }
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size);
        const int room = std::max<int>(0, label.right - label.left);
        if (size.cx <= room + 1) continue;
        std::ostringstream out;
        out << "column " << i << " caption \"" << Narrow(text) << "\" needs " << size.cx << " px, has " << room;
        cuts.push_back(out.str());
    }
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(header, dc);
    return cuts;
}

// The items of a combo box wider than width in its own font: how many, the first and its width.
struct ItemsCut {
    int count = 0;
    std::wstring first;
    int need = 0;
};
ItemsCut ItemsWiderThan(HWND combo, int width) {
    ItemsCut cut;
    HDC dc = ::GetDC(combo);
    HGDIOBJ old = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(::SendMessageW(combo, WM_GETFONT, 0, 0)))
        old = ::SelectObject(dc, font);
    const int items = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < items; ++i) {
        std::wstring text(
            static_cast<size_t>(std::max<LRESULT>(0, ::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0))) + 1,
            L'\0');
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::wcslen(text.c_str()));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        if (size.cx <= width + 1) continue;
        if (!cut.count++) cut.first = text, cut.need = size.cx;
    }
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(combo, dc);
    return cut;
}
// The rows a drop-down list shows at the least (every item when it has fewer), so that the user
// reads a few choices around the chosen one.
constexpr int kMinimumRows = 5;
// The open drop-down list of a combo box: the visible top-most list popup.
HWND DroppedList() {
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (ClassOf(h) == L"COMBOLBOX" && ::IsWindowVisible(h)) return h;
    return nullptr;
}

// ---- What a window paints itself ----

// One thing a window painted, in its client coordinates: a text (its extent measured in the font
// it was drawn in), a box, or a picture (an icon or a blitted image).
struct Painted {
    enum Kind { Text, Box, Picture } kind;
    std::string call;
    RECT rect{};
    std::wstring text;
    LONG fontHeight = 0;
};

// What the window paints when it is repainted.
std::vector<Painted> RepaintRecorded(HWND w) {
    auto recorder = std::make_shared<device::gdi::CallRecorder>();
    device::gdi::SetDefaultRecorder(recorder);
    ::InvalidateRect(w, nullptr, TRUE);
    ::UpdateWindow(w);
    device::gdi::SetDefaultRecorder(nullptr);
    std::vector<Painted> out;
    for (const auto& c : recorder->Calls()) {
        if (!c.text.empty()) {
            const SIZE size = testsupport::DrawnSize(c);
            const POINT at = c.call == "DrawText" ? POINT{c.rect.left, c.rect.top} : c.pos;
            out.push_back({Painted::Text, c.call, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy}, c.text,
                           c.fontHeight});
        } else if (c.call == "RoundRect" || c.call == "Rectangle") {
            out.push_back({Painted::Box, c.call, c.rect, {}, 0});
        } else if (c.call == "DrawIcon" || c.call == "TransparentImage") {
            out.push_back({Painted::Picture, c.call, c.rect, {}, 0});
        }
    }
    return out;
}

// Two rectangles share more than slack pixels each way (text cells may share their leading).
bool Overlap(const RECT& a, const RECT& b, int slack) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > slack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > slack;
}
constexpr int kLeading = 2;

std::string Named(const Painted& p) {
    if (p.kind != Painted::Text) return p.call;
    std::ostringstream out;
    out << '"' << Narrow(p.text) << '"';
    return out.str();
}

// The Today item: every text inside the item, whole in a font whose decimal point still shows
// (9 pixels at the least), clear of the other texts and of every picture.
std::vector<std::string> TodayItemPaintFaults(HWND item) {
    std::vector<std::string> faults;
    RECT client{};
    ::GetClientRect(item, &client);
    const std::vector<Painted> painted = RepaintRecorded(item);
    for (size_t i = 0; i < painted.size(); ++i) {
        const Painted& a = painted[i];
        if (a.kind != Painted::Text) continue;
        if (a.rect.left < 0 || a.rect.right > client.right)
            faults.push_back(Named(a) + " at " + RectText(a.rect) + " runs out of the item " +
                             RectText(client));
        if (a.text.back() == L'\u00B0' && std::labs(a.fontHeight) < 9)
            faults.push_back(Named(a) + " drawn " + std::to_string(std::labs(a.fontHeight)) + " px high");
        for (size_t j = 0; j < painted.size(); ++j)
            if (j != i && (j > i || painted[j].kind != Painted::Text) && painted[j].kind != Painted::Box &&
                Overlap(a.rect, painted[j].rect, kLeading))
                faults.push_back(Named(a) + " at " + RectText(a.rect) + " overlaps " + Named(painted[j]) +
                                 " at " + RectText(painted[j].rect));
    }
    return faults;
}

// The World Map's panel: no box over an icon (the city row's sun icon and "[i]" of the panel
// image, the corner icon, the sunrise picture) and no text over one; every text inside the page.
// The values' box runs behind the sunrise picture, which the page lays over it: that box is the
// picture's frame, not a cover.
std::vector<std::string> MapPanelPaintFaults(CWorldMapPanel& map) {
    std::vector<std::string> faults;
    const int d = map.ClockColumnWidth();
    RECT combo{};
    map.m_cityCombo.GetClientRect(&combo);
    const int rowTop = map.m_mapHeight + 5, rowEnd = d + combo.right;
    std::vector<std::pair<std::string, RECT>> icons = {
        {"the city row's sun icon", RECT{rowEnd - 20, rowTop, rowEnd, rowTop + combo.bottom}},
        {"the city row's [i]", RECT{d - 20, rowTop, d, rowTop + combo.bottom}}};
    RECT picture{};
    map.m_sunPicture.GetWindowRect(&picture);
    map.ScreenToClient(&picture);
    icons.push_back({"the sunrise picture", picture});
    RECT page{};
    map.GetClientRect(&page);
    const std::vector<Painted> painted = RepaintRecorded(map.m_hWnd);
    for (const Painted& p : painted)
        if (p.call == "DrawIcon") icons.push_back({"the corner icon", p.rect});
    for (const Painted& p : painted) {
        if (p.kind == Painted::Text && (p.rect.left < 0 || p.rect.right > page.right))
            faults.push_back(Named(p) + " at " + RectText(p.rect) + " runs out of the page");
        for (const auto& [name, icon] : icons) {
            const bool frame = p.call == "Rectangle" && name == "the sunrise picture";
            if (p.kind == Painted::Picture || frame) continue;
            if (Overlap(p.rect, icon, p.kind == Painted::Text ? kLeading : 0))
                faults.push_back(Named(p) + " at " + RectText(p.rect) + " covers " + name + " at " +
                                 RectText(icon));
        }
    }
    return faults;
}

// The checks on one screen whose window is root.
class ScreenCheck {
public:
    ScreenCheck(std::string screen, bool panelUp, std::vector<Finding>& out)
        : m_screen(std::move(screen)), m_panelUp(panelUp), m_out(out) {}

    void Run(HWND root) {
        if (!root || !::IsWindow(root)) return Add(0, "screen did not open");
        // How far the window's scroll bar moves its controls.
        std::map<HWND, RECT> atTop, atBottom;
        const bool scrolls = (::GetWindowLongW(root, GWL_STYLE) & WS_VSCROLL) != 0;
        // Down a page at a time, as taps under the thumb go, until nothing moves any more.
        for (int page = 0; page < 100; ++page) {
            std::map<HWND, RECT> before = atBottom;
            atBottom.clear();
            ::SendMessageW(root, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
            device::ui::PumpUntilIdle();
            Collect(root, atBottom);
            if (page > 0 && Same(before, atBottom)) break;
        }
        ::SendMessageW(root, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        device::ui::PumpUntilIdle();
        Collect(root, atTop);
        int range = 0;
        for (auto& [c, r] : atTop)
            if (atBottom.count(c)) range = std::max(range, static_cast<int>(r.top - atBottom[c].top));
        if (scrolls && range == 0) {
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL;
            ::GetScrollInfo(root, SB_VERT, &si);
            std::ostringstream what;
            what << "a scroll bar is shown that scrolls nothing (range " << si.nMin << "-" << si.nMax << ", page " << si.nPage << ")";
            Add(0, what.str());
        }
        if (!scrolls) range = 0;

        RECT room{}, visible = VisibleDesktop(root);
        ::GetClientRect(root, &room);
        ::MapWindowPoints(root, nullptr, reinterpret_cast<POINT*>(&room), 2);
        ::IntersectRect(&room, &room, &visible);
        for (auto& [c, r] : atTop) {
            if (::IsWindowEnabled(c) && !IsDecoration(c) && !MeantClipped(c) && !(m_panelUp && IsInertPicture(c)) &&
                !Reachable(r, room, range)) {
                const bool underPanel = m_panelUp && r.bottom > visible.bottom && r.top < device::ui::SipRect().bottom;
                std::ostringstream what;
                what << Describe(c) << " at " << RectText(r) << (underPanel ? " under the input panel" : " out of reach")
                     << ", room " << RectText(room) << ", scroll " << range;
                Add(::GetDlgCtrlID(c), what.str());
            }
            if (auto cut = CaptionCut(c)) Add(::GetDlgCtrlID(c), Describe(c) + ": " + *cut);
            if (WholeText(c))
                if (auto cut = FieldCut(c)) Add(::GetDlgCtrlID(c), Describe(c) + ": " + *cut);
            if (auto cut = GlyphsCut(c)) Add(::GetDlgCtrlID(c), Describe(c) + ": " + *cut);
            if (ClassOf(c) == L"SYSLISTVIEW32")
                for (const std::string& cut : HeaderCuts(c)) Add(::GetDlgCtrlID(c), Describe(c) + ": " + cut);
            if (Names(kWholeRowLists, m_screen, c)) {
                RECT client{};
                ::GetClientRect(c, &client);
                const int row = static_cast<int>(::SendMessageW(c, LB_GETITEMHEIGHT, 0, 0));
                if (row > 0 && client.bottom % row != 0) {
                    std::ostringstream what;
                    what << Describe(c) << ": shows " << client.bottom / row << " rows and "
                         << client.bottom % row << " px of the next (rows " << row << " px)";
                    Add(::GetDlgCtrlID(c), what.str());
                }
            }
        }
        Overlaps(atTop);
        for (auto& [c, r] : atTop)
            if (ClassOf(c) == L"COMBOBOX" && ::IsWindowEnabled(c)) ComboChecks(c);
    }

private:
    void Add(int control, const std::string& what) { m_out.push_back(Finding{m_screen, m_panelUp, control, what}); }

    // A combo box shows each of its items in its field when chosen; a list the program widened
    // beyond the field (CB_SETDROPPEDWIDTH) shows its items whole there instead. Opened, its list
    // shows every item when they all fit on the side it opens.
    void ComboChecks(HWND c) {
        const int id = ::GetDlgCtrlID(c), count = static_cast<int>(::SendMessageW(c, CB_GETCOUNT, 0, 0));
        if (count <= 0) return;
        RECT client{};
        ::GetClientRect(c, &client);
        const bool widened = ::SendMessageW(c, CB_GETDROPPEDWIDTH, 0, 0) > client.right;
        // The field: the client area less the frame and margin on the left and the arrow button.
        const int field = client.right - (::GetSystemMetrics(SM_CXVSCROLL) + 2) - 4;
        auto report = [&](const ItemsCut& cut, const char* where, int room) {
            if (!cut.count) return;
            std::ostringstream what;
            what << Describe(c) << ": " << cut.count << " item(s) cut in its " << where << ", first \""
                 << Narrow(cut.first) << "\" needs " << cut.need << " px, has " << room;
            Add(id, what.str());
        };
        if (!widened) report(ItemsWiderThan(c, field), "field", field);

        ::SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
        device::ui::PumpUntilIdle();
        HWND list = DroppedList();
        if (!list) return Add(id, Describe(c) + ": its drop-down list did not open");
        RECT shown{}, at{}, row{};
        ::GetWindowRect(list, &shown);
        ::GetWindowRect(c, &at);
        const int item = std::max<int>(1, static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)));
        const int rows = (shown.bottom - shown.top - 2) / item;
        SIPINFO info{};
        info.cbSize = sizeof(info);
        ::SipGetInfo(&info);
        const RECT& room = info.rcVisibleDesktop;
        const int side = std::max(room.bottom - at.bottom, at.top - room.top);
        if (rows < count && count * item + 2 <= side) {
            std::ostringstream what;
            what << Describe(c) << ": its list shows " << rows << " of " << count << " items though all fit ("
                 << side << " px beside the field)";
            Add(id, what.str());
        } else if (const int fewest = std::min(count, kMinimumRows) * item + 2;
                   rows < std::min(count, kMinimumRows) && std::max(room.bottom - at.bottom, at.top - room.top) >= fewest) {
            // Fewer rows though one side of the field holds them (above a raised panel).
            std::ostringstream what;
            what << Describe(c) << ": its list shows " << rows << " of " << count << " items, fewer than "
                 << kMinimumRows << " though they fit (" << room.bottom - at.bottom << " px below the field, "
                 << at.top - room.top << " above)";
            Add(id, what.str());
        }
        if (widened && ::SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)) != LB_ERR)
            report(ItemsWiderThan(c, row.right - row.left - 2), "list", row.right - row.left - 2);
        ::SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
        device::ui::PumpUntilIdle();
    }

    static bool Same(const std::map<HWND, RECT>& a, const std::map<HWND, RECT>& b) {
        if (a.size() != b.size()) return false;
        for (auto& [c, r] : a) {
            auto it = b.find(c);
            if (it == b.end() || !::EqualRect(&r, &it->second)) return false;
        }
        return true;
    }
    // Every visible control under root (child dialogs are looked into, not counted).
    static void Collect(HWND parent, std::map<HWND, RECT>& rects) {
        for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(c)) continue;
            RECT r{};
            ::GetWindowRect(c, &r);
            if (r.right <= r.left || r.bottom <= r.top || IsOutside(c)) continue;
            if (IsContainer(c)) Collect(c, rects);
            else rects[c] = r;
        }
    }
    // Some scroll position s in 0..range shows the whole control (a control taller than the
    // room: each of its edges in turn). A control laid one pixel past a side hides only its own
    // border there.
    static bool Reachable(RECT c, const RECT& room, int range) {
        ::InflateRect(&c, -1, -1);
        const bool across = c.left >= room.left && c.right <= room.right;
        const int need = std::max(0, static_cast<int>(c.bottom - room.bottom));
        const bool down = c.top >= room.top && need <= range &&
                          ((c.bottom - c.top) > (room.bottom - room.top) || need <= c.top - room.top);
        return across && down;
    }
    bool WholeText(HWND c) const { return Names(kWholeFields, m_screen, c); }
    bool MeantClipped(HWND c) const { return Names(kMeantClips, m_screen, c); }
    bool Meant(HWND a, HWND b) const {
        RECT ra{}, rb{}, both{};
        ::GetWindowRect(a, &ra);
        ::GetWindowRect(b, &rb);
        for (HWND w : {a, b}) {
            const std::wstring cls = ClassOf(w);
            const DWORD style = static_cast<DWORD>(::GetWindowLongW(w, GWL_STYLE));
            if (IsDecoration(w)) return true;
            // A group box frames the controls it holds; a tab strip the page laid under it.
            if (cls == L"BUTTON" && (style & BS_TYPEMASK) == BS_GROUPBOX) return true;
            if (cls == L"SYSTABCONTROL32") return true;
            // A titled static frame around another control (the tips box around its text).
            const RECT& outer = w == a ? ra : rb;
            const RECT& inner = w == a ? rb : ra;
            if (cls == L"STATIC" && ::IntersectRect(&both, &outer, &inner) && ::EqualRect(&both, &inner)) return true;
            // A picture is a backdrop: labels and buttons stand on it.
            if (cls == L"STATIC" && ((style & SS_TYPEMASK) == SS_BITMAP || (style & SS_TYPEMASK) == SS_ICON)) return true;
        }
        const int ia = ::GetDlgCtrlID(a), ib = ::GetDlgCtrlID(b);
        for (const MeantOverlap& m : kMeantOverlaps) {
            if (*m.screen && m_screen != m.screen) continue;
            if ((m.first == -1 || m.first == ia || m.first == ib) && (m.second == -1 || m.second == ia || m.second == ib))
                return true;
        }
        return false;
    }
    void Overlaps(const std::map<HWND, RECT>& rects) {
        std::vector<std::pair<HWND, RECT>> all(rects.begin(), rects.end());
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                if (::GetParent(all[i].first) != ::GetParent(all[j].first)) continue;
                RECT both{};
                if (!::IntersectRect(&both, &all[i].second, &all[j].second) || Meant(all[i].first, all[j].first)) continue;
                Add(::GetDlgCtrlID(all[i].first),
                    Describe(all[i].first) + " overlaps " + Describe(all[j].first) + " in " + RectText(both));
            }
    }

    std::string m_screen;
    bool m_panelUp;
    std::vector<Finding>& m_out;
};

// The top-level window a window lies in.
HWND TopOf(HWND w) {
    while (w && (::GetWindowLongW(w, GWL_STYLE) & WS_CHILD) && ::GetParent(w))
        w = ::GetParent(w);
    return w;
}

bool Differs(const device::gdi::Bitmap& a, const device::gdi::Bitmap& b, const RECT& r) {
    for (int y = std::max<int>(0, r.top); y < std::min<int>(r.bottom, a.Height()); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(r.right, a.Width()); ++x)
            if (a.Get(x, y) != b.Get(x, y)) return true;
    return false;
}

// A key as the program's loops take it: the windows' own pre-translation (the framework's
// dialogs), else the dialog manager of the top-level dialog, else plain dispatch.
void PressKey(UINT vk, bool shift = false) {
    if (shift) device::ui::InjectKey(VK_SHIFT, true);
    device::ui::InjectKey(vk, true);
    device::ui::InjectKey(vk, false);
    if (shift) device::ui::InjectKey(VK_SHIFT, false);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (AfxPreTranslateMessage(&msg)) continue;
        const HWND top = TopOf(msg.hwnd);
        const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
        if (key && top && ClassOf(top) == L"#32770" && ::IsDialogMessageW(top, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    device::ui::PumpUntilIdle();
}

// The keyboard on one screen: Tab and shift+Tab, pressed as the program's loops take them, go
// round every visible, enabled tab stop of the window the screen stands in (a page or tool with
// the tab strip above it, a form alone) and only those; each stop shows where the focus is (not
// outside the room seen, not under another window) and looks different with the focus.
class FocusWalk {
public:
    FocusWalk(std::string screen, bool panelUp, std::vector<Finding>& out)
        : m_screen(std::move(screen)), m_panelUp(panelUp), m_out(out) {}

    void Run(HWND window) {
        const HWND root = TopOf(window);
        // Only dialogs have a tab order (the Today screen and the help viewer take keys of their own).
        if (!root || (ClassOf(root) != L"#32770" && ClassOf(root) != L"PROPERTYSHEET")) return;
        std::set<HWND> stops;
        Stops(root, stops);
        if (!InScope(::GetFocus(), root)) ::SetFocus(window);
        device::ui::PumpUntilIdle();
        for (bool back : {false, true}) {
            const std::string key = back ? "shift+Tab" : "Tab";
            std::set<HWND> reached;
            for (size_t i = 0; i < stops.size() + 2; ++i) {
                std::unique_ptr<device::gdi::Bitmap> before = device::ui::CopyScreen();
                const HWND was = StopOf(::GetFocus(), stops);
                std::map<HWND, RECT> placed;
                for (HWND c : stops)
                    ::GetWindowRect(c, &placed[c]);
                PressKey(VK_TAB, back);
                const HWND focus = ::GetFocus(), stop = StopOf(focus, stops);
                if (!stop) {
                    if (!stops.empty() || !InScope(focus, window)) // nothing to go to: the focus stays
                        Add(focus, key + " put the focus on " + (focus ? Describe(focus) : "no window") +
                                       ", no visible, enabled tab stop");
                    continue;
                }
                reached.insert(stop);
                if (auto hidden = Hidden(stop, window))
                    Add(stop, Describe(stop) + " takes the focus but " + *hidden);
                // The mark is looked for only where the press moved nothing (a scroll moves it along).
                RECT now{};
                ::GetWindowRect(stop, &now);
                std::unique_ptr<device::gdi::Bitmap> after = device::ui::CopyScreen();
                if (stop != was && before && after && ::EqualRect(&now, &placed[stop]) &&
                    !Differs(*before, *after, now))
                    Add(stop, Describe(stop) + " shows no mark of the focus");
            }
            // A stop the walk itself put away (a tips box a settings change hid) is not missed.
            for (HWND s : stops)
                if (!reached.count(s) && ::IsWindowVisible(s) && Enabled(s))
                    Add(s, Describe(s) + " is never reached by " + key);
        }
    }

private:
    static bool InScope(HWND w, HWND root) { return w && (w == root || ::IsChild(root, w)); }
    // The control and the windows it lies in, up to its top-level window, are enabled.
    static bool Enabled(HWND w) {
        for (; w; w = (::GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? ::GetParent(w) : nullptr)
            if (!::IsWindowEnabled(w)) return false;
        return true;
    }
    // Every control the user can see and use that takes Tab (a tab strip holds pages and tools).
    static void Stops(HWND parent, std::set<HWND>& out) {
        for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(c) || !Enabled(c)) continue;
            if (!IsContainer(c) && (::GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && !UnderAnother(c))
                out.insert(c);
            Stops(c, out);
        }
    }
    // What the windows a control lies in leave of it, on the screen.
    static RECT ShownPart(HWND c) {
        RECT shown{};
        ::GetWindowRect(c, &shown);
        for (HWND a = ::GetParent(c); a; a = a == TopOf(a) ? nullptr : ::GetParent(a)) {
            RECT client{};
            ::GetClientRect(a, &client);
            ::MapWindowPoints(a, nullptr, reinterpret_cast<POINT*>(&client), 2);
            ::IntersectRect(&shown, &shown, &client);
        }
        return shown;
    }
    static bool MiddleShows(HWND c, const RECT& r) {
        HWND hit = ::WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return hit == c || ::IsChild(c, hit);
    }
    // A control that lies whole on the screen but shows nowhere: its parents leave none of it, or
    // the middle of what they leave is under another window of the same window (a tips box over
    // the page's buttons). One in a scrolled form counts as shown: the form scrolls it back.
    static bool UnderAnother(HWND c) {
        RECT r{}, screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}, on{};
        ::GetWindowRect(c, &r);
        if (!::IntersectRect(&on, &r, &screen) || !::EqualRect(&on, &r)) return false;
        for (HWND a = ::GetParent(c); a; a = a == TopOf(a) ? nullptr : ::GetParent(a))
            if (::GetWindowLongW(a, GWL_STYLE) & WS_VSCROLL) return false;
        const RECT shown = ShownPart(c);
        if (::IsRectEmpty(&shown)) return true;
        HWND hit = ::WindowFromPoint(POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
        return hit && !MiddleShows(c, shown) && !::IsChild(hit, c) && TopOf(hit) == TopOf(c);
    }
    // The stop that holds the focus (a combo box for its field), or null.
    static HWND StopOf(HWND focus, const std::set<HWND>& stops) {
        for (HWND w = focus; w; w = ::GetParent(w))
            if (stops.count(w)) return w;
        return nullptr;
    }
    // Why a focused control is not seen: outside the room seen, or its middle under another window.
    // Under a raised input panel is the layout check's concern: the user lowers the panel.
    static std::optional<std::string> Hidden(HWND c, HWND screen) {
        RECT whole{}, r = ShownPart(c), visible = VisibleDesktop(screen), shown{};
        const RECT panel = device::ui::SipRect();
        ::GetWindowRect(c, &whole);
        if (device::ui::IsSipUp() && ::IntersectRect(&shown, &whole, &panel)) return std::nullopt;
        if (!::IntersectRect(&shown, &r, &visible))
            return "lies outside the room seen " + RectText(visible) + ", at " + RectText(whole);
        if (MiddleShows(c, shown)) return std::nullopt;
        HWND top = ::WindowFromPoint(POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
        return "lies under " + (top ? Describe(top) : std::string("nothing"));
    }
    void Add(HWND c, const std::string& what) {
        m_out.push_back(Finding{m_screen, m_panelUp, c ? ::GetDlgCtrlID(c) : 0, "keys: " + what});
    }

    std::string m_screen;
    bool m_panelUp;
    std::vector<Finding>& m_out;
};

// Escape in every open drop-down list of one screen keeps the choice: each visible, enabled
// combo box gets the focus, its list opens (F4), the highlight moves two steps down and Escape
// closes it; the screen, the windows' texts and selections and what the program stored under
// Jorvana are then as before. A move in an open list only moves its highlight: a list the moves
// closed is a finding.
class EscapeWalk {
public:
    EscapeWalk(std::string screen, std::vector<Finding>& out) : m_screen(std::move(screen)), m_out(out) {}

    // Returns the number of lists cancelled after a move.
    int Run(HWND window) {
        const HWND root = TopOf(window);
        if (!root || (ClassOf(root) != L"#32770" && ClassOf(root) != L"PROPERTYSHEET")) return 0;
        int cancelled = 0;
        std::vector<HWND> combos;
        Combos(root, combos);
        for (HWND combo : combos) {
            if (!::IsWindow(combo) || !::IsWindowVisible(combo)) continue;
            ::SetFocus(combo);
            device::ui::PumpUntilIdle();
            const std::vector<std::wstring> before = State(root);
            // The screen is compared with the list opened and closed once without a move: what
            // the opening itself leaves (a form scrolled for the list and back) is not the choice.
            PressKey(VK_F4);
            if (!::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
                Add(combo, "F4 does not open the list");
                continue;
            }
            PressKey(VK_ESCAPE);
            std::unique_ptr<device::gdi::Bitmap> shot = device::ui::CopyScreen();
            PressKey(VK_F4);
            PressKey(VK_DOWN);
            PressKey(VK_DOWN);
            if (!::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
                Add(combo, "a move in the open list closed it");
                continue;
            }
            PressKey(VK_ESCAPE);
            ++cancelled;
            if (::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) Add(combo, "Escape leaves the list open");
            const std::vector<std::wstring> after = State(root);
            std::unique_ptr<device::gdi::Bitmap> again = device::ui::CopyScreen();
            const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
            if (after != before) {
                size_t i = 0;
                while (i < before.size() && i < after.size() && before[i] == after[i]) ++i;
                Add(combo, "Escape changed " + Narrow(i < before.size() ? before[i] : L"nothing") + " into " +
                               Narrow(i < after.size() ? after[i] : L"nothing"));
            } else if (shot && again && Differs(*shot, *again, screen)) {
                Add(combo, "Escape left the screen changed");
            }
        }
        return cancelled;
    }

private:
    static void Combos(HWND parent, std::vector<HWND>& out) {
        for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(c) || !::IsWindowEnabled(c)) continue;
            if (ClassOf(c) == L"COMBOBOX") out.push_back(c);
            Combos(c, out);
        }
    }
    // Every shown window's class, id, text and selection, then the values stored under Jorvana.
    static std::vector<std::wstring> State(HWND root) {
        std::vector<std::wstring> rows;
        Windows(root, rows);
        Values(HKEY_LOCAL_MACHINE, L"Jorvana", rows);
        return rows;
    }
    static void Windows(HWND parent, std::vector<std::wstring>& rows) {
        for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(c)) continue;
            std::wstring row = ClassOf(c) + L" " + std::to_wstring(::GetDlgCtrlID(c)) + L" \"" + TextOf(c) + L"\"";
            if (ClassOf(c) == L"COMBOBOX") row += L" item " + std::to_wstring(::SendMessageW(c, CB_GETCURSEL, 0, 0));
            if (ClassOf(c) == L"LISTBOX")
                row += L" item " + std::to_wstring(::SendMessageW(c, LB_GETCURSEL, 0, 0)) + L" of " +
                       std::to_wstring(::SendMessageW(c, LB_GETCOUNT, 0, 0));
            rows.push_back(row);
            Windows(c, rows);
        }
    }
    static void Values(HKEY root, const std::wstring& path, std::vector<std::wstring>& rows) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(root, path.c_str(), 0, 0, &key) != ERROR_SUCCESS) return;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD nameLength = 256, type = 0;
            BYTE data[2048];
            DWORD size = sizeof(data);
            if (::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
            std::wstring row = path + L"\\" + name + L" =";
            for (DWORD b = 0; b < size; ++b) row += L" " + std::to_wstring(data[b]);
            rows.push_back(row);
        }
        std::vector<std::wstring> subkeys;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD nameLength = 256;
            if (::RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            subkeys.emplace_back(name);
        }
        ::RegCloseKey(key);
        for (const std::wstring& sub : subkeys) Values(root, path + L"\\" + sub, rows);
    }
    void Add(HWND c, const std::string& what) {
        m_out.push_back(Finding{m_screen, false, ::GetDlgCtrlID(c), "Escape: " + Describe(c) + ": " + what});
    }

    std::string m_screen;
    std::vector<Finding>& m_out;
};

// Thumbnails of the screens of one shape and panel state, written as one picture.
class ContactSheet {
public:
    void Add(const std::string& name) {
        std::unique_ptr<device::gdi::Bitmap> shot = device::ui::CopyScreen();
        if (shot) m_shots.emplace_back(name, std::move(shot));
    }
    void Write(const std::filesystem::path& file) const {
        if (m_shots.empty()) return;
        // LAYOUT_FULL_SIZE=1: every screen at its own size, to read the pixels.
        const int scale = std::getenv("LAYOUT_FULL_SIZE") ? 1 : 2;
        const int tw = m_shots[0].second->Width() / scale, th = m_shots[0].second->Height() / scale, label = 14, columns = 6;
        const int rows = (static_cast<int>(m_shots.size()) + columns - 1) / columns;
        const int cellW = tw + 8, cellH = th + label + 8;
        HDC dc = ::CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = columns * cellW;
        info.bmiHeader.biHeight = -rows * cellH;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP sheet = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(dc, sheet);
        RECT all{0, 0, columns * cellW, rows * cellH};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        HFONT font = ::CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
        HGDIOBJ oldFont = ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(255, 255, 255));
        auto* pixels = static_cast<uint32_t*>(bits);
        const int stride = columns * cellW;
        for (size_t i = 0; i < m_shots.size(); ++i) {
            const int x0 = static_cast<int>(i % columns) * cellW + 4, y0 = static_cast<int>(i / columns) * cellH + 4;
            const device::gdi::Bitmap& shot = *m_shots[i].second;
            std::wstring name(m_shots[i].first.begin(), m_shots[i].first.end());
            ::TextOutW(dc, x0, y0, name.c_str(), static_cast<int>(name.size()));
            // Each thumbnail pixel is the mean of a scale x scale block.
            const int n = scale * scale;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    uint32_t sum[3] = {};
                    for (int k = 0; k < n; ++k) {
                        const uint32_t p = shot.Get(std::min(scale * x + k % scale, shot.Width() - 1),
                                                    std::min(scale * y + k / scale, shot.Height() - 1));
                        sum[0] += p & 0xFF, sum[1] += (p >> 8) & 0xFF, sum[2] += (p >> 16) & 0xFF;
                    }
                    pixels[(y0 + label + y) * stride + x0 + x] = (sum[0] / n) | ((sum[1] / n) << 8) | ((sum[2] / n) << 16);
                }
        }
        ::SelectObject(dc, oldFont);
        ::DeleteObject(font);
        ::SelectObject(dc, old);
        std::filesystem::create_directories(file.parent_path());
        device::gdi::WritePng(sheet, file);
        std::cout << "[ contact sheet ] " << file.string() << std::endl;
        ::DeleteObject(sheet);
        ::DeleteDC(dc);
    }

private:
    std::vector<std::pair<std::string, std::unique_ptr<device::gdi::Bitmap>>> m_shots;
};

// One walk: a screen shape, in the program's own English or through the shipped German module.
struct Walk {
    SIZE shape;
    bool german;
};

class LayoutCheck : public MainWindowTest, public ::testing::WithParamInterface<Walk> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(device::SetDeviceZone("Europe/Berlin"));
        device::SetDeviceClock("2026-01-15T09:30:00Z");
        for (const char* name : {"cities.lst", "cities.wet", "currs.lst", "default.skn", "night.skn", "toolbar", "toolbar2",
                                 "Portrait", "Landscape", "Square", "Night", "wiconset", "wiconset2", "mapping.cfg",
                                 "worldmap.jpg", "day.jpg", "langs.dat", "adrs.cfg", "weatcs"})
            CopyShipped(name);
        CRegistryKey().WriteDword(HKEY_LOCAL_MACHINE, L"Jorvana\\wrldclk", L"clock", 0);
        SeedForecasts();
        // The Today item, registered as the installer registers it.
        std::filesystem::copy_file(ONDRELPANE_DLL, HostPath(InProgramFolder(L"Ondrelpane.dll")),
                                   std::filesystem::copy_options::overwrite_existing);
        CRegistryKey reg;
        reg.WriteString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Today\\Items\\Ondrelpane", L"DLL",
                        InProgramFolder(L"Ondrelpane.dll").c_str());
        reg.WriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Apps\\Quillmoor Jorvana", L"InstallDir", testsupport::kProgramFolder);
        reg.WriteString(HKEY_LOCAL_MACHINE, L"Jorvana\\weather", L"icondir", InProgramFolder(L"wiconset\\").c_str());
        std::filesystem::path help = HostPath(L"\\Windows\\jrvhelp.htm");
        std::filesystem::create_directories(help.parent_path());
        std::filesystem::copy_file(ShippedData() / "jrvhelp.htm", help, std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        device::ui::SetSipUp(false);
        if (m_main && m_main->m_hWnd) m_main->DestroyWindow();
        m_main.reset();
        device::ui::PumpUntilIdle();
        device::SetDeviceClock("");
        MainWindowTest::TearDown();
    }

    // Every weather place with the stand-in feed server's forecast for today.
    static void SeedForecasts() {
        std::string error;
        auto feed = feedserver::LoadFeedData((ShippedData() / "feed").string(), error);
        ASSERT_TRUE(feed) << error;
        std::vector<std::string> codes;
        for (auto& [code, place] : feed->places) codes.push_back(code);
        const std::string reply = feedserver::WeatherReply(codes, feed->places, feedserver::CivilDate{2026, 1, 15});
        CWeatherDb store;
        store.Open();
        ASSERT_TRUE(::StoreWeatherReply(store, CString(std::wstring(reply.begin(), reply.end()).c_str())));
    }

    // Every stored forecast with its temperatures written with a decimal: lows below zero.
    static void DecimalForecasts() {
        CWeatherDb store;
        store.Open();
        for (DWORD i = 0; i < store.GetRecordCount(); ++i) {
            std::vector<std::wstring> fields;
            std::wstringstream in(std::wstring(store.GetForecast(i)));
            for (std::wstring field; std::getline(in, field, L'^');)
                fields.push_back(field);
            if (fields.size() < 60) continue;
            for (size_t day = 0; day < 5; ++day) {
                fields[day * 12 + 4] = L"-12.5";
                fields[day * 12 + 5] = L"23.5";
            }
            std::wstring text;
            for (const auto& field : fields)
                text += field + L"^";
            const CString dateCountry = store.GetUpdateDate(i) + L":" + store.GetCountry(i);
            store.UpdateCity(store.GetName(i), store.GetCode(i), text.c_str(), dateCountry, 1);
        }
    }
    // "default" or a skin file of the program folder, applied as the settings sheet applies it.
    void UseSkin(const char* skin) {
        const std::wstring value =
            std::string(skin) == "default"
                ? L"default"
                : InProgramFolder(std::wstring(skin, skin + std::strlen(skin)).c_str());
        CRegistryKey().WriteString(HKEY_LOCAL_MACHINE, L"Jorvana", L"skin", value.c_str());
        m_main->ApplySkin();
        device::ui::PumpUntilIdle();
    }

    void OpenMain() {
        m_main = std::make_unique<CMainDlg>();
        ASSERT_TRUE(m_main->Create(IDD_MAIN, nullptr));
        m_main->ShowWindow(SW_SHOW);
        device::ui::PumpUntilIdle();
    }
    CMainTabCtrl& Tabs() { return m_main->GetTabs(); }
    void Tap(POINT p) { device::display::test::Tap(p); }
    void Command(UINT id) { m_main->SendMessage(WM_COMMAND, id); }
    void TapTab(int n) {
        CRect item;
        if (!Tabs().GetItemRect(n, &item)) return;
        Tabs().ClientToScreen(&item);
        Tap(item.CenterPoint());
    }
    CToolsPage* Tools() { return dynamic_cast<CToolsPage*>(Tabs().GetPage(CMainTabCtrl::kToolsPage)); }
    template <class Page> Page* PageAt(int n) { return dynamic_cast<Page*>(Tabs().GetPage(n)); }
    // The Tools list on show, then a tap on a tool's icon; the tool's window, or none when the
    // tap did not bring it up.
    HWND OpenTool(int index) {
        TapTab(0);
        TapTab(4);
        CToolsPage* tools = Tools();
        if (!tools) return nullptr;
        if (!tools->IsWindowVisible()) TapTab(4);
        CRect icon;
        if (!tools->m_list.GetItemRect(index, &icon, LVIR_ICON)) return nullptr;
        tools->m_list.ClientToScreen(&icon);
        Tap(icon.CenterPoint());
        CDialog* tool = tools->GetTool(index);
        return tool && tool->m_hWnd && tool->IsWindowVisible() ? tool->m_hWnd : nullptr;
    }
    void LeaveTool() {
        Command(ID_BACK_TO_TOOLS);
        TapTab(0);
    }

    // Runs open; once a window other than the one active before it becomes active (a modal
    // dialog), hands it to shown and then ends it with closeId. False when none came up.
    static bool WhileModal(const std::function<void()>& open, const std::function<void(HWND)>& shown, int closeId = IDCANCEL) {
        struct Pending {
            std::set<HWND> before; // the top-level windows there before the opening
            std::function<void(HWND)> shown;
            int closeId;
            bool seen = false;
        };
        static std::map<UINT_PTR, Pending*> s_pending;
        // Only the innermost opening takes a window: an outer one waits for its own dialog.
        static std::vector<Pending*> s_open;
        Pending p{{}, shown, closeId};
        // The dialog looked for is a window the opening makes, not one that merely takes the focus.
        ::EnumWindows([](HWND w, LPARAM set) { return reinterpret_cast<std::set<HWND>*>(set)->insert(w), TRUE; },
                      reinterpret_cast<LPARAM>(&p.before));
        const UINT_PTR id = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
            auto it = s_pending.find(timer);
            if (it == s_pending.end()) return;
            Pending* q = it->second;
            if (s_open.empty() || s_open.back() != q) return;
            HWND active = ::GetActiveWindow();
            if (!active || q->before.count(active) || !::IsWindowVisible(active)) return;
            // Only once its modal loop runs: a dialog still being made may pump messages.
            auto* modal = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(active));
            if (modal && !modal->ContinueModal()) return;
            ::KillTimer(nullptr, timer);
            s_pending.erase(it);
            q->seen = true;
            device::ui::PumpUntilIdle();
            q->shown(active);
            ::SendMessageW(active, WM_COMMAND, MAKEWPARAM(q->closeId, BN_CLICKED), 0);
            // A form that keeps itself open on Cancel is ended as its OK would end it.
            if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(active))) dlg->EndDialog(q->closeId);
            else if (::IsWindow(active)) ::PostMessageW(active, WM_CLOSE, 0, 0);
        });
        s_pending[id] = &p;
        s_open.push_back(&p);
        open();
        s_open.pop_back();
        if (s_pending.erase(id)) ::KillTimer(nullptr, id);
        return p.seen;
    }

    // One screen of the table: how it opens (the window to check, or none when it runs modal
    // and check is called while it is up) and how it closes.
    struct Screen {
        const char* name;
        std::function<HWND(LayoutCheck&)> open;
        std::function<void(LayoutCheck&)> close;
        bool modal = false; // checked while it runs: open returns no window
    };
    // A modal screen: open runs it; when it is up, each of its views (steps) is checked.
    Screen Modal(const char* name, std::function<void(LayoutCheck&)> open, int closeId = IDCANCEL,
                 std::function<void(LayoutCheck&, HWND, const std::function<void(const std::string&, HWND)>&)> steps = {}) {
        return Screen{name,
                      [=](LayoutCheck& t) -> HWND {
                          const bool seen = t.WhileModal([&] { open(t); },
                                                         [&](HWND dlg) {
                                                             if (steps) steps(t, dlg, [&](const std::string& n, HWND w) { t.Check(n, w); });
                                                             else t.Check(name, dlg);
                                                         },
                                                         closeId);
                          if (!seen) {
                              std::string boxes;
                              for (const auto& r : device::ui::MessageBoxRecords())
                                  boxes += " \"" + Narrow(r.text) + "\"";
                              t.m_findings.push_back(Finding{name, t.m_panelUp, 0, "dialog did not open; message boxes:" + boxes});
                          }
                          return nullptr;
                      },
                      {},
                      true};
    }
    // A tap on the middle of a dialog's control.
    void TapControl(HWND dlg, int id) {
        RECT r{};
        if (HWND c = ::GetDlgItem(dlg, id); c && ::GetWindowRect(c, &r))
            Tap(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    static void Click(HWND dlg, int id) {
        ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
    }

    std::vector<Screen> Screens() {
        std::vector<Screen> s;
        // The summary box before the city information is answered Yes.
        const char* tabs[5] = {"clocks", "weather", "map", "currencies", "tools list"};
        for (int n = 0; n < 5; ++n)
            s.push_back({tabs[n], [n](LayoutCheck& t) {
                             t.TapTab(0);
                             t.TapTab(n);
                             return t.Tabs().GetPage(n) ? t.Tabs().GetPage(n)->m_hWnd : nullptr;
                         },
                         {}});
        // The tips box of each page that has one, as Menu > Tips shows it (the weather page's
        // short one after its first synchronisation), hidden again with a tap on its button.
        struct Tips {
            const char* name;
            int tab;
            int hide;
        };
        const Tips tips[5] = {{"clocks tips", 0, IDC_CLOCK_TIPS_CLOSE},
                              {"weather tips", 1, IDC_WEATHER_TIP_HIDE},
                              {"weather tips after sync", 1, IDC_WEATHER_TIP_HIDE},
                              {"map tips", 2, IDC_MAP_TIPS_OK},
                              {"currencies tips", 3, IDC_CUR_TIPS_HIDE}};
        for (const Tips& tip : tips)
            s.push_back({tip.name,
                         [tip](LayoutCheck& t) -> HWND {
                             t.TapTab(0);
                             t.TapTab(tip.tab);
                             if (std::string(tip.name) == "weather tips after sync") {
                                 auto* weather = t.PageAt<CWeatherPanel>(1);
                                 weather->m_tipStage = 0;
                                 weather->ShowTips(1);
                             } else {
                                 t.Command(ID_TIPS);
                             }
                             device::ui::PumpUntilIdle();
                             return t.Tabs().GetPage(tip.tab) ? t.Tabs().GetPage(tip.tab)->m_hWnd : nullptr;
                         },
                         [tip](LayoutCheck& t) {
                             CWnd* page = t.Tabs().GetPage(tip.tab);
                             CWnd* hide = page ? page->GetDlgItem(tip.hide) : nullptr;
                             if (!hide || !hide->IsWindowVisible()) return;
                             CRect r;
                             hide->GetWindowRect(&r);
                             t.Tap(r.CenterPoint());
                         }});
        const char* tools[5] = {"unit converter", "dialing codes", "clothing", "packing list", "news"};
        for (int n = 0; n < 5; ++n)
            s.push_back({tools[n], [n](LayoutCheck& t) { return t.OpenTool(n); }, [](LayoutCheck& t) { t.LeaveTool(); }});
        // The dialing codes' other list, the US area codes, as the Show combo picks it.
        s.push_back({"area codes",
                     [](LayoutCheck& t) -> HWND {
                         HWND window = t.OpenTool(kToolDialCodes);
                         HWND show = window ? ::GetDlgItem(window, IDC_DIAL_SHOW) : nullptr;
                         if (!show) return nullptr;
                         ::SendMessageW(show, CB_SETCURSEL, 1, 0);
                         ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_DIAL_SHOW, CBN_SELCHANGE), reinterpret_cast<LPARAM>(show));
                         device::ui::PumpUntilIdle();
                         return window;
                     },
                     [](LayoutCheck& t) { t.LeaveTool(); }});
        // The longest result the converter shows, scrolled to its end by the arrows: the digits,
        // the exponent and its sign are among the widest characters.
        s.push_back({"unit converter, long result",
                     [](LayoutCheck& t) -> HWND {
                         HWND window = t.OpenTool(kToolConverter);
                         auto* converter = dynamic_cast<CConverterDlg*>(CWnd::FromHandlePermanent(window));
                         if (!converter) return nullptr;
                         converter->m_valueField.SetWindowText(L"1.23456789012345e123");
                         device::ui::PumpUntilIdle();
                         for (int step = 0; step < 30; ++step) converter->ScrollResultForward();
                         device::ui::PumpUntilIdle();
                         return window;
                     },
                     [](LayoutCheck& t) { t.LeaveTool(); }});
        // Tip & Tax: a tool window that no menu opens; shown where the tools stand.
        s.push_back({"tip & tax",
                     [](LayoutCheck& t) -> HWND {
                         t.OpenTool(kToolConverter);
                         t.m_tipTax = std::make_unique<CTipTaxDlg>();
                         // As the Tools page creates its tools: a child of the page container
                         // (the Tools page itself is hidden while a tool is open), owned by the page.
                         CWnd* container = t.Tools()->GetParent();
                         t.m_tipTax->Create(IDD_TIP_TAX, container);
                         ::SetWindowLongPtrW(t.m_tipTax->m_hWnd, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(t.Tools()->m_hWnd));
                         CRect over;
                         t.Tools()->GetTool(kToolConverter)->GetWindowRect(&over);
                         container->ScreenToClient(&over);
                         t.Tools()->GetTool(kToolConverter)->ShowWindow(SW_HIDE);
                         t.m_tipTax->SetWindowPos(&CWnd::wndTop, over.left, over.top, over.Width(), over.Height(), SWP_SHOWWINDOW);
                         device::ui::PumpUntilIdle();
                         return t.m_tipTax->m_hWnd;
                     },
                     [](LayoutCheck& t) {
                         t.m_tipTax->DestroyWindow();
                         t.m_tipTax.reset();
                         t.LeaveTool();
                     }});
        s.push_back(Modal("unit editor", [](LayoutCheck& t) {
            // The converter raises the input panel for its value field; the user lowers it to
            // reach the button under it.
            HWND converter = t.OpenTool(kToolConverter);
            device::ui::SetSipUp(false);
            device::ui::PumpUntilIdle();
            if (converter) t.TapControl(converter, IDC_CONVERTER_EDIT_UNITS);
        }));
        s.back().close = [](LayoutCheck& t) { t.LeaveTool(); };
        const std::pair<const char*, UINT> entries[3] = {
            {"packing: new category", ID_PACK_ADD_CATEGORY}, {"packing: new list", ID_PACK_ADD_LIST}, {"packing: new items", ID_PACK_ADD_ITEMS}};
        for (const auto& entry : entries) {
            const UINT command = entry.second;
            s.push_back(Modal(entry.first, [command](LayoutCheck& t) {
                t.OpenTool(kToolPackingList);
                t.Command(command);
            }));
            s.back().close = [](LayoutCheck& t) { t.LeaveTool(); };
        }
        // A double tap on an item of the list opens its editor; the user adds the item first.
        s.push_back(Modal("packing: edit item", [](LayoutCheck& t) {
            HWND pack = t.OpenTool(kToolPackingList);
            t.WhileModal([&] { t.Command(ID_PACK_ADD_ITEMS); },
                         [](HWND entry) { ::SetWindowTextW(::GetDlgItem(entry, IDC_NEW_ENTRY_NAME), L"Passport"); }, IDOK);
            HWND view = nullptr;
            for (HWND c = ::GetWindow(pack, GW_CHILD); c && !view; c = ::GetWindow(c, GW_HWNDNEXT))
                if (::GetDlgCtrlID(c) == IDC_PACK_VIEW && ::IsWindowVisible(c)) view = c;
            RECT row{LVIR_LABEL, 0, 0, 0};
            if (!view || !::SendMessageW(view, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row))) return;
            POINT p{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
            ::ClientToScreen(view, &p);
            device::ui::InjectStylus(device::ui::StylusAction::Down, p);
            device::ui::InjectStylus(device::ui::StylusAction::Up, p);
            t.Tap(p);
        }));
        s.back().close = [](LayoutCheck& t) { t.LeaveTool(); };
        // The World Map's panel as the user reads it, its tips hidden, in each skin.
        for (const char* skin : {"default", "night.skn"})
            s.push_back({std::string(skin) == "default" ? "map panel" : "map panel in the Night skin",
                         [skin](LayoutCheck& t) -> HWND {
                             t.UseSkin(skin);
                             t.TapTab(0);
                             t.TapTab(2);
                             auto* map = t.PageAt<CWorldMapPanel>(2);
                             if (!map) return nullptr;
                             if (map->m_tipsButton.IsWindowVisible()) {
                                 CRect hide;
                                 map->m_tipsButton.GetWindowRect(&hide);
                                 t.Tap(hide.CenterPoint());
                             }
                             return map->m_hWnd;
                         },
                         [](LayoutCheck& t) { t.UseSkin("default"); }});
        s.push_back(Modal("reminders", [](LayoutCheck& t) { t.TapTab(0), t.Command(ID_SET_REMINDERS); }));
        s.push_back(Modal("city information", [](LayoutCheck& t) {
            t.TapTab(0);
            device::ui::ClearMessageBoxRecords();
            device::ui::ScriptMessageBoxAnswers({IDYES});
            auto* clocks = t.PageAt<CWorldClocksDlg>(0);
            // A city whose daylight-saving period is among the longest texts: "29/3/2026 - 25/10/2026".
            const bool paris = clocks->m_cities.FindCity(L"Paris:France");
            clocks->ShowCityInfo(paris ? clocks->m_cities.GetCurrentIndex() : CWorldClocksDlg::s_clockCity[0],
                                 L"01/15/2026");
        }));
        // The city of the list's longest name: its one-line name field shows it whole or ends in "...".
        s.push_back(Modal("city information, longest name", [](LayoutCheck& t) {
            t.TapTab(0);
            device::ui::ClearMessageBoxRecords();
            device::ui::ScriptMessageBoxAnswers({IDYES});
            auto* clocks = t.PageAt<CWorldClocksDlg>(0);
            clocks->ShowCityInfo(shelltest::LongestNames(clocks->m_cities).front(), L"01/15/2026");
        }));
        s.push_back(Modal("edit cities", [](LayoutCheck& t) { t.TapTab(0), t.Command(ID_EDIT_CITIES); }));
        s.push_back(Modal("forecast view", [](LayoutCheck& t) {
            t.TapTab(1);
            // Place 2 (London) has a seeded forecast; place 1 is the home city, which the feed lacks.
            t.PageAt<CWeatherPanel>(1)->More(1);
        }));
        // The five-day view of the weather list's longest name, as place 4 (its "More ...").
        s.push_back(Modal("forecast view, longest name", [](LayoutCheck& t) {
            t.TapTab(1);
            auto* weather = t.PageAt<CWeatherPanel>(1);
            CWeatherDb store;
            store.Open();
            CWeatherPanel::s_placePositions[3] = shelltest::LongestNames(store).front();
            weather->m_placeNames[3] = store.GetName(CWeatherPanel::s_placePositions[3]);
            weather->Refresh();
            weather->More(3);
        }));
        s.push_back(Modal("sync", [](LayoutCheck& t) {
            t.TapTab(1);
            t.PageAt<CWeatherPanel>(1)->SyncAll();
        }));
        s.push_back(Modal("city select", [](LayoutCheck& t) {
            t.TapTab(1);
            t.PageAt<CWeatherPanel>(1)->ChooseCity(0);
        }, IDCANCEL, [](LayoutCheck& t, HWND dlg, const std::function<void(const std::string&, HWND)>& check) {
            check("city select", dlg);
            const bool seen = t.WhileModal([&] { Click(dlg, IDC_CITY_ADD_OTHER); }, [&](HWND add) { check("add other cities", add); });
            if (!seen) t.m_findings.push_back(Finding{"add other cities", t.m_panelUp, 0, "dialog did not open"});
        }));
        s.push_back(Modal("appearance", [](LayoutCheck& t) { t.TapTab(0), t.Command(ID_LOOK_FEEL_SKINS); }, IDCANCEL,
                          [](LayoutCheck&, HWND sheet, const std::function<void(const std::string&, HWND)>& check) {
                              const char* pages[7] = {"skins", "general", "clocks", "weather", "map", "currency", "tools"};
                              for (int p = 0; p < 7; ++p) {
                                  PropSheet_SetCurSel(sheet, nullptr, p);
                                  device::ui::PumpUntilIdle();
                                  check(std::string("appearance: ") + pages[p], sheet);
                              }
                          }));
        s.push_back(Modal("language", [](LayoutCheck& t) { t.TapTab(0), t.Command(ID_LANGUAGE); }));
        s.push_back(Modal("today options", [](LayoutCheck& t) { t.TapTab(0), t.Command(ID_TODAY_PLUGIN); }));
        // The home city is asked on the first start, before the main window shows.
        s.push_back(Modal("home city", [](LayoutCheck& t) {
            t.m_main->DestroyWindow();
            device::ui::PumpUntilIdle();
            HKEY key = nullptr;
            if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Jorvana\\wrldclk", 0, 0, &key) == ERROR_SUCCESS) {
                ::RegDeleteValueW(key, L"clock");
                ::RegCloseKey(key);
            }
            t.OpenMain();
        }, IDOK));
        // The Today screen with the item, and the weather details a tap on its weather opens.
        auto today = [](LayoutCheck& t) -> HWND {
            t.m_today = std::make_unique<today::CTodayScreen>();
            if (!t.m_today->Create() || t.m_today->LoadItems() != 1) return nullptr;
            device::ui::PumpUntilIdle();
            return t.m_today->Window();
        };
        auto endToday = [](LayoutCheck& t) {
            t.m_today.reset();
            device::ui::PumpUntilIdle();
        };
        s.push_back({"today item", today, endToday});
        // Temperatures as a server may send them, with a decimal and a sign, in every column.
        s.push_back({"today item with decimal temperatures",
                     [today](LayoutCheck& t) {
                         DecimalForecasts();
                         return today(t);
                     },
                     [endToday](LayoutCheck& t) {
                         endToday(t);
                         SeedForecasts();
                     }});
        s.push_back(Modal("today details", [today](LayoutCheck& t) {
            if (!today(t)) return;
            HWND item = t.m_today->Items().at(0).record->hwndCustom;
            RECT r{};
            ::GetClientRect(item, &r);
            // The weather at the right of the first line that has a forecast.
            t.m_detailsSeen = false;
            for (int y = 8; y < r.bottom && !t.m_detailsSeen; y += 20) {
                POINT p{r.right - 25, y};
                ::ClientToScreen(item, &p);
                t.Tap(p);
            }
        }, IDOK, [](LayoutCheck& t, HWND dlg, const std::function<void(const std::string&, HWND)>& check) {
            t.m_detailsSeen = true;
            check("today details", dlg);
        }));
        s.back().close = endToday;
        // F1: the device's help viewer over the work area.
        s.push_back({"help",
                     [](LayoutCheck& t) -> HWND {
                         t.m_help = std::make_unique<helpviewer::CHelpWindow>();
                         t.m_help->Create(L"file:jrvhelp.htm");
                         device::ui::PumpUntilIdle();
                         return t.m_help->Window();
                     },
                     [](LayoutCheck& t) {
                         ::DestroyWindow(t.m_help->Window());
                         t.m_help.reset();
                         MSG quit;
                         while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
                     }});
        return s;
    }

    void Check(const std::string& name, HWND window) {
        device::ui::SetSipUp(m_panelUp);
        device::ui::PumpUntilIdle();
        m_sheet->Add(name);
        ScreenCheck(name, m_panelUp, m_findings).Run(window);
        FocusWalk(name, m_panelUp, m_findings).Run(window);
        // The drop-down lists behave alike on every shape: walked once, on the first.
        if (!m_panelUp && GetParam().shape.cx == 240 && GetParam().shape.cy == 320 && !GetParam().german)
            m_listsCancelled += EscapeWalk(name, m_findings).Run(window);
        std::vector<std::string> painted;
        if (name.rfind("today item", 0) == 0 && m_today)
            painted = TodayItemPaintFaults(m_today->Items().at(0).record->hwndCustom);
        else if (name.rfind("map panel", 0) == 0)
            if (auto* map = PageAt<CWorldMapPanel>(2)) painted = MapPanelPaintFaults(*map);
        for (const std::string& what : painted)
            m_findings.push_back(Finding{name, m_panelUp, 0, what});
        device::ui::SetSipUp(false);
        device::ui::PumpUntilIdle();
    }

    static bool IsExpected(const Finding& f, const std::string& shape) {
        for (const Expected& e : kExpectedFailures) {
            if (!*e.screen) continue;
            if (f.screen == e.screen && (!*e.shape || shape == e.shape) && (e.panel < 0 || e.panel == (f.panelUp ? 1 : 0)) &&
                (e.control < 0 || e.control == f.control))
                return true;
        }
        return false;
    }

    std::unique_ptr<CMainDlg> m_main;
    std::unique_ptr<CTipTaxDlg> m_tipTax;
    std::unique_ptr<helpviewer::CHelpWindow> m_help;
    std::unique_ptr<today::CTodayScreen> m_today;
    bool m_detailsSeen = false;
    int m_listsCancelled = 0; // by the Escape walk
    std::vector<Finding> m_findings;
    ContactSheet* m_sheet = nullptr;
    bool m_panelUp = false;
};

TEST_P(LayoutCheck, EveryScreenFitsWithThePanelDownAndUp) {
    const SIZE shape = GetParam().shape;
    const std::string shapeName = std::to_string(shape.cx) + "x" + std::to_string(shape.cy);
    // The German texts are longer: every screen is walked again with the module the program
    // would load for them, and its sheets are named after the language.
    const std::string sheetName = shapeName + (GetParam().german ? "-de" : "");
    if (GetParam().german) {
        AfxInstallStringLoader();
        shelltest::PlaceModule(GERMAN_MODULE, InProgramFolder(L"LangsRes\\OndrelDeutsch.dll"));
        HMODULE module = LoadLibraryW(InProgramFolder(L"LangsRes\\OndrelDeutsch.dll").c_str());
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
    }
    device::ui::SetScreenShape(shape.cx, shape.cy);
    OpenMain();
    std::vector<Screen> screens = Screens();
    // LAYOUT_SCREENS="name,name": walk only those screens (while mending one).
    if (const char* only = std::getenv("LAYOUT_SCREENS")) {
        const std::string list = std::string(",") + only + ",";
        std::erase_if(screens, [&](const Screen& x) { return list.find(std::string(",") + x.name + ",") == std::string::npos; });
    }
    // Each screen is opened once per panel state, the panel raised once it is up.
    ContactSheet sheets[2];
    for (Screen& screen : screens)
        for (bool up : {false, true}) {
            m_panelUp = up;
            m_sheet = &sheets[up];
            device::ui::ClearMessageBoxRecords();
            device::ui::ScriptMessageBoxAnswers({IDOK, IDOK, IDOK, IDOK});
            HWND window = screen.open(*this);
            if (window) Check(screen.name, window);
            else if (!screen.modal)
                m_findings.push_back(Finding{screen.name, up, 0, "screen did not open"});
            if (screen.close) screen.close(*this);
            device::ui::PumpUntilIdle();
        }
    m_sheet = nullptr;
    if (shapeName == "240x320" && !GetParam().german && !std::getenv("LAYOUT_SCREENS")) {
        std::cout << m_listsCancelled << " open lists cancelled by Escape after a move" << std::endl;
        EXPECT_GE(m_listsCancelled, 15); // the lists of the pages, tools and forms
    }
    for (bool up : {false, true})
        sheets[up].Write(std::filesystem::path(LAYOUT_SHEET_DIR) / (sheetName + (up ? "-panel-up.png" : "-panel-down.png")));
    int expected = 0;
    for (const Finding& f : m_findings) {
        const bool known = IsExpected(f, shapeName);
        expected += known;
        std::cout << (known ? "[ known fault ] " : "[ LAYOUT FAULT ] ") << f.screen << " | " << shapeName << " | panel "
                  << (f.panelUp ? "up" : "down") << " | control " << f.control << " | " << f.what << std::endl;
        if (!known) ADD_FAILURE() << f.screen << " (" << shapeName << ", panel " << (f.panelUp ? "up" : "down") << "): " << f.what;
    }
    std::cout << m_findings.size() << " findings, " << expected << " of them known faults" << std::endl;
    // Entries of the table that this shape no longer shows (when the whole table was walked).
    if (!std::getenv("LAYOUT_SCREENS"))
        for (const Expected& e : kExpectedFailures) {
            if (*e.shape && shapeName != e.shape) continue;
            const bool seen = std::any_of(m_findings.begin(), m_findings.end(), [&](const Finding& f) {
                return f.screen == e.screen && (e.panel < 0 || e.panel == (f.panelUp ? 1 : 0)) && (e.control < 0 || e.control == f.control);
            });
            if (!seen)
                std::cout << "[ mended ] {\"" << e.screen << "\", \"" << e.shape << "\", " << e.panel << ", " << e.control
                          << "} no longer fails on " << shapeName << std::endl;
        }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutCheck,
                         ::testing::Values(Walk{{240, 320}, false}, Walk{{320, 240}, false}, Walk{{240, 240}, false},
                                           Walk{{320, 320}, false}, Walk{{240, 320}, true}, Walk{{320, 240}, true},
                                           Walk{{240, 240}, true}, Walk{{320, 320}, true}),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                             return std::to_string(info.param.shape.cx) + "x" + std::to_string(info.param.shape.cy) +
                                    (info.param.german ? "German" : "");
                         });

} // namespace
} // namespace layoutcheck
