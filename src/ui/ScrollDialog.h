#pragma once

#include <QPointer>

#include "platform/gui/Dialog.h"

class QResizeEvent;
class QScrollBar;

// Scroll codes of WM_HSCROLL and WM_VSCROLL.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

// Size types of WM_SIZE.
inline constexpr UINT SIZE_RESTORED = 0;

// A page whose template may be larger than the room its host gives it. The
// controls keep their template size; when the page is smaller than that,
// scroll bars appear (only then) and move the controls in steps of 8 pixels
// across and 4 down. Any resize puts the content back at its origin. A page
// changes the behaviour by overriding OnHScroll, OnVScroll or OnSize.
class CScrollDialog : public plat::Dialog {
public:
    static constexpr int kUnitX = 8;
    static constexpr int kUnitY = 4;

    explicit CScrollDialog(const plat::DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    // Positions and maxima in scroll units.
    int HorizontalPosition() const { return m_hPos; }
    int VerticalPosition() const { return m_vPos; }
    int HorizontalMaximum() const { return m_hMax; }
    int VerticalMaximum() const { return m_vMax; }
    // The scroll bars; shown only while their maximum is above 0.
    QScrollBar& HorizontalBar() const { return *m_hBar; }
    QScrollBar& VerticalBar() const { return *m_vBar; }
    // The size of the room the content is shown in (the page less its bars).
    QSize ClientSize() const;

    // WM_HSCROLL and WM_VSCROLL: the user's acts on the bars come here.
    virtual void OnHScroll(int scrollCode, int thumbPosition, QScrollBar* bar);
    virtual void OnVScroll(int scrollCode, int thumbPosition, QScrollBar* bar);
    // WM_SIZE, with the client size.
    virtual void OnSize(UINT sizeType, int cx, int cy);

protected:
    bool OnInitDialog() override;
    void PlaceSurface(QWidget& surface) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnBarAction(QScrollBar& bar, int action);
    void Scroll(int deltaX, int deltaY);
    void SetRange(QScrollBar& bar, int maximum);
    void LayOut();

    QWidget* m_viewport;
    QScrollBar* m_hBar;
    QScrollBar* m_vBar;
    QPointer<QWidget> m_content;
    QSize m_full;
    int m_hExcess = 0;
    int m_vExcess = 0;
    int m_hMax = 0;
    int m_vMax = 0;
    int m_hPos = 0;
    int m_vPos = 0;
    bool m_initialised = false;
};
