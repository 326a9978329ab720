// The World Clocks page geometry: where each clock's texts, faces, lists and tap areas stand on each screen shape.
#include "clocks/ClockLayout.h"

#include <algorithm>

#include "core/CommonHelpers.h"
#include "platform/ui/WinUser.h"

namespace {

RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

} // namespace

// A is the usable height: the work height minus the menu height and 26. The checks run in order:
// for example, a work height of 400 with a 26-pixel menu gives A = 348, and then H > 350 takes 80
// more for 268. Otherwise, a landscape screen wider than 350 loses 80 of its width, and only a
// 320-by-320 screen loses 80 of A.
ClockGeometry ClockGeometry::Compute(int workWidth, int workHeight, int menuHeight, int screenHeight,
                                     bool squareNot320) {
    ClockGeometry g;
    g.W = workWidth;
    g.H = workHeight;
    g.M = menuHeight;
    g.A = g.H - g.M - 26;
    if (g.H > 350)
        g.A -= 80;
    else if (g.W > g.H && g.W > 350)
        g.W -= 80;
    else if (g.W == 320 && screenHeight == 320)
        g.A -= 80;
    // The shape is judged after the width may have lost 80, so 400 by 300 becomes 320 by 300 and
    // still counts as wide; any shape that is not portrait is square or landscape according to
    // squareNot320 alone.
    if (g.W < g.H)
        g.shape = ClockScreenShape::Portrait;
    else if (squareNot320)
        g.shape = ClockScreenShape::Square;
    else
        g.shape = ClockScreenShape::Landscape;
    return g;
}

