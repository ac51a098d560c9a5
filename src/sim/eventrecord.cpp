/*
 * Keeps events and their ids in two vectors of equal length and order, so an id's index in m_ids
 * is its event's index. Ids come from a counter that clear and remove leave alone, which keeps
 * m_ids ascending for the binary search in remove.
 */
#include "eventrecord.h"

#include <algorithm>
#include <utility>

namespace tq::sim {

EventRecord::Id EventRecord::append(BoardEvent event)
{
    if (m_limit != 0 && m_events.size() >= m_limit) {
        // Half the events held, but at least one: with a limit of 1 the size is 1, and 1 / 2 is 0.
        const std::size_t drop = std::max<std::size_t>(1, m_events.size() / 2);
        const auto count = static_cast<std::ptrdiff_t>(drop);
        m_events.erase(m_events.begin(), m_events.begin() + count);
        m_ids.erase(m_ids.begin(), m_ids.begin() + count);
        m_dropped += drop;
    }
    const Id id = m_nextId++;
    m_events.push_back(std::move(event));
    m_ids.push_back(id);
    return id;
}

void EventRecord::protocolError(std::string detail)
{
    BoardEvent event;
    event.kind = BoardEvent::Kind::ProtocolError;
    event.detail = std::move(detail);
    append(std::move(event));
}

bool EventRecord::remove(Id id)
{
    const auto found = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end() || *found != id)
        return false;
    const auto offset = found - m_ids.begin();
    m_ids.erase(found);
    m_events.erase(m_events.begin() + offset);
    return true;
}

void EventRecord::clear()
{
    m_events.clear();
    m_ids.clear();
}

} // namespace tq::sim
