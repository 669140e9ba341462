/*
 * Tests SlotSet, a set of slot numbers walked in ascending order, against std::set as the model.
 * Walk reads the slots below an end and Below gives the same range of the model, first for chosen
 * edges and then after random changes.
 */
#include "engine/core/SlotSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <set>
#include <vector>

namespace {

std::vector<std::size_t> Walk(const eng::SlotSet& set, std::size_t end)
{
    std::vector<std::size_t> slots;
    // Next gives the first slot at or after its start; a result not below end means there is none
    // left.
    for (std::size_t i = set.Next(0, end); i < end; i = set.Next(i + 1, end)) {
        slots.push_back(i);
    }
    return slots;
}

std::vector<std::size_t> Below(const std::set<std::size_t>& model, std::size_t end)
{
    return {model.begin(), model.lower_bound(end)};
}

} // namespace

TEST(CoreSlotSet, WalksTheSlotsInOrderAcrossWordAndGroupEdges)
{
    struct Case {
        std::vector<std::size_t> slots;
        std::size_t end;
    };
    // 63/64 and 4095/4096 (64 * 64) lie on either side of the word and group edges.
    const std::vector<Case> cases = {
        {{}, 100},
        {{0}, 1},
        {{63, 64}, 65},
        {{0, 63, 64, 127, 128}, 10000},
        {{4095, 4096, 4097}, 10000},
        {{5, 4096 * 3 + 1}, 4096 * 3 + 2},
        {{5, 4096 * 3 + 1}, 4096 * 3 + 1}, // the end is not in the walk
        {{70, 9000}, 71},
    };
    for (const Case& c : cases) {
        eng::SlotSet set;
        std::set<std::size_t> model(c.slots.begin(), c.slots.end());
        for (std::size_t slot : c.slots) {
            set.Insert(slot);
        }
        EXPECT_EQ(Walk(set, c.end), Below(model, c.end)) << c.slots.size() << " slots, end " << c.end;
    }
}

TEST(CoreSlotSet, KeepsToAPlainSetThroughInsertsErasesAndTruncation)
{
    // A fixed seed repeats the same sequence in every run.
    std::mt19937 random(7);
    eng::SlotSet set;
    std::set<std::size_t> model;
    std::size_t size = 0; // the list's length, as the App's live list grows and is compacted
    for (int step = 0; step < 5000; ++step) {
        const unsigned kind = random() % 100;
        if (kind < 55) {
            // May lie beyond the current size: with size 10 the slot is 0 to 159.
            const std::size_t slot = random() % (size + 150);
            size = std::max(size, slot + 1);
            set.Insert(slot);
            model.insert(slot);
        } else if (kind < 97 && size > 0) {
            const std::size_t slot = random() % size;
            set.Erase(slot);
            model.erase(slot);
        } else if (size > 0) {
            // The new size may be 0 or unchanged. Slots left behind by Truncate would show up once
            // later inserts make the list longer again.
            size = random() % (size + 1);
            set.Truncate(size);
            model.erase(model.lower_bound(size), model.end());
        }
        ASSERT_EQ(Walk(set, size), Below(model, size)) << "step " << step;
        const std::size_t probe = size > 0 ? random() % size : 0;
        ASSERT_EQ(set.Contains(probe), model.count(probe) == 1) << "step " << step;
    }
}
