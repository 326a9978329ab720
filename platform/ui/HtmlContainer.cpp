// litehtml's host: every drawing call goes to the layer's GDI; pictures and style sheets come
// from local files only.

#include "platform/ui/HtmlContainer.h"

#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"
#include "platform/base/Utf8.h"
#include "platform/system/DeviceFiles.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace device::ui::html {

// [SECTION] Addresses and files ----------------------------------------------------------------

namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character so that
// the caller can keep the text as it stands.
int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// "%20" and friends, decoded as UTF-8 bytes.
std::wstring PercentDecode(const std::string& text) {
    // Escapes are gathered as raw bytes and decoded as UTF-8 once at the end, so a character
    // spread over several escapes comes out whole: "a%C3%A9" gives "a" and one accented letter,
    // and "a%20b" gives "a b".
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' needs two more characters after it; a '%' at the end, or one followed by anything
        // but two hex digits, is copied literally.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexValue(static_cast<unsigned char>(text[i + 1])), lo = HexValue(static_cast<unsigned char>(text[i + 2]));
            if (hi >= 0 && lo >= 0) {
                bytes += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return FromUtf8(bytes);
}

// Joins and tidies "\"-separated parts: "." dropped, ".." goes up (never above the root).
std::wstring Normalise(const std::wstring& path) {
    // Accepts '/' or '\' as separators and always returns a path that begins with one backslash
    // and has no trailing one. For example "\a\.\b\..\c" gives "\a\c", "\..\x" gives "\x", and an
    // empty input gives "\".
    std::vector<std::wstring> parts;
    std::wstring part;
    auto flush = [&] {
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (wchar_t c : path) {
        if (c == L'\\' || c == L'/') flush();
        else part += c;
    }
    // Flushes the last part, which has no separator after it.
    flush();
    std::wstring out;
    for (const std::wstring& p : parts) out += L"\\" + p;
    return out.empty() ? L"\\" : out;
}

} // namespace

std::wstring ResolveLocalAddress(const std::string& address, const std::wstring& baseFolder) {
    std::string a = address;
    // Leading and trailing blanks are not part of an address.
    while (!a.empty() && std::isspace(static_cast<unsigned char>(a.front()))) a.erase(a.begin());
    while (!a.empty() && std::isspace(static_cast<unsigned char>(a.back()))) a.pop_back();
    // A bare fragment points into the current page, not to a file.
    if (a.empty() || a[0] == '#') return {};
    size_t colon = a.find(':');
    size_t firstSep = a.find_first_of("/\\?#");
    // A colon counts as ending a scheme only when it is not first and comes before any '/', '\',
    // '?' or '#'. So "a:b.htm" is taken as an unknown scheme and refused, while "x/a:b" is a
    // relative path.
    bool hasScheme = colon != std::string::npos && colon > 0 && (firstSep == std::string::npos || colon < firstSep);
    if (hasScheme) {
        std::string scheme = a.substr(0, colon);
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "file") return {}; // http, https, ftp, mailto, javascript...: never opened
        a = a.substr(colon + 1);
        // "file://\x", "file:///x", "file:\x"
        size_t skip = 0;
        while (skip < a.size() && skip < 2 && a[skip] == '/') ++skip;
        a = a.substr(skip);
        if (a.rfind("localhost/", 0) == 0) a = a.substr(9);
        // A file address is always rooted; it is never joined to the base folder.
        if (a.empty() || (a[0] != '/' && a[0] != '\\')) a = "\\" + a;
    }
    // The query and fragment name no part of the file.
    size_t cut = a.find_first_of("?#");
    if (cut != std::string::npos) a = a.substr(0, cut);
    if (a.empty()) return {};
    std::wstring path = PercentDecode(a);
    // A relative path is joined to the base folder. An empty base folder, which stands for the
    // root, gives "\" plus the path.
    if (path[0] != L'\\' && path[0] != L'/') path = baseFolder + L"\\" + path;
    return Normalise(path);
}

