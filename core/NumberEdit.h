#pragma once
// CNumberEdit: a numeric field of a form (currency lines, the converter's value, tip and tax). It
// holds a number, the empty text or a number still being typed; it tells its owner which changes
// of its text are the user's entry, so that the program's own writing never converts anything;
// and once left it shows its number whole in a smaller font, or from its first character with an
// ellipsis where it goes on. Also the fitting of a number's text into a window's fonts.

#include "core/TypedNumbers.h"
#include "platform/framework/BasicControls.h"
#include "platform/framework/MessageMap.h"

#include <functional>
#include <vector>

// A field left half-typed by a tap tells so once the tap is over: while the stylus is still down
// the message waits this long, again and again, since the button tapped (Clear All) may yet empty
// the field, and then there is nothing to tell.
inline constexpr UINT kTellAfterTapMs = 50;

// A number's text and the font a window shows it in.
struct FittedText {
    CString text;
    HFONT font = nullptr;
};

// Whether a text fits (in some font): the test a number's forms are chosen by.
using FitTest = std::function<bool(const CString&)>;

// The smallest cell height a figure (an amount, a total, a converted value) is drawn in. Drawn in
// two levels, Arial and Tahoma at 10 pixels and below lose their digits' shapes ("8" reads as "3"
// or "6") and the comma is a lone dot like the point; a figure that does not fit at this height is
// rounded or cut short with "..." instead.
inline constexpr int kSmallestFigureHeight = 11;
// How many smaller fonts a figure whose usual font is 13 pixels high may take: from 12 pixels
// down to kSmallestFigureHeight.
inline constexpr int kSmallerFigureFonts = 12 - kSmallestFigureHeight + 1;

// A number's text for a window room pixels wide and the largest of fonts that holds it (fonts go
// from the largest down; a null one is the system font). format gives the first of its forms, the
// truest first, that passes the test it is handed: the form fits in one of the fonts. A text none
// holds gets the smallest font.
FittedText FitInFonts(CWnd& window, const std::vector<HFONT>& fonts, int room,
                      const std::function<CString(const FitTest&)>& format);

class CNumberEdit : public CEdit {
public:
    // What a change of the field's text was, as its owner converts it.
    enum class Entry {
        None,       // not the user's: the text is as last taken, the program wrote it, or a refused
                    // key or text was taken back
        Number,     // the user made it a number or the empty text
        Unfinished, // the user made it a number still being typed ("1,234," "1e")
        TakenBack,  // left while still being typed, the field got back its last number
    };

    // What the field's messages call it: the currency and the line, or the field's label.
    void SetFieldName(std::function<CString()> name) { m_name = std::move(name); }
    // The fonts, largest first, a field the user has left shows its text in: the first that holds
    // it whole, else the last. The first is the field's usual font, which the user's typing takes.
    void SetFittingFonts(std::vector<HFONT> fonts) { m_fonts = std::move(fonts); }

    // Run by the owner at each change of the text (EN_UPDATE). A key no number holds is dropped
    // with a beep, the field as it was, the caret where it stood. Any other text that is no number
    // and cannot become one by typing on (typed, pasted) is told once in a message that names the
    // field, and the field gets back the text it held before the change. Blanks around a number go.
    void FilterEntry();
    // Run by the owner at each change notification (EN_CHANGE), once: what the change was.
    Entry TakeEntry();
    // The program writes the field (a converted amount, a starting value): its text is taken as it
    // stands and is no entry of the user's.
    void WriteText(const CString& text);
    // The program empties the field: a number left half-typed in it goes with the rest, untold.
    void ClearText();
    // The program takes back the field's last change (its undo) as the field's own writing, as
    // WriteText writes. False when there is nothing to take back.
    bool UndoAsWriting();
    // The text of the last number the field held (the empty text when none).
    const CString& NumberText() const { return m_counted; }
    // Shows the text as a field the user has left: whole in the largest fitting font that holds
    // it, else in the smallest from its first character, with an ellipsis where it goes on.
    void ShowLeft();

protected:
    // A field left for another of the form's windows, with a number still being typed
    // ("1,234,5"), gets back the last number it held (or the empty text), and a message says so
    // once the focus has moved. A window of its own taking the focus (a message box) leaves
    // nothing: the focus comes back to the field as it was.
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnTellLeftUnfinished(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    // Writes text as the field's own (a refused change taken back, blanks removed); the selection
    // then runs from selStart to selEnd (-1: the end of the text).
    void PutBack(const CString& text, int selStart = -1, int selEnd = -1);
    void Tell(const CString& refused, const CString& kept);
    void UseUsualFont();

    std::function<CString()> m_name;
    std::vector<HFONT> m_fonts;
    CString m_accepted;       // the text the field holds as the filter took it
    CString m_counted;        // the last text it held that was a number
    CString m_seen;           // the text as the owner last took it or the program wrote it
    CString m_leftUnfinished; // the unfinished text the field was left with, until told
    bool m_writing = false;   // the program writes the text: no entry of the user's
    bool m_takingBack = false;
    bool m_telling = false;
};
