/*
 * Checks EventRecord's id and capacity rules: ids come from a counter that keeps rising across
 * clear(), remove() takes back one event by id and reports whether it found it, and a limit makes
 * a full record discard its oldest half before appending, counted by dropped().
 */
#include "sim/eventrecord.h"
#include "support/boardevents.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tq::sim {
namespace {

using ::testing::ElementsAre;
using testsupport::switchWord;

// Appends switch words first..last; their ids.
std::vector<EventRecord::Id> appendWords(EventRecord &record, unsigned first, unsigned last)
{
    std::vector<EventRecord::Id> ids;
    // The range is inclusive, so first 1 and last 3 append three words.
    for (unsigned word = first; word <= last; ++word)
        ids.push_back(record.append(switchWord(static_cast<std::uint16_t>(word))));
    return ids;
}

TEST(EventRecordTest, IdsCountUpAndAreNeverReused)
{
    EventRecord record;
    EXPECT_THAT(appendWords(record, 1, 3), ElementsAre(0u, 1u, 2u));
    record.clear();
    EXPECT_TRUE(record.events().empty());
    // Ids continue from 3 after clear(); they do not restart at 0.
    EXPECT_THAT(appendWords(record, 4, 5), ElementsAre(3u, 4u));
    // Id 1 belonged to an event that clear() removed, so it no longer matches anything.
    EXPECT_FALSE(record.remove(1)); // cleared
    EXPECT_EQ(record.dropped(), 0u);
}

TEST(EventRecordTest, RemoveTakesBackThatEventOnly)
{
    EventRecord record;
    const std::vector<EventRecord::Id> ids = appendWords(record, 1, 4);
    EXPECT_TRUE(record.remove(ids[1]));
    // A second removal of the same id fails, as does an id that was never issued.
    EXPECT_FALSE(record.remove(ids[1]));
    EXPECT_FALSE(record.remove(99));
    EXPECT_THAT(record.events(), ElementsAre(switchWord(1), switchWord(3), switchWord(4)));
}

TEST(EventRecordTest, FullRecordDropsItsOldestHalfAndIdsStillFindTheRest)
{
    EventRecord record;
    // With limit 4, word 5 finds ids 0 to 3 present, drops the oldest two (ids 0 and 1) and
    // becomes the third event; word 6 then makes four.
    record.setLimit(4);
    // Words 1-4 fill it; word 5 drops 1 and 2 first; word 6 fits.
    const std::vector<EventRecord::Id> ids = appendWords(record, 1, 6);
    EXPECT_EQ(record.dropped(), 2u);
    EXPECT_FALSE(record.remove(ids[0]));
    EXPECT_TRUE(record.remove(ids[3])); // word 4
    EXPECT_THAT(record.events(), ElementsAre(switchWord(3), switchWord(5), switchWord(6)));
    EXPECT_EQ(record.dropped(), 2u); // taking back is no drop
}

TEST(EventRecordTest, NoLimitKeepsEverything)
{
    EventRecord record;
    // A limit of 0 means no limit: all 300 words stay and none are dropped.
    record.setLimit(0);
    appendWords(record, 1, 300);
    EXPECT_EQ(record.events().size(), 300u);
    EXPECT_EQ(record.dropped(), 0u);
}

} // namespace
} // namespace tq::sim