// "\Windows\a.htm" gives "\Windows". A file in the root, or a path with no separator, gives the
// empty string, which ResolveLocalAddress treats as the root.
std::wstring FolderOf(const std::wstring& devicePath) {
    size_t slash = devicePath.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash == 0) return L"";
    return devicePath.substr(0, slash);
}

// Reads the whole of a device file into UTF-8 text. It fails for a path that does not map to a
// host file, for anything that is not a regular file, and for a file larger than limit bytes. utf8
// is only written on success.
bool ReadLocalText(const std::wstring& devicePath, size_t limit, std::string& utf8) {
    std::filesystem::path host;
    if (!ResolveDevicePath(devicePath.c_str(), host)) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(host, ec)) return false;
    auto size = std::filesystem::file_size(host, ec);
    if (ec || size > limit) return false;
    std::ifstream in(host, std::ios::binary);
    if (!in) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    // An empty file skips the read and gives empty text.
    if (size && !in.read(bytes.data(), static_cast<std::streamsize>(size))) return false;
    // The file's bytes go through TextOfFileBytes before being converted to UTF-8.
    utf8 = ToUtf8(TextOfFileBytes(bytes));
    return true;
}

// [SECTION] The container ----------------------------------------------------------------------

namespace {

// The alpha channel is dropped; GDI colours have none.
COLORREF ToColour(const litehtml::web_color& c) { return RGB(c.red, c.green, c.blue); }

// Uses only the first family of a CSS font list, with its quotes and blanks removed, and maps the
// generic families to installed faces. For example "'Arial Black', serif" gives "Arial Black", and
// a null or empty list gives "Tahoma".
std::wstring FirstFace(const char* list) {
    std::string all = list ? list : "";
    std::string first = all.substr(0, all.find(','));
    first.erase(std::remove(first.begin(), first.end(), '"'), first.end());
    first.erase(std::remove(first.begin(), first.end(), '\''), first.end());
    while (!first.empty() && std::isspace(static_cast<unsigned char>(first.front()))) first.erase(first.begin());
    while (!first.empty() && std::isspace(static_cast<unsigned char>(first.back()))) first.pop_back();
    std::wstring face = FromUtf8(first);
    std::wstring lower = ToLower(face);
    if (lower.empty() || lower == L"sans-serif") return L"Tahoma";
    if (lower == L"serif") return L"Times New Roman";
    if (lower == L"monospace") return L"Courier New";
    if (lower == L"cursive" || lower == L"fantasy") return L"Tahoma";
    return face;
}

// Builds the number greedily from the largest value down, so 1994 gives m, cm, xc, iv, that is
// "mcmxciv". Numbers outside 1 to 3999 fall back to decimal digits.
std::wstring Roman(int n, bool upper) {
    static const std::pair<int, const wchar_t*> kTable[] = {{1000, L"m"}, {900, L"cm"}, {500, L"d"}, {400, L"cd"},
                                                            {100, L"c"},  {90, L"xc"},  {50, L"l"},  {40, L"xl"},
                                                            {10, L"x"},   {9, L"ix"},   {5, L"v"},   {4, L"iv"},
                                                            {1, L"i"}};
    std::wstring out;
    if (n <= 0 || n > 3999) return std::to_wstring(n);
    for (const auto& [v, s] : kTable)
        while (n >= v) {
            out += s;
            n -= v;
        }
    return upper ? ToUpper(out) : out;
}

// Counts in base 26 with no zero digit, as list letters do: 1 gives "a", 26 gives "z", and 27
// gives "aa" (n becomes 26, giving 'a' and then 1; n becomes 0, giving 'a' again). Zero and
// negative numbers stay decimal.
std::wstring Alpha(int n, bool upper) {
    if (n <= 0) return std::to_wstring(n);
    std::wstring out;
    while (n > 0) {
        --n;
        out.insert(out.begin(), static_cast<wchar_t>((upper ? L'A' : L'a') + n % 26));
        n /= 26;
    }
    return out;
}

} // namespace

// The memory device context is compatible with the screen and serves only for measuring fonts and
// text, so that no window DC is needed.
HtmlContainer::HtmlContainer() { m_measure = CreateCompatibleDC(nullptr); }

