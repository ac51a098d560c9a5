/*
 * Groups labels so that the keyboard reaches them as one stop of the Tab chain. setTabStop gives
 * Qt::StrongFocus to one member and Qt::ClickFocus to the rest. Each member's stepRequested signal
 * runs step, which orders the shown members by geometry, moves the focus by the requested offset,
 * and makes the new member the stop.
 */
#include "focusgroup.h"

#include "widgets/clickablelabel.h"

#include <algorithm>

namespace tq::ui {

using widgets::ClickableLabel;

FocusGroup::FocusGroup(std::vector<ClickableLabel *> members, QObject *parent)
    : QObject(parent), m_members(std::move(members))
{
    for (ClickableLabel *member : m_members) {
        connect(member, &ClickableLabel::stepRequested, this,
                [this, member](int direction) { step(member, direction); });
    }
    // With no members, no stop is set and m_tabStop stays null.
    if (!m_members.empty()) {
        setTabStop(m_members.front());
    }
}

void FocusGroup::setTabStop(ClickableLabel *member)
{
    m_tabStop = member;
    for (ClickableLabel *m : m_members) {
        m->setFocusPolicy(m == member ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void FocusGroup::keepTabStopShown(const std::vector<ClickableLabel *> &fallback)
{
    if (m_tabStop != nullptr && !m_tabStop->isHidden()) {
        return;
    }
    // When no fallback member is shown, the hidden stop is kept.
    for (ClickableLabel *member : fallback) {
        if (!member->isHidden()) {
            setTabStop(member);
            return;
        }
    }
}

void FocusGroup::step(ClickableLabel *from, int direction)
{
    std::vector<ClickableLabel *> shown;
    std::copy_if(m_members.begin(), m_members.end(), std::back_inserter(shown),
                 [](const ClickableLabel *m) { return !m->isHidden(); });
    // stable_sort keeps the members' list order for labels with the same top-left corner.
    std::stable_sort(shown.begin(), shown.end(), [](const auto *a, const auto *b) {
        const QRect ga = a->geometry();
        const QRect gb = b->geometry();
        return ga.top() != gb.top() ? ga.top() < gb.top() : ga.left() < gb.left();
    });
    const auto at = std::find(shown.begin(), shown.end(), from);
    if (at == shown.end()) {
        return;
    }
    // An offset of -1 from the first shown member gives -1, and the call returns without moving
    // the focus.
    const auto index = (at - shown.begin()) + direction;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(shown.size())) {
        return; // the ends do not wrap round
    }
    ClickableLabel *to = shown[static_cast<std::size_t>(index)];
    setTabStop(to);
    to->setFocus(Qt::OtherFocusReason);
    emit moved(to);
}

} // namespace tq::ui
