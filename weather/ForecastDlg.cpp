/*
 * Shows one city's five-day forecast from the weather store and refreshes it from the feed server.
 * OnInitDialog must run before anything else: it opens the store, makes the fonts and brushes,
 * reads the icon folder and the day-by-day choice from the registry, then loads the forecast and
 * builds the menu bar. LoadForecast places the record's stored days against the home clock's today
 * with PlaceForecastDays and fills five slot texts, converting them to Fahrenheit when m_celsius
 * is zero. CopySelectedDay copies one slot into the detail page's texts. OnUpdate stores a fresh
 * reply, reloads, and asks the enclosing tab control to refresh its Weather page.
 */
#include "weather/ForecastDlg.h"

#include "core/CommonHelpers.h"
#include "core/FeedQuery.h"
#include "core/HttpExchange.h"
#include "core/RegistryKey.h"
#include "core/TextFiles.h"
#include "core/WeatherReading.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandBar.h"
#include "platform/framework/WaitCursor.h"
#include "platform/system/SystemVersion.h"
#include "platform/framework/WinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Sip.h"
#include "resources/resource.h"
#include "shell/MainTabCtrl.h"
#include "weather/ForecastCalendar.h"
#include "weather/ForecastText.h"
#include "weather/WeatherPanel.h"
#include "weather/WeatherSync.h"

#include <algorithm>
#include <cwchar>

namespace {

// Registry path under HKEY_LOCAL_MACHINE where the icon folder is read and the day-by-day choice
// is read and written.
constexpr LPCWSTR kWeatherKey = L"Jorvana\\weather";
// Used when the registry holds no icon folder. Icon paths are this folder followed by a bitmap
// name and ".bmp", so the folder keeps its trailing backslash.
constexpr LPCWSTR kDefaultIconFolder = L"\\wiconset\\";
// COLORREF keeps blue in the high byte, so 0xEEDDCC is RGB(0xCC, 0xDD, 0xEE), the same colour as
// m_bandDark. The brushes made from this value and kRowLight paint the alternating rows in
// OnCtlColor.
constexpr COLORREF kRowDark = 0xEEDDCC;
constexpr COLORREF kRowLight = 0xEEEEEE;
constexpr COLORREF kButtonFace = 0xE4D3C2;
constexpr COLORREF kButtonText = 0x963232;
// A message after which the command states need not be refreshed.
constexpr UINT kNoIdleMessage = 0x3FC;

// Entry k of each ID table is slot k's control, and DoDataExchange binds it to index k of the
// matching member array. The tables must keep day 1 to day 5 order.
const UINT kDayIds[CForecastDlg::kSlots] = {IDC_FORECAST_DAY1, IDC_FORECAST_DAY2, IDC_FORECAST_DAY3,
                                            IDC_FORECAST_DAY4, IDC_FORECAST_DAY5};
const UINT kConditionIds[CForecastDlg::kSlots] = {IDC_FORECAST_CONDITION1, IDC_FORECAST_CONDITION2,
                                                  IDC_FORECAST_CONDITION3, IDC_FORECAST_CONDITION4,
                                                  IDC_FORECAST_CONDITION5};
const UINT kIconIds[CForecastDlg::kSlots] = {IDC_FORECAST_ICON1, IDC_FORECAST_ICON2, IDC_FORECAST_ICON3,
                                             IDC_FORECAST_ICON4, IDC_FORECAST_ICON5};
const UINT kTemperatureIds[CForecastDlg::kSlots] = {IDC_FORECAST_TEMPERATURE1, IDC_FORECAST_TEMPERATURE2,
                                                    IDC_FORECAST_TEMPERATURE3, IDC_FORECAST_TEMPERATURE4,
                                                    IDC_FORECAST_TEMPERATURE5};

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// A temperature text read as a whole number, as the conversion reads it.
int WholeNumber(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }

// wcstol skips leading spaces, stops at the first non-digit and gives 0 when there are no digits:
// "20" is read as 20, but "N/A" would be read as 0. Callers therefore keep placeholders away from
// this function.
CString FahrenheitText(const CString& celsius) {
    CString text;
    text.Format(L"%ld", weatherreading::WholeDegrees(CelsiusToFahrenheit(WholeNumber(celsius))));
    return text;
}

// The two texts that stand for a missing value. Neither is ever converted.
bool IsPlaceholder(const CString& text) { return text == L"-" || text == L"N/A"; }

// "<high>° : <low>°" with both numbers converted; "-" and "N/A" stay as they are.
CString ConvertTemperatureText(const CString& text) {
    // A text without a colon is not a high/low pair and comes back unchanged.
    int colon = text.Find(L':');
    if (colon < 0) return text;
    // "20° : 12°" splits at the colon into "20° " and " 12°". Trimming the spaces and degree signs
    // leaves "20" and "12" for the conversion.
    CString high = text.Left(colon);
    high.TrimRight();
    high.TrimRight(L"\u00B0");
    CString low = text.Mid(colon + 1);
    low.TrimLeft();
    low.TrimRight(L"\u00B0");
    CString result = IsPlaceholder(high) ? high + L"\u00B0 :" : FahrenheitText(high) + L"\u00B0 :";
    result += IsPlaceholder(low) ? L" " + low + L"\u00B0" : L" " + FahrenheitText(low) + L"\u00B0";
    return result;
}

CString ConvertFeelsLike(const CString& text) {
    if (IsPlaceholder(text)) return text;
    // A pair converts each number; a missing half ("65/-") stays as it is, never 32.
    const int slash = FeelsLikeSlash(text);
    // A negative slash position means a single value, which is converted whole.
    if (slash < 0) return FahrenheitText(text);
    const CString left = text.Left(slash), right = text.Mid(slash + 1);
    return (IsPlaceholder(left) ? left : FahrenheitText(left)) + L"/" +
           (IsPlaceholder(right) ? right : FahrenheitText(right));
}

} // namespace