// The bitmaps are freed before the measuring context goes.
HtmlContainer::~HtmlContainer() {
    ClearImages();
    if (m_measure) DeleteDC(m_measure);
}

// Hands out a click only once. A second click before the take replaces the first one.
bool HtmlContainer::TakeClickedLink(std::string& url) {
    if (!m_hasClick) return false;
    url = m_clicked;
    m_hasClick = false;
    return true;
}

// Failed loads, which are kept with a null bitmap, are forgotten too, so after this call they are
// tried again.
void HtmlContainer::ClearImages() {
    for (auto& [path, picture] : m_pictures)
        if (picture.bitmap) DeleteObject(picture.bitmap);
    m_pictures.clear();
}

// Builds a GDI font from litehtml's request and fills in its metrics when fm is given. The handle
// is returned as litehtml's font value and is freed by delete_font.
litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    LOGFONTW lf{};
    // A negative height asks GDI for the character height rather than the cell height. It is kept
    // between 1 and 400, and the weight between 100 and 900.
    lf.lfHeight = -std::clamp(size, 1, 400);
    lf.lfWeight = std::clamp(weight, 100, 900);
    lf.lfItalic = italic == litehtml::fontStyleItalic ? 1 : 0;
    lf.lfUnderline = (decoration & litehtml::font_decoration_underline) ? 1 : 0;
    lf.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::wstring face = FirstFace(faceName);
    // The face is cut to one character short of LF_FACESIZE, so the zeroed LOGFONTW keeps its
    // terminator.
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    if (fm) {
        // The font is only lent to the measuring context; the old object goes back so that the
        // font is not left selected there.
        HGDIOBJ old = SelectObject(m_measure, font);
        TEXTMETRICW tm{};
        GetTextMetricsW(m_measure, &tm);
        SIZE x{0, 0};
        GetTextExtentPoint32W(m_measure, L"x", 1, &x);
        SelectObject(m_measure, old);
        fm->ascent = tm.tmAscent;
        fm->descent = tm.tmDescent;
        fm->height = tm.tmHeight;
        // The x-height is taken as half the ascent, and never less than 1.
        fm->x_height = std::max<int>(1, tm.tmAscent / 2);
        fm->draw_spaces = lf.lfItalic || decoration;
    }
    return reinterpret_cast<litehtml::uint_ptr>(font);
}

void HtmlContainer::delete_font(litehtml::uint_ptr font) {
    // The width cache is keyed by the handle's value, so it must be emptied before the handle can
    // be reused.
    m_widths.erase(font); // the handle may come back for another font
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

// Caches widths per font and per exact UTF-8 text, so repeated words are measured by GDI only
// once. A null text is measured as empty.
int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) {
    std::unordered_map<std::string, int>& known = m_widths[font];
    std::string key = text ? text : "";
    if (auto it = known.find(key); it != known.end()) return it->second;
    std::wstring wide = FromUtf8(key);
    HGDIOBJ old = SelectObject(m_measure, reinterpret_cast<HGDIOBJ>(font));
    SIZE size{0, 0};
    GetTextExtentPoint32W(m_measure, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(m_measure, old);
    known.emplace(std::move(key), size.cx);
    return size.cx;
}

// Saves the whole state of the context, including the clip, the selected objects and the colours,
// and applies the innermost clip from set_clip. Each drawing method brackets its work between this
// and EndClip, so nothing it selects or clips outlives the call.
int HtmlContainer::BeginClip(HDC dc) {
    int saved = SaveDC(dc);
    if (!m_clips.empty()) {
        const RECT& c = m_clips.back();
        IntersectClipRect(dc, c.left, c.top, c.right, c.bottom);
    }
    return saved;
}

void HtmlContainer::EndClip(HDC dc, int saved) { RestoreDC(dc, saved); }

// The font and colour are selected inside the saved state, so the context is left as it was.
void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                              litehtml::web_color color, const litehtml::position& pos) {
    HDC dc = reinterpret_cast<HDC>(hdc);
    std::wstring wide = FromUtf8(text ? text : "");
    int saved = BeginClip(dc);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    SetTextColor(dc, ToColour(color));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, pos.x, pos.y, wide.c_str(), static_cast<int>(wide.size()));
    EndClip(dc, saved);
}

