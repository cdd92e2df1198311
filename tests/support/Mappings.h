// The process's own mappings read back: how the system was asked to back
// the memory that holds an address.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// The flags (VmFlags) of the mapping that holds `p`, each followed by a
// space, or "" when no mapping holds it.
inline std::string MappingFlags(const void* p)
{
    const auto at = reinterpret_cast<uintptr_t>(p);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> begin >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = begin <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + " ";
    }
    return "";
}

}  // namespace testing_support
