// An index from names to the dense numbers 0, 1, 2, ... of the things they
// name (instances, nodes). The names live with their owners: the table keeps
// only a number and a hash a name, in one flat array probed in order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "Pages.h"

namespace engine {

class NameTable {
public:
    static uint32_t hash(std::string_view name)
    {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
        const char* p = name.data();
        size_t n = name.size();
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        if (n > 0) {
            uint64_t w = 0;
            std::memcpy(&w, p, n);
            h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        }
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<uint32_t>(h);
    }

    size_t size() const { return count_; }

    // Room for `n` names without growing.
    void reserve(size_t n)
    {
        size_t cap = 16;
        while (cap * 3 < n * 4 + 4)
            cap *= 2;
        if (cap > slots_.size())
            rehash(cap);
    }

    // The number of `name` (hash `h`), or -1. nameOf(number) gives a name.
    template <class NameOf>
    int32_t find(std::string_view name, uint32_t h, const NameOf& nameOf) const
    {
        if (slots_.empty())
            return -1;
        const size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.id < 0)
                return -1;
            if (s.hash == h && std::string_view(nameOf(s.id)) == name)
                return s.id;
        }
    }

    // Fetches where a look-up of hash `h` starts into the cache: a table of a
    // million names is far larger than it, and a look-up an element line
    // ahead then finds its slot there.
    void prefetch(uint32_t h) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[h & (slots_.size() - 1)]);
    }

    // Files `id` under hash `h`; the name must not be in the table yet.
    void insert(uint32_t h, int32_t id)
    {
        if ((count_ + 1) * 4 > slots_.size() * 3)
            rehash(slots_.empty() ? 16 : slots_.size() * 2);
        place(h, id);
        ++count_;
    }

    void clear()
    {
        Slots().swap(slots_);
        count_ = 0;
    }

private:
    struct Slot {
        uint32_t hash;
        int32_t id;  // -1: empty
    };

    void place(uint32_t h, int32_t id)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = h & mask;
        while (slots_[i].id >= 0)
            i = (i + 1) & mask;
        slots_[i] = {h, id};
    }

    void rehash(size_t cap)
    {
        Slots old(cap, Slot{0, -1});
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.id >= 0)
                place(s.hash, s.id);
    }

    // Large while a network is built and dropped after it: in pages of its own.
    using Slots = std::vector<Slot, PageAllocator<Slot>>;
    Slots slots_;  // a power of two, at most three quarters full
    size_t count_ = 0;
};

}  // namespace engine
