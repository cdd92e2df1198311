// The unknowns of an analysis: the nodes' across values first, then each
// instance's internal variables in instance order; and how a message names
// one ("node a", "internal variable 2 of V1") and what is on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "circuit/Circuit.h"

namespace engine {

class Unknowns {
public:
    explicit Unknowns(Circuit& circuit) : circuit_(circuit) { }

    // Numbers the unknowns and maps every instance's variables (its pins,
    // then its internal variables) to them; a pin on the reference maps to
    // size().
    void number();
    int size() const { return n_; }  // index size() is the reference
    int nodes() const { return circuit_.nodeCount(); }
    // The instance an internal variable belongs to (-1 for a node), and its
    // number among that instance's variables.
    int owner(int u) const { return u < nodes() ? -1 : owner_[static_cast<size_t>(u - nodes())]; }
    int variable(int u) const { return ownerVar_[static_cast<size_t>(u - nodes())]; }
    // The owner of each internal variable, in the order of the unknowns.
    const std::vector<int32_t>& owners() const { return owner_; }

    std::string name(int u) const;              // "node a", "internal variable 2 of V1"
    std::string describeSingular(int u) const;  // what a singular column says about the network
    std::string elementsOf(int u) const;        // the elements on a node, or the owner of an internal variable

private:
    Circuit& circuit_;
    int n_ = 0;
    std::vector<int32_t> owner_;     // internal unknown -> instance
    std::vector<int16_t> ownerVar_;  // internal unknown -> local variable
};

}  // namespace engine