// Copies the split fields, in order, into the first entries of the caller's array.
void SplitCaretFields(const CString& text, CString fields[60]) {
    const std::vector<CString> split = SplitForecastFields(text);
    std::copy(split.begin(), split.end(), fields);
}

// Both Show menu items share OnUpdateShowMenu, which tells them apart by their command ID.
BEGIN_MESSAGE_MAP(CForecastDlg, CDialog)
    ON_WM_CTLCOLOR()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_FORECAST_UPDATE, &CForecastDlg::OnUpdate)
    ON_WM_SETTINGCHANGE()
    ON_WM_VSCROLL()
    ON_WM_DESTROY()
    ON_COMMAND(ID_FORECAST_DAY_BY_DAY, &CForecastDlg::OnShowDayByDay)
    ON_COMMAND(ID_FORECAST_OVERVIEW, &CForecastDlg::OnShowOverview)
    ON_UPDATE_COMMAND_UI(ID_FORECAST_DAY_BY_DAY, &CForecastDlg::OnUpdateShowMenu)
    ON_UPDATE_COMMAND_UI(ID_FORECAST_OVERVIEW, &CForecastDlg::OnUpdateShowMenu)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

CForecastDlg::CForecastDlg(CWnd* pParent) : CDialog(IDD_FORECAST, pParent) {}

// The dialog owns the menu bar: it is created in OnInitDialog and is nullptr when creation failed,
// in which case this delete does nothing.
CForecastDlg::~CForecastDlg() { delete m_pMenuBar; }

BOOL CForecastDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }

// Binds each slot's four controls through the ID tables, plus the city line, the date line and the
// update button.
void CForecastDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < kSlots; ++k) {
        DDX_Control(pDX, kDayIds[k], m_dayNames[k]);
        DDX_Control(pDX, kConditionIds[k], m_conditions[k]);
        DDX_Control(pDX, kIconIds[k], m_icons[k]);
        DDX_Control(pDX, kTemperatureIds[k], m_temperatures[k]);
    }
    DDX_Control(pDX, IDC_FORECAST_CITY, m_cityLine);
    DDX_Control(pDX, IDC_FORECAST_DATE, m_dateLine);
    DDX_Control(pDX, IDC_FORECAST_UPDATE, m_updateButton);
}

