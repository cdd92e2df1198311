// Element and .set lines checked word by word before they are kept.
#include "netlist/LineChecks.h"

#include "netlist/Tokens.h"

namespace engine {

namespace {

// Names become CSV column names: a comma in one would split its column.
Error commaIn(std::string_view name, const char* what, const Where& at)
{
    return errorAt(at.loc(), std::string(what) + " name \"" + std::string(name) + "\" holds a comma");
}

// Token t[i] is PARAM=VALUE (its '=' at eq[i]), the first such token of
// the line is t[first]; a name given twice on one line is refused rather
// than the last taken.
bool assignmentOk(const std::vector<std::string_view>& t, const std::vector<size_t>& eq, size_t i, size_t first)
{
    if (eq[i] == 0 || eq[i] + 1 == t[i].size())
        return false;
    const std::string_view name = t[i].substr(0, eq[i]);
    for (size_t k = first; k < i; ++k)
        if (t[k].substr(0, eq[k]) == name)
            return false;
    return true;
}

Error assignmentError(const std::vector<std::string_view>& t, const std::vector<size_t>& eq, size_t i, const Where& at)
{
    const std::string_view token = t[i];
    if (eq[i] == 0)
        return errorAt(at.loc(), "\"" + std::string(token) + "\" assigns to no name");
    if (eq[i] + 1 == token.size())
        return errorAt(at.loc(), "\"" + std::string(token) + "\" has no value");
    const std::string_view name = token.substr(0, eq[i]);
    return errorAt(at.loc(),
        "parameter " + std::string(name) + " is given twice on the line of "
            + std::string(t[isSetCommand(t[0]) ? 1 : 0]));
}

}  // namespace

Error checkElement(const std::vector<std::string_view>& t, const std::vector<size_t>& eq,
    const std::vector<bool>& commas, const Where& at)
{
    constexpr size_t none = std::string_view::npos;
    if (eq[0] != none)
        return errorAt(at.loc(), "an element line starts with its name, not \"" + std::string(t[0]) + "\"");
    if (commas[0])
        return commaIn(t[0], "element", at);
    if (t.size() < 2 || eq[1] != none)
        return errorAt(at.loc(), "element " + std::string(t[0]) + " has no model name");
    size_t nodes = 0;
    for (size_t i = 2; i < t.size(); ++i) {
        if (eq[i] == none) {
            if (nodes + 2 < i)
                return errorAt(
                    at.loc(), "node \"" + std::string(t[i]) + "\" of " + std::string(t[0]) + " after its parameters");
            if (commas[i])
                return commaIn(t[i], "node", at);
            ++nodes;
        } else if (!assignmentOk(t, eq, i, 2 + nodes)) {
            return assignmentError(t, eq, i, at);
        }
    }
    return {};
}

Error checkSet(const std::vector<std::string_view>& t, const std::vector<size_t>& eq, const Where& at)
{
    if (t.size() < 3)
        return errorAt(at.loc(), ".set takes an element name and at least one PARAM=VALUE");
    for (size_t i = 2; i < t.size(); ++i) {
        if (eq[i] == std::string_view::npos)
            return errorAt(at.loc(), ".set expects PARAM=VALUE, not \"" + std::string(t[i]) + "\"");
        if (!assignmentOk(t, eq, i, 2))
            return assignmentError(t, eq, i, at);
    }
    return {};
}

}  // namespace engine
