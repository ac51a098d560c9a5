#pragma once

#include <QObject>

#include <vector>

namespace tq::widgets {
class ClickableLabel;
}

namespace tq::ui {

// Labels that the keyboard reaches as one stop of the Tab chain: one member at a time takes
// Tab (the tab stop), the others only a click, and the arrow keys move the focus to the shown
// neighbour in reading order (top to bottom, then left to right), which becomes the tab stop.
class FocusGroup : public QObject {
    Q_OBJECT
public:
    // The members (children of one widget); the first is the tab stop until another is set.
    FocusGroup(std::vector<widgets::ClickableLabel *> members, QObject *parent);

    // Makes member the tab stop.
    void setTabStop(widgets::ClickableLabel *member);
    // The member that takes Tab.
    widgets::ClickableLabel *tabStop() const { return m_tabStop; }
    // When the tab stop is hidden, makes the first shown member of fallback, in order, the stop.
    void keepTabStopShown(const std::vector<widgets::ClickableLabel *> &fallback);

signals:
    // An arrow key moved the focus to member.
    void moved(widgets::ClickableLabel *member);

private:
    void step(widgets::ClickableLabel *from, int direction);

    std::vector<widgets::ClickableLabel *> m_members;
    widgets::ClickableLabel *m_tabStop = nullptr;
};

} // namespace tq::ui