// Basic gives the info text followed by ">"; otherwise "<" followed by the back text.
// OnLButtonDown flips between the two when the link is tapped.
void CForecastDlg::SetLinkText(bool basic) {
    m_linkBasic = basic;
    m_linkText = basic ? LoadText(IDS_FORECAST_INFOS) + L">" : L"<" + LoadText(IDS_FORECAST_BACK);
}

// m_workAreaWidth keeps the work area's width. m_workWidth shrinks to the client width once the
// window exists and its client is narrower but not empty. For example, a work area 240 wide with a
// client 236 wide gives m_workWidth 236 and m_workAreaWidth 240.
void CForecastDlg::ReadWorkArea() {
    RECT area{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    m_workWidth = area.right - area.left;
    m_workAreaWidth = m_workWidth;
    m_workHeight = area.bottom - area.top;
    // The view spans the work area; where its frame takes a few pixels, it draws up to the edge
    // of what it has.
    if (m_hWnd) {
        CRect client;
        GetClientRect(&client);
        if (client.Width() > 0 && client.Width() < m_workWidth) m_workWidth = client.Width();
    }
}

BOOL CForecastDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The store must be open before LoadForecast searches it at the end of this method.
    m_store.Open();

    // Sunday first: 33036 (Sun) ... 33041 (Fri), then 33035 (Sat).
    for (int i = 0; i < 6; ++i) m_weekdays[i] = LoadText(IDS_DAY_SUN + i);
    // Saturday is loaded on its own so that index 6 is Saturday and every index equals
    // SYSTEMTIME's wDayOfWeek.
    m_weekdays[6] = LoadText(IDS_DAY_SAT);
    SetLinkText(true);

    m_backgroundBrush.CreateSolidBrush(m_background);
    m_darkBrush.CreateSolidBrush(kRowDark);
    m_lightBrush.CreateSolidBrush(kRowLight);
    m_iconFolder = m_registry.ReadString(HKEY_LOCAL_MACHINE, kWeatherKey, L"icondir");
    // The status is that of the read just above, so the default folder is used only when the
    // icondir value was not found.
    if (m_registry.RegistryStatus != CRegistryKey::kFound) m_iconFolder = kDefaultIconFolder;

    ReadWorkArea();

    auto makeFont = [](CFont& font, int height, int weight) {
        font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    };
    makeFont(m_boldFont13, 13, FW_BOLD);
    makeFont(m_normalFont12, 12, FW_NORMAL);
    makeFont(m_normalFont13, 13, FW_NORMAL);

    // SetFont hands each control the font's handle. Re-pointing m_pControlFont afterwards leaves
    // earlier controls with their font, and the CFont members must outlive the controls, which
    // OnDestroy respects.
    m_pControlFont = &m_boldFont13;
    for (CStatic& day : m_dayNames) day.SetFont(m_pControlFont);
    m_cityLine.SetFont(m_pControlFont);
    m_pControlFont = &m_normalFont13;
    m_dateLine.SetFont(m_pControlFont);
    for (int k = 0; k < kSlots; ++k) {
        m_temperatures[k].SetFont(m_pControlFont);
        m_conditions[k].SetFont(m_pControlFont);
    }

    m_updateButton.SetIcon(IDI_FORECAST_UPDATE, 16, 16);
    m_updateButton.SetColor(CIconButton::BTNST_COLOR_BK_IN, kButtonFace);
    m_updateButton.SetColor(CIconButton::BTNST_COLOR_BK_OUT, kButtonFace);
    m_updateButton.SetColor(CIconButton::BTNST_COLOR_BK_FOCUS, kButtonFace);
    m_updateButton.SetColor(CIconButton::BTNST_COLOR_FG_OUT, kButtonText);
    m_updateButton.SetFlat(FALSE);
    m_pControlFont = &m_normalFont12;
    if (IsSquareScreenNot320()) m_updateButton.SetFont(m_pControlFont);
    m_dateLine.SetFont(m_pControlFont);

    const int today = ForecastToday().wDayOfWeek; // 0 = Sunday, the day the slots count from
    // Slot k is named after weekday (today + k) % 7. Friday (5), for example, gives Fri, Sat, Sun,
    // Mon, Tue, because (5 + 2) % 7 is 0.
    for (int k = 0; k < kSlots; ++k) m_dayNames[k].SetWindowText(m_weekdays[(today + k) % 7]);

    // These three fonts are not given to any control in this method.
    m_boldFont12.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    m_titleFont13.CreateFont(13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    m_markFont35.CreateFont(35, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");

    // Runs after m_iconFolder is read, because the icon paths are built from it.
    LoadForecast();
    m_cityLine.SetFocus();

    m_dayByDay = m_registry.ReadDword(HKEY_LOCAL_MACHINE, kWeatherKey, L"daybyday") != 0;
    m_selectedDay = 1;
    // Selecting day 1 first makes the detail texts come from slot 0, today.
    CopySelectedDay();

    m_pMenuBar = new CCeCommandBar;
    // When creation fails the bar is dropped, so every later use checks m_pMenuBar for null.
    if (m_pMenuBar->Create(this))
        m_pMenuBar->InsertMenuBar(IDR_MENU_FORECAST);
    else {
        delete m_pMenuBar;
        m_pMenuBar = nullptr;
    }
    Layout();
    // FALSE because focus was already put on the city line.
    return FALSE;
}

void CForecastDlg::LoadForecast() {
    DWORD index = 0;
    // When the name is not found, index stays 0 and the date and forecast stay empty, and current
    // below is false whatever the placement says.
    const bool found = m_store.FindByName(m_cityName) != FALSE;
    if (found) index = m_store.GetCurrentIndex();
    m_updateDate = found ? m_store.GetUpdateDate(index) : CString();
    const CString forecast = found ? m_store.GetForecast(index) : CString();

    // Each stored day on its own date, as the Weather page places them. A record without a day
    // in the five slots (all past, or all after them) leaves the slots as they are.
    const ForecastDays placed = PlaceForecastDays(m_updateDate, forecast);
    const bool current = found && placed.ShowsAny(kSlots);
    if (current) {
        m_todayIndex = static_cast<int>(placed.todayIndex);
        // The days left after today's stored day up to day 4: todayIndex 1 gives 3, and todayIndex
        // -1 gives 5.
        m_daysLeft = 4 - m_todayIndex;
        const std::vector<CString> fields = SplitForecastFields(forecast);
        // A measured value without data reads as "N/A" does.
        auto field = [&fields](int day, int f) { return ShownForecastField(ForecastField(fields, day, f), f); };
        // The date line's time is today's stored day's, or the first day's while the forecast
        // has not begun.
        m_todayTime = field(std::max(placed.DayAt(0), 0), kDayTimeText);
        // Every slot is cleared before refilling, so a slot that now has no day keeps no text from
        // an earlier load. m_todayTime is not cleared when the record shows nothing, so the date
        // line then keeps the previous time.
        m_pressure.Empty();
        m_visibility.Empty();
        for (int k = 0; k < kSlots; ++k) {
            for (CString* text : {&m_temperature[k], &m_dateTime[k], &m_condition[k], &m_feelsLike[k],
                                  &m_windDirection[k], &m_windSpeed[k], &m_humidity[k], &m_precipitation[k],
                                  &m_iconPath[k]})
                text->Empty();
            // With todayIndex 2, slots 0 to 2 get stored days 2 to 4, and slots 3 and 4 get -1 as
            // days after the last. With todayIndex -1, slot 0 gets -1 and counts as before the
            // first day, while slot 1 gets day 0.
            const int d = placed.DayAt(k);
            if (d < 0) {
                // A day before the forecast's first says that it has no data; one after its last
                // (or past the end of a short one) stays empty.
                if (placed.BeforeFirstDay(k)) {
                    m_temperature[k] = forecastdays::kNoDayText;
                    m_iconPath[k] = (m_iconFolder + L"na.bmp").Left(255);
                }
                continue;
            }
            m_temperature[k] = field(d, kDayHigh) + L"\u00B0 : " + field(d, kDayLow) + L"\u00B0";
            m_dateTime[k] = field(d, kDayDateText) + L", " + field(d, kDayTimeText);
            m_condition[k] = field(d, kDayConditionText);
            m_feelsLike[k] = field(d, kDayFeelsLike);
            m_windDirection[k] = field(d, kDayWindDirection);
            m_windSpeed[k] = field(d, kDayWindSpeed);
            // The record's first day gives pressure and visibility, in whichever slot it falls.
            if (d == 0) {
                m_pressure = field(0, kDayPressureOrHumidity);
                m_visibility = field(0, kDayVisibilityOrPrecipitation);
            } else {
                m_humidity[k] = field(d, kDayPressureOrHumidity);
                m_precipitation[k] = field(d, kDayVisibilityOrPrecipitation);
            }
            const CString code = field(d, kDayConditionCode);
            CString path = m_iconFolder;
            // Placeholder codes use na.bmp. Any other code is mapped to a bitmap name by
            // LookupImageMapping.
            if (code == L"N/A" || code == L"-")
                path += L"na.bmp";
            else
                path += LookupImageMapping(code) + L".bmp";
            m_iconPath[k] = path.Left(255);
        }
    }

    // A city missing from the store shows only the name that was asked for.
    m_cityText = found ? m_store.GetName(index) + L", " + m_store.GetCountry(index) : m_cityName;
    SetTextFitted(m_cityLine, m_cityText);
    m_dateLine.SetWindowText(L"\n" + m_updateDate + L", " + m_todayTime + L" GMT");

    // Only texts just loaded are in Celsius: a record without a day to show leaves the slots as
    // they were shown, already converted.
    if (!m_celsius && current) {
        // Empty slots are skipped, so slots after the forecast's last day stay empty instead of
        // turning into converted text.
        for (int k = 0; k < kSlots; ++k) {
            if (!m_temperature[k].IsEmpty()) m_temperature[k] = ConvertTemperatureText(m_temperature[k]);
            if (!m_feelsLike[k].IsEmpty()) m_feelsLike[k] = ConvertFeelsLike(m_feelsLike[k]);
        }
    }
}

void CForecastDlg::CopySelectedDay() {
    // m_selectedDay must stay within 1 to 5 to index the slot arrays; OnLButtonDown wraps it
    // within that range.
    const int k = m_selectedDay - 1;
    m_selIconPath = m_iconPath[k];
    m_selDateTime = m_dateTime[k];
    const CString& temperature = m_temperature[k];
    const int colon = temperature.Find(L':');
    if (colon >= 0) {
        // Cuts the text by position around " : ". In "20° : 12°" the colon sits at 4, so Left(3)
        // gives "20°" and Mid(6) gives "12°". A text without a colon, such as an empty slot,
        // leaves both halves empty.
        m_selHigh = temperature.Left(colon > 0 ? colon - 1 : 0);
        m_selLow = temperature.Mid(colon + 2);
    } else {
        m_selHigh.Empty();
        m_selLow.Empty();
    }
    m_selCondition = m_condition[k];
    m_selFeelsLike = m_feelsLike[k];
    m_selWindDirection = m_windDirection[k];
    m_selWindSpeed = m_windSpeed[k];
    // IsFirstDaySlot reads m_todayIndex, which LoadForecast sets only from a record that showed a
    // day.
    if (IsFirstDaySlot(k)) {
        m_selHumidityOrPressure = m_pressure;
        m_selPrecipitationOrVisibility = m_visibility;
    } else {
        m_selHumidityOrPressure = m_humidity[k];
        m_selPrecipitationOrVisibility = m_precipitation[k];
    }
}

HBRUSH CForecastDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH result = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    // Rows 2 and 4, the city line and the date line get the dark brush, and rows 1, 3 and 5 the
    // light one. The transparent mode lets the brush show behind their text. The update button
    // keeps the default colours, and any other control, the icons included, gets the background
    // brush.
    switch (id) {
    case IDC_FORECAST_DAY2:
    case IDC_FORECAST_TEMPERATURE2:
    case IDC_FORECAST_CONDITION2:
    case IDC_FORECAST_DAY4:
    case IDC_FORECAST_TEMPERATURE4:
    case IDC_FORECAST_CONDITION4:
    case IDC_FORECAST_CITY:
    case IDC_FORECAST_DATE:
        pDC->SetBkMode(TRANSPARENT);
        return m_darkBrush;
    case IDC_FORECAST_DAY1:
    case IDC_FORECAST_TEMPERATURE1:
    case IDC_FORECAST_CONDITION1:
    case IDC_FORECAST_DAY3:
    case IDC_FORECAST_TEMPERATURE3:
    case IDC_FORECAST_CONDITION3:
    case IDC_FORECAST_DAY5:
    case IDC_FORECAST_TEMPERATURE5:
    case IDC_FORECAST_CONDITION5:
        pDC->SetBkMode(TRANSPARENT);
        return m_lightBrush;
    case IDC_FORECAST_UPDATE:
        return result;
    default:
        return m_backgroundBrush;
    }
}

void CForecastDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Layout is redone for every size change, including the first one.
    Layout();
}