// Assumes 96 pixels per inch and rounds down: 12 pt gives 16 px, and 10 pt gives 13 px.
int HtmlContainer::pt_to_px(int pt) const { return pt * 96 / 72; }

// Draws bullets as shapes and numbered markers as text ending at the right edge of the marker box.
// One pen and one brush serve every case.
void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    HDC dc = reinterpret_cast<HDC>(hdc);
    int saved = BeginClip(dc);
    const litehtml::position& p = marker.pos;
    COLORREF colour = ToColour(marker.color);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    SelectObject(dc, pen);
    switch (marker.marker_type) {
    case litehtml::list_style_type_none: break;
    case litehtml::list_style_type_circle:
        // A hollow brush leaves the circle unfilled, with only the pen's outline drawn.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Ellipse(dc, p.x, p.y, p.x + p.width, p.y + p.height);
        break;
    case litehtml::list_style_type_square:
        SelectObject(dc, brush);
        Rectangle(dc, p.x, p.y, p.x + p.width, p.y + p.height);
        break;
    case litehtml::list_style_type_disc:
        SelectObject(dc, brush);
        Ellipse(dc, p.x, p.y, p.x + p.width, p.y + p.height);
        break;
    default: {
        // Numbered lists: the number and a dot, ending where the marker box ends.
        std::wstring text;
        switch (marker.marker_type) {
        case litehtml::list_style_type_lower_alpha:
        case litehtml::list_style_type_lower_latin: text = Alpha(marker.index, false); break;
        case litehtml::list_style_type_upper_alpha:
        case litehtml::list_style_type_upper_latin: text = Alpha(marker.index, true); break;
        case litehtml::list_style_type_lower_roman: text = Roman(marker.index, false); break;
        case litehtml::list_style_type_upper_roman: text = Roman(marker.index, true); break;
        case litehtml::list_style_type_decimal_leading_zero:
            // Only one digit is padded: 7 gives "07", and 12 stays "12".
            text = (marker.index < 10 ? L"0" : L"") + std::to_wstring(marker.index);
            break;
        default: text = std::to_wstring(marker.index); break;
        }
        text += L".";
        if (marker.font) SelectObject(dc, reinterpret_cast<HGDIOBJ>(marker.font));
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SetTextColor(dc, colour);
        SetBkMode(dc, TRANSPARENT);
        // Centres the text's line height in the marker box. Right-aligning means that a box 20
        // wide and text 12 wide start the text 8 pixels in.
        int baselineTop = p.y + p.height / 2 - tm.tmHeight / 2;
        TextOutW(dc, p.x + p.width - size.cx, baselineTop, text.c_str(), static_cast<int>(text.size()));
        break;
    }
    }
    // Restoring the context deselects the pen and brush first, so they are not selected when they
    // are deleted.
    EndClip(dc, saved);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Looks up a picture by its resolved path, lowercased so that spellings differing in case share
// one entry, and loads it on first use. The base URL litehtml passes is ignored; m_baseFolder is
// used instead.
const HtmlContainer::Picture* HtmlContainer::FindPicture(const litehtml::tchar_t* src, const litehtml::tchar_t*) {
    std::wstring path = ResolveLocalAddress(src ? src : "", m_baseFolder);
    if (path.empty()) return nullptr;
    std::wstring key = ToLower(path);
    auto it = m_pictures.find(key);
    if (it == m_pictures.end()) {
        Picture picture;
        picture.bitmap = SHLoadImageFile(path.c_str());
        if (picture.bitmap) {
            BITMAP bm{};
            GetObjectW(picture.bitmap, sizeof(bm), &bm);
            picture.width = bm.bmWidth;
            // The height is taken as positive even if the bitmap reports a negative one.
            picture.height = std::abs(bm.bmHeight);
        }
        // A failed load is stored as well, so a missing file is not tried again until ClearImages.
        it = m_pictures.emplace(key, picture).first;
    }
    return it->second.bitmap ? &it->second : nullptr;
}

