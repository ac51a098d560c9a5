#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace tq::ui {

// One page of the tab strip. Its controls are children of canvas(), a surface as large as the
// whole tab strip and placed so that its origin is the strip's top-left corner: positions
// given relative to the tab strip (as every control of the window's tabs is) can be used as
// they are, whatever height the style gives the row of tabs.
class TabPage : public QWidget {
    Q_OBJECT
public:
    explicit TabPage(QTabWidget *strip);

    // The surface that holds the page's controls, in tab-strip coordinates.
    QWidget *canvas() const { return m_canvas; }
    // Moves the canvas to follow the page's place in the strip.
    void alignCanvas();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTabWidget *m_strip;
    QWidget *m_canvas;
};

// A row of tabs that share the strip's width evenly.
class EvenTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit EvenTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
};

// The window's tab strip: a tab widget whose tabs share the width evenly.
class TabStrip : public QTabWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget *parent = nullptr);
    // The row of tabs.
    QTabBar *bar() const { return tabBar(); }

signals:
    // A page is about to become the current one: it is still hidden, so controls made on it
    // now show with it.
    void pageAboutToShow(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace tq::ui
