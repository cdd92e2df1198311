// Fuzz target of the number parser: any text gives a finite number or none,
// and a number written back with %.17g reads as the same number.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "netlist/Number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto v = engine::parseNumber(text);
    if (!v)
        return 0;
    if (!std::isfinite(*v))
        std::abort();  // the parser promises finite numbers
    char again[40];
    std::snprintf(again, sizeof again, "%.17g", *v);
    const auto w = engine::parseNumber(again);
    if (!w || *w != *v)
        std::abort();  // its own output is read back exactly
    return 0;
}