ClockGeometry ClockGeometry::Current() {
    RECT area{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // Reads the live work area and metrics on each call, so a turned screen gives new geometry the
    // next time this is called.
    return Compute(area.right - area.left, area.bottom - area.top, ::GetSystemMetrics(SM_CYMENU),
                   ::GetSystemMetrics(SM_CYSCREEN), IsSquareScreenNot320());
}

int ClockGeometry::CityDateRight(int clock) const {
    // In landscape, the date stops where the sun icon starts; in the other shapes it stops 5
    // pixels before its half's right edge (Wh for clocks 1 and 3, W for the home clock and clocks
    // 2 and 4).
    if (shape == ClockScreenShape::Landscape) return SunIconArea(clock).left;
    return ((clock == 1 || clock == 3) ? Wh() : W) - 5;
}

int ClockGeometry::HomeNameTop() const {
    if (shape == ClockScreenShape::Square) return R() - 16;
    return R() - 20;
}

// Clock 0 is the home list; clocks 1 and 2 stand on the R2 band and 3 and 4 on the A band. Every
// list is 20 tall and starts 21 above its band, so it ends one pixel above it (for example, top
// R2-21 and bottom R2-1). Any clock number other than 0 to 3 takes clock 4's place.
RECT ClockGeometry::ComboRect(int clock) const {
    const int r = R(), wh = Wh(), w20 = W / 20, r2 = R2();
    int x = 0, y = 0, w = 0;
    switch (shape) {
    case ClockScreenShape::Portrait:
        switch (clock) {
        case 0: x = w20 + r - 2; y = HomeNameTop() - 2; w = W - w20 - r; break;
        case 1: x = 2; y = r2 - 21; w = wh - 3; break;
        case 2: x = wh + 2; y = r2 - 21; w = wh - 4; break;
        case 3: x = 2; y = A - 21; w = wh - 3; break;
        default: x = wh + 2; y = A - 21; w = wh - 4; break;
        }
        break;
    case ClockScreenShape::Landscape:
        switch (clock) {
        case 0: x = w20 + r - 2; y = HomeNameTop() - 2; w = W - w20 - r; break;
        case 1: x = r; y = r2 - 21; w = wh - r - 3; break;
        case 2: x = wh + r; y = r2 - 21; w = wh - r - 3; break;
        case 3: x = r + 2; y = A - 21; w = wh - r - 3; break;
        default: x = wh + r; y = A - 21; w = wh - r - 4; break;
        }
        break;
    case ClockScreenShape::Square:
        switch (clock) {
        case 0: x = w20 + r - 2; y = HomeNameTop() - 2; w = W - w20 - r; break;
        case 1: x = r - 10; y = r2 - 21; w = wh - r + 7; break;
        case 2: x = wh + r - 10; y = r2 - 21; w = wh - r + 7; break;
        case 3: x = r - 8; y = A - 21; w = wh - r + 7; break;
        default: x = wh + r - 10; y = A - 21; w = wh - r + 6; break;
        }
        break;
    }
    return Rect(x, y, x + w, y + 20);
}

POINT ClockGeometry::TimePos(int clock) const {
    if (clock == 0) return POINT{X0(), 5};
    const int r = R();
    // Clocks 2 and 4 sit in the right half, starting at Wh; clocks up to 2 use the first band at
    // R, and the rest use the second band at 2R.
    const int x = (clock == 2 || clock == 4) ? Wh() : 0;
    const int band = (clock <= 2) ? r : 2 * r;
    switch (shape) {
    case ClockScreenShape::Portrait: return POINT{x + r - 25, band + 10};
    case ClockScreenShape::Landscape: return POINT{x + r + 6, band + 5};
    default: return POINT{x + r - 4, band + 5};
    }
}

POINT ClockGeometry::DatePos(int clock) const {
    if (clock == 0) {
        if (shape == ClockScreenShape::Square) return POINT{X0() + 2, 27};
        if (HomeDateBesideTime()) return POINT{X0() + 105, 10};
        return POINT{X0(), 30};
    }
    const int r = R();
    const int x = (clock == 2 || clock == 4) ? Wh() : 0;
    const int band = (clock <= 2) ? r : 2 * r;
    switch (shape) {
    // Portrait: 25 under the band's top, so that the date ends above the icons.
    case ClockScreenShape::Portrait: return POINT{x + r - 25, band + 25};
    case ClockScreenShape::Landscape: return POINT{x + r + 6, band + 20};
    default: return POINT{x + r - 4, band + 21};
    }
}

RECT ClockGeometry::FaceRect(int clock) const {
    const int r = R(), wh = Wh(), w20 = W / 20;
    // Faces are 85% of R square, or 85% of R-25 for the smaller portrait city faces: with R = 100,
    // s is 85 and t is 63, so portrait clock 1 spans 2..65 across and 110..173 down.
    const int s = (r * 85) / 100;
    const int t = ((r - 25) * 85) / 100;
    if (shape == ClockScreenShape::Portrait) {
        switch (clock) {
        case 0: return Rect(w20 - 6, 14, w20 + s, s + 5);
        case 1: return Rect(2, r + 10, t + 2, t + r + 10);
        case 2: return Rect(wh + 10, r + 13, t + wh + 2, t + r + 10);
        case 3: return Rect(3, 2 * r + 15, t + 2, t + 2 * r + 10);
        default: return Rect(wh + 10, 2 * r + 15, t + wh + 2, t + 2 * r + 10);
        }
    }
    switch (clock) {
    case 0: return Rect(w20 - 6, 5, w20 + s, s + 5); // inside the home card, which ends at R - 2
    case 1: return Rect(2, r + 5, s + 2, s + r + 5);
    case 2: return Rect(wh + 2, r + 5, s + wh + 2, s + r + 5);
    case 3: return Rect(2, 2 * r + 5, s + 2, s + 2 * r + 5);
    default: return Rect(wh + 2, 2 * r + 5, s + wh + 2, s + 2 * r + 5);
    }
}

POINT ClockGeometry::FaceCentre(const RECT& face) {
    // Integer halving rounds down, so a face of odd size has its centre half a pixel up and to the
    // left.
    return POINT{face.left + (face.right - face.left) / 2, face.top + (face.bottom - face.top) / 2};
}

POINT ClockGeometry::CityNamePos(int clock) const {
    const int r = R();
    const int x = (clock == 2 || clock == 4) ? Wh() : 0;
    // The name stands 19 above its band, two pixels below the top of the list drawn in the same
    // place.
    const int y = (clock <= 2) ? R2() - 19 : A - 19;
    switch (shape) {
    case ClockScreenShape::Portrait: return POINT{x + 7, y};
    case ClockScreenShape::Landscape: return POINT{x + r + 5, y};
    default: return POINT{x + r - 5, y};
    }
}

int ClockGeometry::CityNameWidth() const {
    // A name ends 6 pixels inside its half of the page, before its card's frame (the skins' cards
    // stand about 4 pixels in): a long one ends in its ellipsis there, not under the frame or past
    // the screen's right edge.
    const int toCardEnd = Wh() - 6 - CityNamePos(1).x;
    // Outside portrait, the width is also capped at the half's width less R and 3, so the name
    // never runs under the face column.
    return shape == ClockScreenShape::Portrait ? toCardEnd : std::min(Wh() - R() - 3, toCardEnd);
}

RECT ClockGeometry::TimeCell(int clock) const {
    POINT p = TimePos(clock);
    // The home time cell is 150 wide and 20 tall at the top of the page; a city cell is 70 by 20
    // at its time position.
    if (clock == 0) return Rect(p.x, 5, p.x + 150, 25);
    return Rect(p.x, p.y, p.x + 70, p.y + 20);
}

RECT ClockGeometry::DateCell(int clock) const {
    if (clock == 0) {
        // The cell follows the place painting uses, so that every date drawn is refreshed.
        POINT d = DatePos(0);
        return Rect(d.x, d.y, d.x + 150, d.y + 20);
    }
    POINT p = TimePos(clock);
    // In portrait, the cell runs from the date's top (the band plus 25) down to the band plus 50,
    // leaving the time row out; in other shapes it covers both the time and the date below it.
    if (shape == ClockScreenShape::Portrait) return Rect(p.x, DatePos(clock).y, p.x + 70, p.y + 40);
    return Rect(p.x, p.y, p.x + 70, p.y + 40);
}

RECT ClockGeometry::TenSecondCell() const {
    const int x0 = X0();
    // On the square screen the cell starts 45 pixels left of X0; elsewhere it starts 65 pixels to
    // its right. It always ends at X0 + 96.
    if (shape == ClockScreenShape::Square) return Rect(x0 - 45, 5, x0 + 96, 25);
    return Rect(x0 + 65, 5, x0 + 96, 25);
}

POINT ClockGeometry::CityNameTapOrigin(int clock) const {
    const int r = R(), wh = Wh(), r2 = R2();
    // The square shape places its lists further left but keeps the landscape tap areas.
    const bool portrait = shape == ClockScreenShape::Portrait;
    switch (clock) {
    // Returning 0 for x leaves the caller to place the home list's tap area by the list's own
    // width.
    case 0: return POINT{0, HomeNameTop() - 2}; // x depends on the list's width
    case 1: return POINT{portrait ? 2 : r, r2 - 21};
    case 2: return POINT{portrait ? wh + 2 : wh + r, r2 - 21};
    case 3: return POINT{portrait ? 2 : r + 2, A - 21};
    default: return POINT{portrait ? wh + 2 : wh + r, A - 21};
    }
}

namespace {

// The bottom edge of a city clock's icons: the band its name stands on.
int IconBandBottom(const ClockGeometry& g, int clock) { return clock <= 2 ? g.R2() : g.A; }

// The right end of a city clock's half.
int HalfRight(const ClockGeometry& g, int clock) { return (clock == 1 || clock == 3) ? g.Wh() : g.W; }

} // namespace

RECT ClockGeometry::InfoButtonArea(int clock) const {
    if (clock == 0) {
        // The home info button is 17 pixels square and 5 pixels in from the right edge, its foot
        // 25 above R in portrait and 15 above it otherwise.
        const int bottom = shape == ClockScreenShape::Portrait ? R() - 25 : R() - 15;
        return Rect(W - 22, bottom - 17, W - 5, bottom);
    }
    const int right = HalfRight(*this, clock), bottom = IconBandBottom(*this, clock);
    // A city info button is 17 square, 5 in from its half's right edge, with its foot 25 above the
    // band; the sun icon shares those rows 20 pixels further left, leaving a 3-pixel gap between
    // them.
    return Rect(right - 22, bottom - 42, right - 5, bottom - 25);
}

RECT ClockGeometry::SunIconArea(int clock) const {
    if (clock == 0) {
        // The home sun icon is 21 tall, its foot 20 above the info button's; it ends 3 pixels
        // above the button's top (R-45 against R-42 in portrait).
        const int bottom = shape == ClockScreenShape::Portrait ? R() - 45 : R() - 35;
        return Rect(W - 22, bottom - 21, W - 5, bottom);
    }
    const int right = HalfRight(*this, clock), bottom = IconBandBottom(*this, clock);
    return Rect(right - 42, bottom - 42, right - 25, bottom - 25);
}

bool ClockGeometry::InsideOpen(const RECT& r, POINT p) {
    // Every edge is excluded, so a tap exactly on a border counts as outside, unlike PtInRect,
    // which counts the left and top edges as inside.
    return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}
