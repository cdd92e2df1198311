// Building the network: instances from element lines, parameters, pins on
// nodes with nature checks.
#include "Circuit.h"

#include <strings.h>

#include "Number.h"

namespace engine {

using hostlink::DeclKind;
using hostlink::Instance;

Circuit::Circuit() = default;

std::string callFailure(const Instance& in, const char* function)
{
    return "the " + std::string(function) + " function of " + in.useName() + " (" + in.defName() + ") failed";
}

int Circuit::findInstance(const std::string& name) const
{
    const auto it = instanceIndex_.find(name);
    return it == instanceIndex_.end() ? -1 : it->second;
}

int Circuit::findNode(const std::string& name) const
{
    if (isGround(name))
        return -2;
    const auto it = nodeIndex_.find(name);
    return it == nodeIndex_.end() ? -1 : it->second;
}

std::string Circuit::elementsOn(int node, size_t limit) const
{
    std::string list;
    size_t found = 0;
    const size_t connected = pinStart_.size() - 1;  // while connecting, only those done so far
    for (size_t i = 0; i < connected; ++i) {
        for (int p = 0; p < pinCount(i); ++p) {
            if (pinNode(i, p) != node)
                continue;
            if (found < limit)
                list += (found ? ", " : "") + instances_[i]->useName();
            ++found;
            break;
        }
    }
    if (found > limit)
        list += ", ... (" + std::to_string(found) + " in all)";
    return found ? list : "no element";
}

Error Circuit::build(const Netlist& netlist, const ModelLibrary& library)
{
    library_ = &library;
    for (const Statement& s : netlist.statements) {
        if (!s.isSet) {
            if (Error e = addElement(s))
                return e;
            continue;
        }
        const int i = findInstance(s.name);
        if (i < 0)
            return errorAt(s.loc, ".set names " + s.name + ", which no element line before it declares");
        if (Error e = applyParams(*instances_[static_cast<size_t>(i)], s.params, s.loc))
            return e;
    }
    // Natures come from the declarations and, for pins without one, from the
    // text parameters NATURE_1, NATURE_2, ... (set by now, .set lines included).
    for (const Statement& s : netlist.statements)
        if (!s.isSet)
            if (Error e = connect(static_cast<size_t>(findInstance(s.name)), s))
                return e;
    locs_.clear();  // only the checks of the lines needed them
    locs_.shrink_to_fit();
    return {};
}

Error Circuit::addElement(const Statement& s)
{
    if (instanceIndex_.count(s.name))
        return errorAt(s.loc, "element name " + s.name + " is used twice (first at " +
                                  locs_[static_cast<size_t>(instanceIndex_[s.name])].file + ":" +
                                  std::to_string(locs_[static_cast<size_t>(instanceIndex_[s.name])].line) + ")");
    if (!library_->has(s.model)) {
        const std::string near = library_->closest(s.model);
        return errorAt(s.loc, "unknown model " + s.model + (near.empty() ? "" : " (did you mean " + near + "?)"));
    }
    std::unique_ptr<Instance, DestroyOnly> in(new (ctx_.values.allocate(sizeof(Instance))) Instance(ctx_, s.model, s.name));
    in->beginBinding(ANLS_DC);
    library_->bind(in.get());
    if (in->prepareFn() == nullptr)
        return errorAt(s.loc, "model library binds no prepare function for " + s.model);
    auto& shared = schemas_[s.model];
    in->beginPrepare(shared);
    ctx_.faultBy = nullptr;
    const long ok = in->prepareFn()(in.get());
    const std::string fault = in->endPrepare();
    if (!fault.empty()) {
        Error e = errorAt(s.loc, s.name + " (" + s.model + "): prepare " + fault);
        e.status = 1;
        return e;
    }
    if (ok == 0) {
        Error e = errorAt(s.loc, callFailure(*in, "prepare"));
        e.status = 1;
        return e;
    }
    if (!shared)
        shared = in->sharedSchema();
    const int pins = in->pinCount();
    if (static_cast<int>(s.nodes.size()) != pins) {
        std::string names;
        for (int p = 0; p < pins; ++p)
            names += (p ? " " : "") + in->schema().pin(p).name;
        return errorAt(s.loc, s.name + ": model " + s.model + " has " + std::to_string(pins) + " pin" +
                                  (pins == 1 ? "" : "s") + " (" + names + "), the line gives " +
                                  std::to_string(s.nodes.size()) + " node" + (s.nodes.size() == 1 ? "" : "s"));
    }
    if (Error e = applyParams(*in, s.params, s.loc))
        return e;
    instanceIndex_[s.name] = static_cast<int>(instances_.size());
    instances_.push_back(std::move(in));
    locs_.push_back(s.loc);
    return {};
}

Error Circuit::applyParams(Instance& in, const std::vector<Assignment>& params, const SourceLoc& loc)
{
    const hostlink::Schema& schema = in.schema();
    for (const Assignment& a : params) {
        const int d = schema.findDecl(a.name);
        if (d < 0)
            return errorAt(loc, in.useName() + ": model " + in.defName() + " has no parameter " + a.name);
        const hostlink::Decl& decl = schema.decls[static_cast<size_t>(d)];
        std::string why;
        if (decl.kind == DeclKind::Text) {
            why = in.setText(a.name, a.value);
        } else if (decl.kind == DeclKind::Parameter) {
            const auto v = parseNumber(a.value);
            if (!v)
                return errorAt(loc, in.useName() + ": bad number \"" + a.value + "\" for " + a.name);
            why = in.setParameter(a.name, *v);
        } else {
            why = a.name + " is " + (decl.kind == DeclKind::Output ? "an output" : "a " + std::string(declKindName(decl.kind))) +
                  " of " + in.defName() + ", not a parameter";
        }
        if (!why.empty())
            return errorAt(loc, in.useName() + ": " + why);
    }
    return {};
}

Error Circuit::connect(size_t index, const Statement& s)
{
    Instance& in = *instances_[index];
    for (int p = 0; p < in.pinCount(); ++p) {
        const std::string& node = s.nodes[static_cast<size_t>(p)];
        std::string nature = in.schema().pin(p).nature;
        if (nature.empty()) {
            const std::string key = "NATURE_" + std::to_string(p + 1);
            const int slot = in.schema().nodeIndex.findSlow(key.c_str());
            if (slot >= 0 && in.schema().node(slot).kind == DeclKind::Text)
                nature = in.textValue(slot);
        }
        if (isGround(node)) {
            pinNode_.push_back(-1);
            continue;
        }
        auto [it, fresh] = nodeIndex_.try_emplace(node, static_cast<int>(nodeNames_.size()));
        if (fresh) {
            nodeNames_.push_back(node);
            nodeNatures_.push_back(nature);
        } else {
            std::string& known = nodeNatures_[static_cast<size_t>(it->second)];
            if (known.empty()) {
                known = nature;
            } else if (!nature.empty() && strcasecmp(known.c_str(), nature.c_str()) != 0) {
                return errorAt(s.loc, "node " + node + " mixes natures: pin " + in.schema().pin(p).name + " of " +
                                          in.useName() + " is " + nature + ", but the node is " + known +
                                          " (from " + elementsOn(it->second, 3) + ")");
            }
        }
        pinNode_.push_back(it->second);
    }
    pinStart_.push_back(pinNode_.size());
    return {};
}

Error Circuit::bindAll(eAnlsType type)
{
    for (auto& in : instances_) {
        in->beginBinding(type);
        library_->bind(in.get());
        if (!in->offers(type) || in->initializeFn() == nullptr || in->simulateFn() == nullptr)
            return failure(in->useName() + " (" + in->defName() + ") does not offer the " +
                           (type == ANLS_TRANSIENT ? "transient" : type == ANLS_DC ? "DC" : "AC") + " analysis");
    }
    return {};
}

}  // namespace engine
