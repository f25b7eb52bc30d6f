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

    ViewFactory m_viewFactory;

private:
    QWidget* m_view = nullptr;
};