// Tells whether turning shrinking on would resize any loaded picture, using the same room
// get_image_size allows. With a width of 16 or less, nothing ever shrinks.
bool HtmlContainer::ShrinkChangesAPicture() const {
    const int room = m_width - 16; // as get_image_size shrinks them
    if (room <= 0) return false;
    for (const auto& [path, picture] : m_pictures)
        if (picture.bitmap && picture.width > room) return true;
    return false;
}

// Only warms the cache; the size and the drawing come from the same entry later.
void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    FindPicture(src, baseurl);
}

// Reports a missing or unreadable picture as 0 by 0.
void HtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                   litehtml::size& sz) {
    const Picture* picture = FindPicture(src, baseurl);
    if (!picture) {
        sz.width = sz.height = 0;
        return;
    }
    sz.width = picture->width;
    sz.height = picture->height;
    int room = m_width - 16; // the body's margins
    // A picture wider than the room is scaled down with its proportions kept. With m_width 240 the
    // room is 224, so a 448 by 300 picture becomes 224 by 150. The product is done in 64 bits so
    // that large pictures do not overflow.
    if (m_shrink && room > 0 && sz.width > room) {
        sz.height = static_cast<int>(static_cast<long long>(sz.height) * room / sz.width);
        sz.width = room;
    }
}

// Fills the clip box with the colour, if it has any, and then lays the picture over it, tiled as
// the repeat mode asks. Alpha only decides whether the colour is drawn at all; it is not blended.
void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    HDC dc = reinterpret_cast<HDC>(hdc);
    int saved = BeginClip(dc);
    const litehtml::position& clip = bg.clip_box;
    // This clip is added inside the saved state, so it goes when EndClip restores it.
    IntersectClipRect(dc, clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
    if (bg.image.empty()) {
        if (bg.color.alpha > 0) {
            HBRUSH brush = CreateSolidBrush(ToColour(bg.color));
            RECT r{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        EndClip(dc, saved);
        return;
    }
    if (bg.color.alpha > 0) {
        HBRUSH brush = CreateSolidBrush(ToColour(bg.color));
        RECT r{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    const Picture* picture = FindPicture(bg.image.c_str(), bg.baseurl.c_str());
    int w = bg.image_size.width, h = bg.image_size.height;
    if (picture && w > 0 && h > 0) {
        HDC src = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(src, picture->bitmap);
        bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        int x0 = bg.position_x, y0 = bg.position_y;
        // A repeating picture is moved back by whole tiles until it starts at or before the clip's
        // edge. With position 50, a width of 30 and a clip at 0, it starts at -10, so tiles cover
        // the area from its first pixel.
        if (repeatX) while (x0 > clip.x) x0 -= w;
        if (repeatY) while (y0 > clip.y) y0 -= h;
        int tiles = 0;
        // The tile count is capped at 10000, which bounds the work for a tiny picture over a large
        // area.
        for (int y = y0; y < clip.y + clip.height && tiles < 10000; y += h) {
            for (int x = x0; x < clip.x + clip.width && tiles < 10000; x += w) {
                // StretchBlt scales the whole bitmap to the size litehtml gave for the background
                // picture.
                StretchBlt(dc, x, y, w, h, src, 0, 0, picture->width, picture->height, SRCCOPY);
                ++tiles;
                // Without repeat along an axis, a single tile is drawn on that axis.
                if (!repeatX) break;
            }
            if (!repeatY) break;
        }
        SelectObject(src, old);
        DeleteDC(src);
    }
    EndClip(dc, saved);
}

// Every visible side is drawn as a solid filled band whatever its style; only none, hidden and a
// zero width draw nothing. Top and bottom span the full width and are drawn first, so the left and
// right sides cover the corners.
void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& pos, bool) {
    HDC dc = reinterpret_cast<HDC>(hdc);
    int saved = BeginClip(dc);
    auto side = [&](const litehtml::border& b, RECT r) {
        if (b.width <= 0 || b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden) return;
        HBRUSH brush = CreateSolidBrush(ToColour(b.color));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    };
    int l = pos.x, t = pos.y, r = pos.x + pos.width, btm = pos.y + pos.height;
    side(borders.top, RECT{l, t, r, t + borders.top.width});
    side(borders.bottom, RECT{l, btm - borders.bottom.width, r, btm});
    side(borders.left, RECT{l, t, l + borders.left.width, btm});
    side(borders.right, RECT{r - borders.right.width, t, r, btm});
    EndClip(dc, saved);
}

void HtmlContainer::set_caption(const litehtml::tchar_t* caption) { m_caption = FromUtf8(caption ? caption : ""); }

void HtmlContainer::set_base_url(const litehtml::tchar_t* base_url) {
    // <base href>: only a local folder can stand as the base.
    std::wstring path = ResolveLocalAddress(base_url ? base_url : "", m_baseFolder);
    // The resolved path is taken whole as the folder. A root base resolves to "\", which becomes
    // the empty string, the same root marker that FolderOf uses.
    if (!path.empty()) m_baseFolder = path.back() == L'\\' ? path.substr(0, path.size() - 1) : path;
}

void HtmlContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

// The raw address is recorded, not resolved; TakeClickedLink hands it on.
void HtmlContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    m_clicked = url ? url : "";
    m_hasClick = true;
}

void HtmlContainer::set_cursor(const litehtml::tchar_t*) {}

// Capitalizing raises only the first character of the text it is given. Any other transform leaves
// the text unconverted.
void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    std::wstring wide = FromUtf8(text);
    switch (tt) {
    case litehtml::text_transform_uppercase: wide = ToUpper(wide); break;
    case litehtml::text_transform_lowercase: wide = ToLower(wide); break;
    case litehtml::text_transform_capitalize:
        if (!wide.empty()) wide[0] = ToUpperChar(wide[0]);
        break;
    default: return;
    }
    text = ToUtf8(wide);
}

void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring&) {
    // The text is cleared first, so a refused address or an unreadable file imports an empty
    // sheet.
    text.clear();
    std::wstring path = ResolveLocalAddress(url, m_baseFolder);
    if (path.empty()) return;
    std::string css;
    // Sheets over 1 MiB are not read.
    if (ReadLocalText(path, 1u << 20, css)) text = css;
}