void CForecastDlg::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    // The default handling sizes the view to the turned screen's work area first: without it the
    // view kept its old width and the page behind showed beside it.
    CDialog::OnSettingChange(uFlags, lpszSection);
    Layout();
    // Repaints the whole view after the new layout.
    Invalidate(TRUE);
}

bool CForecastDlg::UpdateScrollRange(int contentBottom) {
    // What lies below the visible desktop (the input panel's top while it is up) is brought up
    // by the bar.
    CRect client;
    GetClientRect(&client);
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    // With the input panel up, the visible height is limited to the distance from the client's top
    // on screen down to the bottom of the visible desktop.
    int visible = client.Height();
    SIPINFO info{};
    info.cbSize = sizeof(info);
    if (::SipGetInfo(&info) && (info.fdwFlags & SIPF_ON))
        visible = std::min<int>(visible, info.rcVisibleDesktop.bottom - origin.y);
    // Content 300 pixels tall in a 200-pixel view gives range 100. That makes page 25, nMax 124
    // and nPage 25, and the highest position the bar reaches, nMax - nPage + 1, is 100, the range
    // itself.
    const int range = std::max(0, contentBottom - std::max(visible, 0));
    // Nothing changed, so the bar is left alone and the caller does not lay the controls out
    // again.
    if (range == m_scrollRange && m_scrollPos <= range) return false;
    const int before = m_scrollPos;
    m_scrollRange = range;
    // A shrunken range pulls the position back inside it.
    m_scrollPos = std::min(m_scrollPos, range);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // A short thumb: the bar runs under the raised panel, and its track above the panel must
    // keep room to tap below the thumb.
    const int page = std::max(1, range / 4);
    si.nMax = range > 0 ? range + page - 1 : 0;
    si.nPage = range > 0 ? static_cast<UINT>(page) : 0;
    si.nPos = m_scrollPos;
    SetScrollInfo(SB_VERT, &si, TRUE);
    ::ShowScrollBar(m_hWnd, SB_VERT, range > 0);
    return m_scrollPos != before;
}

void CForecastDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
    if (m_scrollRange <= 0) return;
    // A line moves 10 pixels and a page moves half the range, but never less than 10. A range of
    // 100, for example, gives a page of 50.
    const int page = std::max(10, m_scrollRange / 2);
    int pos = m_scrollPos;
    switch (nSBCode) {
    case SB_LINEUP: pos -= 10; break;
    case SB_LINEDOWN: pos += 10; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = static_cast<int>(nPos); break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = m_scrollRange; break;
    default: return;
    }
    pos = std::clamp(pos, 0, m_scrollRange);
    if (pos == m_scrollPos) return;
    m_scrollPos = pos;
    SetScrollPos(SB_VERT, m_scrollPos, TRUE);
    // Layout shifts the controls by the new m_scrollPos before the repaint.
    Layout();
    Invalidate(TRUE);
}

void CForecastDlg::OnDestroy() {
    CDialog::OnDestroy();
    // Cleared so that nothing points at the fonts deleted below. The GDI objects are freed only
    // after the base class has destroyed the window.
    m_pControlFont = nullptr;
    m_boldFont13.DeleteObject();
    m_normalFont12.DeleteObject();
    m_normalFont13.DeleteObject();
    m_boldFont12.DeleteObject();
    m_titleFont13.DeleteObject();
    m_markFont35.DeleteObject();
    m_backgroundBrush.DeleteObject();
    m_darkBrush.DeleteObject();
    m_lightBrush.DeleteObject();
}

