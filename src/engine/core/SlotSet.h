#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// A set of slots of a list, walked in slot order: one bit a slot, and one bit a word of them that says the
// word is not empty, so that a walk over the few slots in the set passes the others thousands at a time,
// without reaching into what they hold.
class SlotSet {
public:
    void Insert(std::size_t slot)
    {
        const std::size_t word = slot / kBits;
        if (word >= words.size()) {
            words.resize(word + 1, 0);
            summary.resize(word / kBits + 1, 0);
        }
        words[word] |= Bit(slot);
        summary[word / kBits] |= Bit(word);
    }

    void Erase(std::size_t slot)
    {
        const std::size_t word = slot / kBits;
        if (word >= words.size()) {
            return;
        }
        words[word] &= ~Bit(slot);
        if (words[word] == 0) {
            summary[word / kBits] &= ~Bit(word);
        }
    }

    bool Contains(std::size_t slot) const
    {
        const std::size_t word = slot / kBits;
        return word < words.size() && (words[word] & Bit(slot)) != 0;
    }

    // The first slot in the set at or after `from` and before `end`, or `end` when there is none. It reads
    // the set afresh, so a walk that steps with it sees the slots inserted ahead of it by its own calls.
    std::size_t Next(std::size_t from, std::size_t end) const
    {
        std::size_t word = from / kBits;
        if (from >= end || word >= words.size()) {
            return end;
        }
        std::uint64_t bits = words[word] & (~std::uint64_t{0} << (from % kBits));
        if (bits == 0) {
            word = NextWord(word + 1);
            if (word >= words.size()) {
                return end;
            }
            bits = words[word];
        }
        return std::min(end, word * kBits + static_cast<std::size_t>(std::countr_zero(bits)));
    }

    // The slots from `count` on are no longer in the list.
    void Truncate(std::size_t count)
    {
        const std::size_t kept = (count + kBits - 1) / kBits;
        if (kept >= words.size()) {
            if (count % kBits != 0 && kept == words.size()) {
                Mask(kept - 1, Bit(count) - 1);
            }
            return;
        }
        words.resize(kept);
        summary.resize((kept + kBits - 1) / kBits);
        if (kept % kBits != 0) {
            summary.back() &= Bit(kept) - 1;
        }
        if (count % kBits != 0) {
            Mask(kept - 1, Bit(count) - 1);
        }
    }

private:
    static constexpr std::size_t kBits = 64;
    static std::uint64_t Bit(std::size_t index) { return std::uint64_t{1} << (index % kBits); }

    // The first word at or after `from` that holds a slot, or words.size().
    std::size_t NextWord(std::size_t from) const
    {
        std::size_t group = from / kBits;
        if (group >= summary.size()) {
            return words.size();
        }
        std::uint64_t bits = summary[group] & (~std::uint64_t{0} << (from % kBits));
        while (bits == 0) {
            if (++group >= summary.size()) {
                return words.size();
            }
            bits = summary[group];
        }
        return group * kBits + static_cast<std::size_t>(std::countr_zero(bits));
    }

    void Mask(std::size_t word, std::uint64_t keep)
    {
        words[word] &= keep;
        if (words[word] == 0) {
            summary[word / kBits] &= ~Bit(word);
        }
    }

    std::vector<std::uint64_t> words;
    std::vector<std::uint64_t> summary;
};

} // namespace eng
