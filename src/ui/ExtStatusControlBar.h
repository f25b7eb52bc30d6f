#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class QPaintEvent;
class QResizeEvent;
class QSizeGrip;

// Pane styles.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_STRETCH = 0x0800;

// A status bar of panes, left to right by their indicator (command) ids, that
// can carry child windows inside its panes and keeps them fitted to their
// panes whenever the bar is resized. A pane is its width plus an edge on
// either side; a stretching pane takes the width the others leave, so the
// panes end at the bar's right edge, or before the size grip.
class CExtStatusControlBar : public QWidget {
public:
    static constexpr int kEdge = 2;             // SM_CXEDGE
    static constexpr int kSmallIconWidth = 16;  // SM_CXSMICON, the size grip's width
    static constexpr int kPaneGap = 2;          // between neighbouring panes

    explicit CExtStatusControlBar(QWidget* parent = nullptr);
    // Hides every pane control and destroys those given to the bar to destroy.
    ~CExtStatusControlBar() override;
    CExtStatusControlBar(const CExtStatusControlBar&) = delete;
    CExtStatusControlBar& operator=(const CExtStatusControlBar&) = delete;

    // One normal pane per id, of width 0 (the first stretching) until set.
    void SetIndicators(std::span<const UINT> ids);
    // False for an index that is no pane.
    bool SetPaneInfo(int index, UINT id, UINT style, int width);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // The pane of an id, -1 for none.
    int CommandToIndex(UINT id) const;
    UINT GetPaneStyle(int index) const;
    // The pane's rectangle in the bar's client coordinates; empty for no pane.
    RECT GetItemRect(int index) const;
    void SetPaneText(int index, std::string_view text);
    std::string GetPaneText(int index) const;
    void SetSizeGrip(bool on);

    // Puts the control into the pane of the id; it becomes the bar's child.
    // With destroyWithBar the bar destroys it when the bar goes; otherwise the
    // bar hands it back to no parent then, for its owner to keep. False,
    // changing nothing, for a null control or an id that names no pane.
    bool AddPaneControl(QWidget* control, UINT paneId, bool destroyWithBar);
    // Fits every pane control to its pane.
    void RepositionControls();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Pane {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        std::string text;
    };
    struct PaneControl {
        QPointer<QWidget> window;
        UINT paneId = 0;
        bool destroyWithBar = false;
    };

    void PlaceGrip();

    std::vector<Pane> m_panes;
    std::vector<PaneControl> m_controls;
    bool m_sizeGrip = false;
    std::unique_ptr<QSizeGrip> m_grip;
};