// Keeps a stack of clips whose top is always the intersection of all the active ones, which is
// what BeginClip applies. An axis litehtml marks invalid is left practically open, at plus or
// minus 2 to the 28th. Corner radii are ignored.
void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                             bool valid_y) {
    constexpr int kFar = 1 << 28;
    RECT r{valid_x ? pos.x : -kFar, valid_y ? pos.y : -kFar, valid_x ? pos.x + pos.width : kFar,
           valid_y ? pos.y + pos.height : kFar};
    // When the new rectangle and the current clip do not meet, IntersectRect leaves an empty
    // rectangle, so nothing inside draws.
    if (!m_clips.empty()) IntersectRect(&r, &r, &m_clips.back());
    m_clips.push_back(r);
}

void HtmlContainer::del_clip() {
    // An extra pop on an empty stack is ignored.
    if (!m_clips.empty()) m_clips.pop_back();
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
    client.x = 0;
    client.y = 0;
    client.width = m_width;
    client.height = m_height;
}

std::shared_ptr<litehtml::element> HtmlContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                                 const std::shared_ptr<litehtml::document>&) {
    // Returning no element means the container supplies no elements of its own for any tag.
    return nullptr;
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = m_width;
    media.height = m_height;
    media.device_width = GetSystemMetrics(SM_CXSCREEN);
    media.device_height = GetSystemMetrics(SM_CYSCREEN);
    // Reports fixed colour and resolution values; only the sizes come from the view and the
    // screen.
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture = "";
}

} // namespace device::ui::html

// [SECTION] Nesting limit ----------------------------------------------------------------------

namespace device::ui::html {
namespace {

// Compares exactly and with case; the callers pass names already lowercased by LimitNesting.
bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Elements that never hold content.
bool IsVoid(const std::string& name) {
    return OneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                        "source", "track", "wbr", "basefont", "frame", "isindex", "keygen"});
}

