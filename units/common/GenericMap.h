// The generic values of one elaborate call: name -> owned value buffer of at
// least 8 bytes, zero-filled past the value so a short value reads
// zero-extended.
#pragma once

#include <cstring>
#include <map>
#include <vector>

namespace vhdlunit {

// Largest generic value accepted, in bytes; a larger size is refused.
constexpr int kMaxGenericBytes = 1 << 20;

struct GenericValue {
    std::vector<unsigned char> buffer;  // max(size, 8) bytes
    int size = 0;
};

struct NameLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Keyed by the caller's name pointers; lives for one elaborate call.
using GenericMap = std::map<const char*, GenericValue, NameLess>;

// Fills map from the arguments of elaborate; a repeated name keeps the last
// value. Refuses (false, map left empty) a negative count, null arrays or
// names, and sizes that are negative or above kMaxGenericBytes, before it
// reads any value. May throw std::bad_alloc.
bool buildGenericMap(GenericMap& map, int count, const char* const* names, const int* sizes, const void* data);

// The value buffer stored under name and its size, or defaultValue and size 0.
const void* generic_lookup_sized(const GenericMap* map, const char* name, const void* defaultValue, int* size);

// A real generic: the first 8 bytes of its buffer, or fallback when absent.
double genericReal(const GenericMap& map, const char* name, double fallback);

}  // namespace vhdlunit
