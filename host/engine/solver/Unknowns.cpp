// Numbering the unknowns of an analysis, and naming them in messages.
#include "solver/Unknowns.h"

#include <algorithm>

namespace engine {

using hostlink::Instance;

void Unknowns::number()
{
    // Nodes first, then internal variables in instance order.
    const size_t count = circuit_.instanceCount();
    // Unknowns 0 to nodes() - 1 are the nodes' across values, so counting starts at the node count
    // and each internal variable below adds one.
    n_ = nodes();
    owner_.clear();
    ownerVar_.clear();
    // Counting the internal variables first lets both owner vectors be reserved once; max(0, ...)
    // keeps an instance with fewer variables than pins from subtracting from the total.
    size_t internals = 0;
    for (size_t i = 0; i < count; ++i)
        internals
            += static_cast<size_t>(std::max(0, circuit_.instance(i).varCount() - circuit_.instance(i).pinCount()));
    owner_.reserve(internals);
    ownerVar_.reserve(internals);
    for (size_t i = 0; i < count; ++i) {
        const Instance& in = circuit_.instance(i);
        for (int v = in.pinCount(); v < in.varCount(); ++v) {
            owner_.push_back(static_cast<int32_t>(i));
            ownerVar_.push_back(static_cast<int16_t>(v));
            ++n_;
        }
    }
    // Internal unknowns are handed out in the same instance and variable order as owner_ was
    // filled, so unknown next maps back through owner_[next - nodes()].
    int next = nodes();
    for (size_t i = 0; i < count; ++i) {
        Instance& in = circuit_.instance(i);
        int32_t* map = in.varMap();
        for (int p = 0; p < in.pinCount(); ++p) {
            const int node = circuit_.pinNode(i, p);
            // A pin on the reference maps to n_, one past the last unknown, which is only final
            // after the first pass; that is why mapping waits for a second loop.
            map[p] = node < 0 ? n_ : node;
        }
        for (int v = in.pinCount(); v < in.varCount(); ++v)
            map[v] = next++;
        in.mapped();
    }
}

std::string Unknowns::name(int u) const
{
    // Negative indices and n_ itself name the reference.
    if (u < 0 || u >= n_)
        return "the reference";
    if (u < nodes())
        return "node " + circuit_.nodeName(u);
    const Instance& in = circuit_.instance(static_cast<size_t>(owner(u)));
    // For u = nodes() + 2, ownerVar_[2] is the local variable number within its instance, not the
    // unknown's index.
    return "internal variable " + std::to_string(ownerVar_[static_cast<size_t>(u - nodes())]) + " of " + in.useName();
}

std::string Unknowns::describeSingular(int u) const
{
    if (u >= 0 && u < nodes())
        return name(u) + " is floating or its across value is not determined (elements on it: " + circuit_.elementsOn(u)
            + ")";
    if (u >= nodes() && u < n_) {
        const size_t i = static_cast<size_t>(owner(u));
        const Instance& in = circuit_.instance(i);
        std::string pins, others;
        for (int p = 0; p < circuit_.pinCount(i); ++p) {
            const int node = circuit_.pinNode(i, p);
            // A pin on the reference is listed as "0", and only pins on real nodes add their
            // elements to `others`.
            pins += (p ? ", " : "") + (node < 0 ? std::string("0") : circuit_.nodeName(node));
            if (node >= 0)
                others += (others.empty() ? "" : "; ") + circuit_.nodeName(node) + ": " + circuit_.elementsOn(node);
        }
        return name(u) + " is not determined: " + in.useName() + " (" + in.defName() + ", on " + pins
            + ") conflicts with other elements on its nodes (" + others
            + "), for example two across sources in parallel";
    }
    return "the matrix is singular";
}

std::string Unknowns::elementsOf(int u) const
{
    if (u >= 0 && u < nodes())
        return circuit_.elementsOn(u);
    if (u >= nodes() && u < n_) {
        const Instance& in = circuit_.instance(static_cast<size_t>(owner(u)));
        return in.useName() + " (" + in.defName() + ")";
    }
    return "none";
}

}  // namespace engine