BOOL CForecastDlg::PreTranslateMessage(MSG* pMsg) {
    MSG next{};
    // PM_NOREMOVE looks at the queue without taking anything from it. An empty queue with an
    // update pending refreshes the menu bar's command states once, much as idle processing would.
    if (!::PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE) && m_commandUiPending) {
        if (m_pMenuBar) m_pMenuBar->OnUpdateCmdUI(this, TRUE);
        m_commandUiPending = false;
    } else if (pMsg && pMsg->message != kNoIdleMessage) {
        CWinApp* app = AfxGetApp();
        // Without an application object, every message except kNoIdleMessage marks an update as
        // pending.
        if (!app || app->IsIdleMessage(pMsg)) m_commandUiPending = true;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CForecastDlg::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    const int pitch = RowPitch();
    // Hit tests work in view coordinates, while the areas invalidated below subtract the scroll
    // again to get back to client coordinates.
    point.y += m_scrollPos; // where the tap lies in the drawn view
    // The link is hit in the last 42 pixels of the drawing width, between y 3 and 14, and only in
    // the overview.
    if (!m_dayByDay && point.x > m_workWidth - 42 && point.x < m_workWidth && point.y > 2 && point.y < 15) {
        SetLinkText(!m_linkBasic);
        // Repaints the area right of the icons over the top four rows. With m_topMargin 10,
        // m_rowGap 15 and an icon height of 32, the pitch is 47 and the area ends at 228 minus the
        // scroll.
        CRect area(m_iconWidth + 20, 2 - m_scrollPos, m_workWidth, m_topMargin + 4 * pitch + 30 - m_scrollPos);
        InvalidateRect(&area, TRUE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    const bool inY = point.y > client.top + 13 && point.y < client.top + 28;
    const bool next = inY && point.x > client.right - 20 && point.x < client.right - 5;
    const bool previous = inY && point.x > client.right - 55 && point.x < client.right - 40;
    // The previous and next arrows sit 40 to 55 and 5 to 20 pixels left of the client's right
    // edge, between y 14 and 27. They respond only on the day-by-day page.
    if ((!next && !previous) || !m_dayByDay) return;
    if (next)
        m_selectedDay = m_selectedDay == 5 ? 1 : m_selectedDay + 1;
    else
        m_selectedDay = m_selectedDay == 1 ? 5 : m_selectedDay - 1;
    CopySelectedDay();
    CRect area(0, 2 - m_scrollPos, m_workWidth, m_topMargin + 4 * pitch + 30 - m_scrollPos);
    InvalidateRect(&area, TRUE);
}

// The view changes only once the choice is stored (a failed write says so), so that the view
// on screen is the one the next opening starts with.
void CForecastDlg::OnShowDayByDay() {
    if (!m_registry.WriteDword(HKEY_LOCAL_MACHINE, kWeatherKey, L"daybyday", 1)) return;
    m_dayByDay = true;
    Invalidate(TRUE);
}

void CForecastDlg::OnShowOverview() {
    // The same as OnShowDayByDay with 0 stored, and the flag changes only after a successful
    // write.
    if (!m_registry.WriteDword(HKEY_LOCAL_MACHINE, kWeatherKey, L"daybyday", 0)) return;
    m_dayByDay = false;
    Invalidate(TRUE);
}

void CForecastDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // A pop-up about to show takes its marks from the update handlers, so the Show menu marks
    // the view on screen even when no idle update ran since the last view change.
    if (pPopupMenu && !bSysMenu) AfxUpdateMenuCmdUI(this, pPopupMenu->m_hMenu, FALSE);
}

void CForecastDlg::OnUpdateShowMenu(CCmdUI* pCmdUI) {
    const bool dayByDayItem = pCmdUI->m_nID == ID_FORECAST_DAY_BY_DAY;
    // The day-by-day item is checked while m_dayByDay is true, and the overview item while it is
    // false.
    pCmdUI->SetCheck(dayByDayItem == m_dayByDay ? 1 : 0);
}

void CForecastDlg::OnUpdate() {
    CString code;
    // The code stays empty when the city is not in the store. The query is still sent with it.
    if (m_store.FindByName(m_cityName)) code = m_store.GetCode(m_store.GetCurrentIndex());
    {
        // The wait cursor lasts through the request, the storing of the reply and the reload.
        CWaitCursor wait;
        const CString server = ReadFeedServerUrl();
        FeedQuery query;
        query.code = kFeedWeatherForecasts;
        query.cityCodes = QuoteCityCodes({code});
        OSVERSIONINFO version{};
        version.dwOSVersionInfoSize = sizeof version;
        // The OS version "major.minor" is sent only when GetVersionEx succeeds.
        if (::GetVersionEx(&version))
            query.osVersion.Format(L"%d.%d", static_cast<int>(version.dwMajorVersion),
                                   static_cast<int>(version.dwMinorVersion));
        query.home = m_homeName;
        // Both sizes are sent as "WxH", for example "240x320".
        query.screenSize.Format(L"%dx%d", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        query.workAreaSize.Format(L"%dx%d", m_workWidth, m_workHeight);
        const CString reply = HttpExchange(server, query.Text(), m_hWnd);

        // Only a valid record of this city's code is stored; a reply without one is as good as
        // none, and one whose forecast is not valid says so first.
        if (StorePlaceReplyOrSayFailed(m_store, m_cityName, code, reply, m_hWnd)) {
            LoadForecast();
            // In the overview the detail texts are not refreshed here. They are copied again when
            // an arrow changes the selected day.
            if (m_dayByDay) CopySelectedDay();
            Invalidate(TRUE);
            // The page container is an ancestor of the opening page.
            for (HWND h = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
                // Only windows with a permanent MFC object can match, and the climb stops at the
                // first tab control found.
                if (auto* tabs = dynamic_cast<CMainTabCtrl*>(CWnd::FromHandlePermanent(h))) {
                    tabs->RefreshWeatherPage();
                    break;
                }
            }
        }
    }
    // Focus returns to the city line whether or not the update succeeded.
    m_cityLine.SetFocus();
}

void RunForecastView(CWnd* parent, const CString& cityName, const CString& homeName) {
    CRegistryKey registry;
    const DWORD fara = registry.ReadDword(HKEY_LOCAL_MACHINE, L"Jorvana", L"fara");
    CForecastDlg dlg(parent);
    dlg.m_cityName = cityName;
    // Exactly one of the two flags is set: a stored value of 1 makes LoadForecast convert to
    // Fahrenheit and sets the "F" flag, while any other value keeps Celsius.
    dlg.m_celsius = fara != 1;
    dlg.m_fahrenheit = fara == 1;
    dlg.m_homeName = homeName;
    dlg.DoModal();
}
