#include "tabstrip.h"

#include <QResizeEvent>

namespace tq::ui {

TabPage::TabPage(QTabWidget *strip) : QWidget(strip), m_strip(strip), m_canvas(new QWidget(this))
{
    m_canvas->setObjectName(QStringLiteral("tabCanvas"));
}

void TabPage::alignCanvas()
{
    const QPoint offset = m_strip->isAncestorOf(this) ? mapTo(m_strip, QPoint(0, 0)) : QPoint();
    m_canvas->setGeometry(-offset.x(), -offset.y(), m_strip->width(), m_strip->height());
}

void TabPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    alignCanvas();
}

void TabPage::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    alignCanvas();
}

void TabPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    alignCanvas();
}

EvenTabBar::EvenTabBar(QWidget *parent) : QTabBar(parent)
{
    setExpanding(true);
    setDrawBase(true);
}

QSize EvenTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    const QWidget *strip = parentWidget();
    if (strip && count() > 0) {
        // The last tab takes what the division leaves over.
        const int width = strip->width() / count();
        size.setWidth(index == count() - 1 ? strip->width() - width * (count() - 1) : width);
    }
    return size;
}

QSize EvenTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeHint(index);
}

TabStrip::TabStrip(QWidget *parent) : QTabWidget(parent)
{
    auto *bar = new EvenTabBar(this);
    // Connected before the strip's own connection, which shows the page.
    connect(bar, &QTabBar::currentChanged, this, &TabStrip::pageAboutToShow);
    setTabBar(bar);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
}

void TabStrip::resizeEvent(QResizeEvent *event)
{
    // The tabs share the new width: the bar works their sizes out again (it keeps them until
    // something it draws with changes; the icon size, set to what it is, counts as that).
    tabBar()->setIconSize(tabBar()->iconSize());
    QTabWidget::resizeEvent(event);
}

} // namespace tq::ui
