// The network of one run: the model instances (prepared, parameters set),
// the nodes with their natures, and which node each pin is on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnostic.h"
#include "Instance.h"
#include "circuit/ModelLibrary.h"
#include "circuit/NameTable.h"
#include "netlist/Netlist.h"

namespace engine {

class NativeLines;  // the host's electrical element lines, read as statements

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
    int findInstance(std::string_view name) const;

    int nodeCount() const { return static_cast<int>(nodeStart_.size() - 1); }
    std::string nodeName(int node) const { return std::string(nodeText(static_cast<size_t>(node))); }
    int findNode(std::string_view name) const;  // -1: unknown, -2: the reference
    // Node of pin p of instance i: 0..nodeCount()-1, or -1 for the reference.
    int pinNode(size_t i, int p) const { return pinNode_[pinStart_[i] + static_cast<uint32_t>(p)]; }
    int pinCount(size_t i) const { return static_cast<int>(pinStart_[i + 1] - pinStart_[i]); }
    std::string elementsOn(int node, size_t limit = 6) const;  // "R1, C1, ..."
    // Where instance i's element line is, for messages.
    SourceLoc placeOf(size_t i) const;
    // Where an instance's element line is; empty for an instance not in the network.
    SourceLoc placeOf(const hostlink::Instance& in) const;

    // A node with a single pin on it (a misspelt node name, most often): the
    // node, and the instance and pin on it, in the order of the instances.
    struct LoneNode {
        int node;
        size_t instance;
        int pin;
    };
    std::vector<LoneNode> loneNodes() const;

    // Binds every instance for an analysis type.
    Error bindAll(eAnlsType type);

private:
    // A model of the netlist: checked against the library once, and the
    // declarations its first instance made, shared by the later ones.
    struct Model {
        std::string name;
        hostlink::Schema* schema;
    };

    Error addElements(const Netlist& netlist, NativeLines& natives);
    Error connectElements(const Netlist& netlist, NativeLines& natives);
    Error addElement(const StatementView& s, Model* m);
    Error applyParams(hostlink::Instance& in, const StatementView& s);
    Error connect(size_t index, const StatementView& s);
    Model* model(std::string_view name);
    uint32_t fileIndex(const std::string* file);
    // After the build, names are looked up a few times (print items, sweep
    // lines): the first few by a scan of the names, then by the tables again.
    bool lookUpByScan() const;
    void rebuildNameTables() const;
    uint32_t nature(const std::string& text);
    std::string_view nodeText(size_t node) const
    {
        return std::string_view(nodeChars_).substr(nodeStart_[node], nodeStart_[node + 1] - nodeStart_[node]);
    }

    hostlink::SimContext ctx_;  // first: the instances below live in its arena
    const ModelLibrary* library_ = nullptr;
    // Instances live in the context's value arena, in netlist order, each
    // followed by its values: the engine walks them front to back.
    struct DestroyOnly {
        void operator()(hostlink::Instance* in) const { in->~Instance(); }
    };
    std::vector<std::unique_ptr<hostlink::Instance, DestroyOnly>> instances_;
    mutable NameTable instanceIndex_;  // by use name; empty after the build until looked up often
    bool built_ = false;
    mutable unsigned scans_ = 0;  // names looked up by a scan since the build
    // While building: the netlist, whose lines messages name, and which
    // instances are the host's electrical elements.
    const Netlist* netlist_ = nullptr;
    std::vector<size_t> native_;
    // The element line of each instance: its file (into files_) and line.
    struct Place {
        uint32_t file;
        int32_t line;
    };
    std::vector<Place> places_;
    std::vector<std::string> files_;
    const hostlink::Instance* preparing_ = nullptr;  // its place is the line at hand
    Place preparingPlace_{0, 0};
    const std::string* lastFile_ = nullptr;
    uint32_t lastFileIndex_ = 0;
    std::string name_, defName_, paramName_;  // words of the line at hand, as strings

    std::vector<Model> models_;
    size_t lastModel_ = 0;
    // All instances are bound for DC as the build left them: the first DC
    // analysis finds them bound.
    bool boundForDc_ = false;

    // Node names one after the other; node k is [nodeStart_[k], nodeStart_[k + 1]).
    std::string nodeChars_;
    std::vector<uint32_t> nodeStart_{0};
    mutable NameTable nodeIndex_;
    std::vector<uint32_t> nodeNature_;      // into natures_; 0: none yet
    std::vector<std::string> natures_{""};  // each nature once, as first written
    std::vector<int32_t> pinNode_;
    std::vector<uint32_t> pinStart_{0};
};

std::string callFailure(const hostlink::Instance& in, const char* function);
// "model M has no parameter X", with the nearest parameter names, or all of
// them when none is near.
std::string noSuchParameter(const hostlink::Schema& schema, const std::string& model, const std::string& name);

}  // namespace engine
