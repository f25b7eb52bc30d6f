#pragma once

#include <QWidget>
#include <functional>

class QLabel;

// The windows of the main frame's panes that belong to later parts of the
// program, each the simplest real window of its kind: a titled panel.

// A panel with a title strip and an empty body.
class TitledPanel : public QWidget {
public:
    TitledPanel(const QString& title, QWidget* parent = nullptr);
    QString Title() const;

private:
    QLabel* m_title;
};

// A frame that holds exactly one view, of the kind its derived class names;
// the account and Auto Pilot windows are such frames.
class CSplitFrame : public QWidget {
public:
    using ViewFactory = std::function<QWidget*(QWidget& parent)>;

    explicit CSplitFrame(QWidget* parent = nullptr);
    // Makes the view; false without a view kind or when none was made.
    bool OnCreateClient();
    QWidget* GetView() const { return m_view; }

protected:
    ViewFactory m_viewFactory;

private:
    QWidget* m_view = nullptr;
};

// The account window below the charts; its view is the account list.
class AccountFrame : public CSplitFrame {
public:
    explicit AccountFrame(QWidget* parent = nullptr);
};

// The Auto Pilot window, shown in the account window's place.
class Auto_Pilot_Frame : public CSplitFrame {
public:
    explicit Auto_Pilot_Frame(QWidget* parent = nullptr);
};