// Elements whose end tag may be left out: a new one closes the open one of its group, unless a
// list, table or block boundary stands between them.
int ImpliedGroup(const std::string& name) {
    // Zero means that the element's end tag is never implied.
    if (name == "li") return 1;
    if (name == "p") return 2;
    if (name == "td" || name == "th") return 3;
    if (name == "tr") return 4;
    if (name == "dt" || name == "dd") return 5;
    if (name == "option") return 6;
    return 0;
}

// The search for an open element of the same group stops at these. Because td and th are here, a p
// inside a cell never closes a p outside it.
bool IsBoundary(const std::string& name) {
    return OneOf(name, {"ul", "ol", "dl", "table", "select", "div", "blockquote", "body", "html", "td", "th"});
}

} // namespace

// Limits how deeply elements nest by leaving out start tags that would open beyond maxDepth,
// together with the same number of later end tags of that name. The text, comments and other tags
// are copied unchanged. With maxDepth 2, "<div><div><div>x</div></div></div>" gives
// "<div><div>x</div></div>": the third start tag is counted in dropped, the first "</div>" is used
// up by that count, and the other two close the open ones.
std::string LimitNesting(const std::string& html, size_t maxDepth) {
    std::string out;
    out.reserve(html.size());
    std::vector<std::string> open;
    // The count per name says how many later end tags of that name are swallowed.
    std::map<std::string, size_t> dropped; // start tags left out, by name, whose end tags go too
    size_t i = 0;
    const size_t n = html.size();
    // Reads a tag name of letters, digits, '-' and ':' in lower case, and sets end to just after
    // it.
    auto lowerName = [&](size_t from, size_t& end) {
        std::string name;
        end = from;
        while (end < n && (std::isalnum(static_cast<unsigned char>(html[end])) || html[end] == '-' || html[end] == ':')) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[end])));
            ++end;
        }
        return name;
    };
    while (i < n) {
        size_t lt = html.find('<', i);
        if (lt == std::string::npos) {
            out.append(html, i, std::string::npos);
            break;
        }
        out.append(html, i, lt - i);
        i = lt;
        if (html.compare(i, 4, "<!--") == 0) {
            size_t close = html.find("-->", i + 4);
            // A comment is copied whole; one that is never closed runs to the end of the text.
            size_t stop = close == std::string::npos ? n : close + 3;
            out.append(html, i, stop - i);
            i = stop;
            continue;
        }
        bool closing = i + 1 < n && html[i + 1] == '/';
        size_t nameEnd;
        std::string name = lowerName(i + (closing ? 2 : 1), nameEnd);
        // The end of the tag, skipping quoted attribute values.
        size_t j = nameEnd;
        char quote = 0;
        // Quotes are followed so that a '>' inside an attribute value does not end the tag; a tag
        // never closed runs to the end.
        while (j < n && (quote || html[j] != '>')) {
            if (quote) {
                if (html[j] == quote) quote = 0;
            } else if (html[j] == '"' || html[j] == '\'') {
                quote = html[j];
            }
            ++j;
        }
        size_t tagEnd = j < n ? j + 1 : n;
        if (name.empty()) { // "<" that starts no tag, "<!DOCTYPE", "<?"
            out.append(html, i, tagEnd - i);
            i = tagEnd;
            continue;
        }
        // A start tag ending in "/>" opens nothing and never counts toward the depth.
        bool selfClosing = tagEnd >= 2 && html[tagEnd - 2] == '/' && !closing;
        if (closing) {
            auto d = dropped.find(name);
            if (d != dropped.end() && d->second > 0) {
                --d->second;
            } else {
                auto it = std::find(open.rbegin(), open.rend(), name);
                // An end tag closes the nearest open element of its name and everything opened
                // after it. An end tag that matches nothing is still copied, but the stack stays
                // as it is.
                if (it != open.rend()) open.erase(std::prev(it.base()), open.end());
                out.append(html, i, tagEnd - i);
            }
            i = tagEnd;
            continue;
        }
        // A new element of a group whose end tag may be left out closes the open one of its group
        // first. With "<ul><li>a<li>b", the second li finds the first one above ul and removes it,
        // so unclosed items do not pile up depth. The group test comes before the boundary test,
        // so a td still closes the td beside it.
        if (int group = ImpliedGroup(name)) {
            for (size_t k = open.size(); k-- > 0;) {
                if (ImpliedGroup(open[k]) == group) {
                    open.erase(open.begin() + static_cast<long>(k), open.end());
                    break;
                }
                if (IsBoundary(open[k])) break;
            }
        }
        // Raw-text elements are copied untouched up to their end tag even when their start tag was
        // dropped, so a '<' in a script is never taken for a tag.
        bool rawText = OneOf(name, {"script", "style", "textarea", "title", "xmp"});
        if (IsVoid(name) || selfClosing) {
            out.append(html, i, tagEnd - i);
        } else if (open.size() >= maxDepth) {
            ++dropped[name];
        } else {
            open.push_back(name);
            out.append(html, i, tagEnd - i);
        }
        i = tagEnd;
        if (rawText) { // copied as it stands up to its end tag
            std::string endTag = "</" + name;
            size_t stop = i;
            while (stop < n) {
                stop = html.find("</", stop);
                if (stop == std::string::npos) {
                    stop = n;
                    break;
                }
                size_t e;
                // The end tag must name the element exactly, in any case: "</SCRIPT" ends a
                // script, but "</scripts" does not.
                if (lowerName(stop + 2, e) == name) break;
                // Steps past a "</" of another name and keeps searching.
                stop += 2;
            }
            out.append(html, i, stop - i);
            i = stop;
        }
    }
    return out;
}

} // namespace device::ui::html

