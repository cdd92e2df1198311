// The network of one run: the model instances (prepared, parameters set),
// the nodes with their natures, and which node each pin is on.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Diagnostic.h"
#include "Instance.h"
#include "ModelLibrary.h"
#include "Netlist.h"

namespace engine {

class Circuit {
public:
    Circuit();
    Circuit(const Circuit&) = delete;
    Circuit& operator=(const Circuit&) = delete;

    // Creates, binds and prepares every element and applies parameters.
    Error build(const Netlist& netlist, const ModelLibrary& library);

    hostlink::SimContext& context() { return ctx_; }
    const ModelLibrary& library() const { return *library_; }
    size_t instanceCount() const { return instances_.size(); }
    hostlink::Instance& instance(size_t i) { return *instances_[i]; }
    const hostlink::Instance& instance(size_t i) const { return *instances_[i]; }
    int findInstance(const std::string& name) const;

    int nodeCount() const { return static_cast<int>(nodeNames_.size()); }
    const std::string& nodeName(int node) const { return nodeNames_[static_cast<size_t>(node)]; }
    int findNode(const std::string& name) const;  // -1: unknown, -2: the reference
    // Node of pin p of instance i: 0..nodeCount()-1, or -1 for the reference.
    int pinNode(size_t i, int p) const { return pinNode_[pinStart_[i] + static_cast<size_t>(p)]; }
    int pinCount(size_t i) const { return static_cast<int>(pinStart_[i + 1] - pinStart_[i]); }
    std::string elementsOn(int node, size_t limit = 6) const;  // "R1, C1, ..."

    // Binds every instance for an analysis type.
    Error bindAll(eAnlsType type);

private:
    Error addElement(const Statement& s);
    Error applyParams(hostlink::Instance& in, const std::vector<Assignment>& params, const SourceLoc& loc);
    Error connect(size_t index, const Statement& s);

    hostlink::SimContext ctx_;  // first: the instances below live in its arena
    const ModelLibrary* library_ = nullptr;
    // Instances live in the context's value arena, in netlist order, each
    // followed by its values: the engine walks them front to back.
    struct DestroyOnly {
        void operator()(hostlink::Instance* in) const { in->~Instance(); }
    };
    std::vector<std::unique_ptr<hostlink::Instance, DestroyOnly>> instances_;
    std::vector<SourceLoc> locs_;
    std::unordered_map<std::string, int> instanceIndex_;
    std::unordered_map<std::string, std::shared_ptr<hostlink::Schema>> schemas_;
    std::vector<std::string> nodeNames_;
    std::vector<std::string> nodeNatures_;
    std::unordered_map<std::string, int> nodeIndex_;
    std::vector<int32_t> pinNode_;
    std::vector<size_t> pinStart_{0};
};

std::string callFailure(const hostlink::Instance& in, const char* function);

}  // namespace engine
