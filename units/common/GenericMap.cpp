// The generic values of one elaborate call, checked before anything is read.
#include "GenericMap.h"

#include <cstddef>

namespace vhdlunit {

bool buildGenericMap(GenericMap& map, int count, const char* const* names, const int* sizes, const void* data)
{
    // Cleared first, so that every refusal below leaves the map empty, as the header promises.
    map.clear();
    if (count < 0)
        return false;
    if (count == 0)
        return true;
    if (!names || !sizes)
        return false;
    std::size_t total = 0;
    // Every name and size is checked before any byte of data is read; total only decides whether
    // data may be null.
    for (int i = 0; i < count; ++i) {
        if (!names[i] || sizes[i] < 0 || sizes[i] > kMaxGenericBytes)
            return false;
        total += static_cast<std::size_t>(sizes[i]);
    }
    // Data may be null only when every size is zero.
    if (total > 0 && !data)
        return false;

    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        const auto size = static_cast<std::size_t>(sizes[i]);
        GenericValue value;
        // The buffer never has fewer than 8 bytes: a 4-byte value gets 8 bytes, its last 4 zero,
        // so it reads zero-extended.
        value.buffer.assign(size < 8 ? 8 : size, 0);
        if (size > 0)
            std::memcpy(value.buffer.data(), bytes + offset, size);
        value.size = sizes[i];
        offset += size;
        // A repeated name overwrites the earlier value; offset has still advanced past it.
        map.insert_or_assign(names[i], std::move(value));
    }
    return true;
}

const void* generic_lookup_sized(const GenericMap* map, const char* name, const void* defaultValue, int* size)
{
    if (size)
        *size = 0;
    if (!map || !name)
        return defaultValue;
    const auto found = map->find(name);
    if (found == map->end())
        return defaultValue;
    if (size)
        *size = found->second.size;
    return found->second.buffer.data();
}

double genericReal(const GenericMap& map, const char* name, double fallback)
{
    int size = 0;
    const void* buffer = generic_lookup_sized(&map, name, nullptr, &size);
    if (!buffer)
        return fallback;
    // Reads 8 bytes, which every stored buffer holds even when the value was shorter.
    double value = 0.0;
    std::memcpy(&value, buffer, sizeof value);
    return value;
}

}  // namespace vhdlunit
