#pragma once

#include <QWidget>
#include <functional>

// A frame that holds exactly one view, of the kind its derived class names,
// below its bars; the account and Auto Pilot windows are such frames.
class CSplitFrame : public QWidget {
public:
    using ViewFactory = std::function<QWidget*(QWidget& parent)>;

    explicit CSplitFrame(QWidget* parent = nullptr);
    // Makes the bars and the view; false when any of them could not be made.
    bool OnCreateClient();
    QWidget* GetView() const { return m_view; }

protected:
    // Makes the frame's bars; false on failure. The base makes none.
    virtual bool CreateBars() { return true; }
    // Puts the bars and the view in place.
    virtual void PlaceView(QWidget& view) = 0;

    // A bar docked along the frame's top or left edge, as a dialog bar is:
    // across the edge it keeps its template's size, along it it spans the
    // frame and is cut where the frame is shorter than its template, so its
    // template never holds the main window larger than the screen. Lay it
    // out aligned to its edge only (Qt::AlignTop, Qt::AlignLeft).
    enum class DockEdge { Top, Left };
    static void DockBar(QWidget& bar, DockEdge edge);
    // The margin inside a frame's bars, and inside a view that asks for one.
    static constexpr int kBarBorder = 3;

    ViewFactory m_viewFactory;

private:
    QWidget* m_view = nullptr;
};
