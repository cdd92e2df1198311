// The 164 model names, in the order the host enumerates them.
#pragma once

namespace domains {

inline constexpr int kCatalogueSize = 164;
extern const char* const kCatalogue[kCatalogueSize];

}  // namespace domains
