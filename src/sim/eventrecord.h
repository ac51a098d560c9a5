#pragma once

#include "boardevent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::sim {

// The board's record of what it decoded, oldest first. Every event gets an id when it is
// appended, counting up from 0 and never reused, so a part of the board can take back an event it
// appended (a chip's limit write that turns out to be a channel address) by its id, whatever the
// record dropped or cleared meanwhile. The record is bounded: past its limit the oldest half is
// dropped.
class EventRecord {
public:
    using Id = std::uint64_t;

    // Events kept by default before the oldest ones are dropped.
    static constexpr std::size_t kDefaultLimit = 100000;

    // Appends an event, first dropping the oldest half when the record is full; its id.
    Id append(BoardEvent event);
    // Appends a protocol error with this detail.
    void protocolError(std::string detail);
    // Takes back the event with this id; false when the record no longer holds it.
    bool remove(Id id);

    // The events held, oldest first.
    const std::vector<BoardEvent> &events() const { return m_events; }
    // Forgets every event held; ids go on counting.
    void clear();
    // Bounds the record: past the limit the oldest half is dropped; 0 keeps everything.
    void setLimit(std::size_t limit) { m_limit = limit; }
    // How many events were dropped from the front so far (events cleared or taken back are not
    // counted).
    std::size_t dropped() const { return m_dropped; }

private:
    std::vector<BoardEvent> m_events;
    std::vector<Id> m_ids; // the id of each event held, ascending
    Id m_nextId = 0;
    std::size_t m_limit = kDefaultLimit;
    std::size_t m_dropped = 0;
};

} // namespace tq::sim