// Words and spaces become the page's text elements. A single space between two words of one text
// goes with the word before it ("trip " + "news"): a news page then has half as many elements to
// style, lay out, paint and free, which is most of the cost of showing it. Runs of spaces, line
// breaks and a space at either end of the text stay elements of their own, so that spaces still
// collapse across tags, lines still break at them and pre-formatted text keeps its layout. Each
// CJK ideograph is a word by itself, as lines may break between any two of them.
void device::ui::html::HtmlContainer::split_text(const char* text,
                                                 const std::function<void(const litehtml::tchar_t*)>& on_word,
                                                 const std::function<void(const litehtml::tchar_t*)>& on_space) {
    // Only these five ASCII characters split text; every other byte, including non-breaking
    // spaces, belongs to a word.
    auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    // Length of the CJK ideograph (U+4E00 to U+9FCC, three bytes in UTF-8) at p, or 0.
    auto ideograph = [](const unsigned char* p) -> size_t {
        // Lead bytes 0xE4 to 0xE9 cover U+4000 to U+9FFF, which the range test then narrows. A
        // continuation test fails on a terminating zero, so the test never reads past the end of
        // the text.
        if (p[0] < 0xE4 || p[0] > 0xE9 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
        // The bytes E4 B8 80 decode to (4 << 12) | (0x38 << 6) | 0, which is 0x4E00, the first
        // ideograph.
        unsigned code = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        return code >= 0x4E00 && code <= 0x9FCC ? 3 : 0;
    };
    std::string piece;
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        if (isSpace(*p)) {
            // Each space character is an element of its own, so "a  b" gives "a", " ", " " and
            // "b".
            piece.assign(1, static_cast<char>(*p++));
            on_space(piece.c_str());
            continue;
        }
        const unsigned char* start = p;
        if (size_t n = ideograph(p)) {
            p += n;
        } else {
            while (*p && !isSpace(*p) && !ideograph(p)) ++p;
        }
        piece.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
        // Only a single ' ' followed by a character that is not a space joins the word: "trip
        // news" gives "trip " and "news", while a tab, a run of spaces or a trailing space stays
        // separate. An ideograph takes a following space the same way.
        if (p[0] == ' ' && p[1] && !isSpace(p[1])) piece += static_cast<char>(*p++);
        on_word(piece.c_str());
    }
}
