// Element and .set lines checked word by word before they are kept: names
// without commas, nodes before parameters, every PARAM=VALUE whole and given
// once. Each error names the file and line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Diagnostic.h"

namespace engine {

// Where a line is, for its messages (a SourceLoc is made only for one).
struct Where {
    const std::string& file;
    int line;
    SourceLoc loc() const { return SourceLoc{file, line}; }
};

// t: the line's tokens; eq: where each token's '=' is (npos: none);
// commas: whether a token holds one.
Error checkElement(const std::vector<std::string_view>& t, const std::vector<size_t>& eq,
    const std::vector<bool>& commas, const Where& at);
Error checkSet(const std::vector<std::string_view>& t, const std::vector<size_t>& eq, const Where& at);

}  // namespace engine
