// Building the network: instances from element lines, parameters, pins on
// nodes with nature checks.
#include "circuit/Circuit.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "circuit/Electrical.h"
#include "netlist/Number.h"
#include "netlist/Spelling.h"

namespace engine {

using hostlink::DeclKind;
using hostlink::Instance;

Circuit::Circuit() = default;

std::string callFailure(const Instance& in, const char* function)
{
    return "the " + std::string(function) + " function of " + in.useName() + " (" + in.defName() + ") failed";
}

namespace {
// Look-ups by a scan after the build before the name tables are made again.
constexpr unsigned kScannedLookUps = 16;
}  // namespace

// Returns true while lookups should scan the tables instead of hashing. It only ever does so after
// a successful build, while the name tables are still empty. The first kScannedLookUps (16) calls
// after the build scan. The 17th rebuilds the tables and hashes, and so does every later call that
// finds them filled. During the build, built_ is false, so the hash tables that addElement and
// connect fill are used.
bool Circuit::lookUpByScan() const
{
    if (!built_ || instanceIndex_.size() != 0)
        return false;
    if (++scans_ <= kScannedLookUps)
        return true;
    rebuildNameTables();
    return false;
}

// Hashes each instance's use name to its place in instances_, and each node's text to its node
// number. Both tables are mutable members, since this is called from const lookups.
void Circuit::rebuildNameTables() const
{
    instanceIndex_.reserve(instances_.size());
    for (size_t i = 0; i < instances_.size(); ++i)
        instanceIndex_.insert(NameTable::hash(instances_[i]->useNameText()), static_cast<int32_t>(i));
    nodeIndex_.reserve(static_cast<size_t>(nodeCount()));
    for (size_t k = 0; k < static_cast<size_t>(nodeCount()); ++k)
        nodeIndex_.insert(NameTable::hash(nodeText(k)), static_cast<int32_t>(k));
}

// Returns the instance's place in instances_, or -1 when no instance has that name. The table
// stores only indices, so the lambda gives find the text to compare for each candidate.
int Circuit::findInstance(std::string_view name) const
{
    if (lookUpByScan()) {
        for (size_t i = 0; i < instances_.size(); ++i)
            if (name == instances_[i]->useNameText())
                return static_cast<int>(i);
        return -1;
    }
    return instanceIndex_.find(
        name, NameTable::hash(name), [this](int32_t i) { return instances_[static_cast<size_t>(i)]->useNameText(); });
}

// Ground is answered with -2, kept apart from -1 (no such node) and from node numbers, which start
// at 0.
int Circuit::findNode(std::string_view name) const
{
    if (isGround(name))
        return -2;
    if (lookUpByScan()) {
        for (size_t k = 0; k < static_cast<size_t>(nodeCount()); ++k)
            if (nodeText(k) == name)
                return static_cast<int>(k);
        return -1;
    }
    return nodeIndex_.find(name, NameTable::hash(name), [this](int32_t k) { return nodeText(static_cast<size_t>(k)); });
}

// pinStart_ gains one entry per connected instance after its leading entry. So while connect is
// still running, only the instances before the current one are searched. Each instance is counted
// once, even with several pins on the node. With limit 3 and five instances found, the result is
// "a, b, c, ... (5 in all)"; with none it is "no element".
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

// Lines of the host's electrical elements (R1 a b 1k, V1 in 0 SIN(0 1 1k))
// read as statements of their models; a statement read stays valid until
// the next one is.
class NativeLines {
public:
    NativeLines(const Netlist& netlist, const ModelLibrary& library) : netlist_(netlist), library_(library) { }

    // line_, native_, nodes_ and params_ are overwritten on each call, and the view points into
    // them. That is why a view lasts only until the next read.
    Error read(const StatementView& s, StatementView& use)
    {
        copyStatement(s, line_);
        if (Error e = electrical::readElementLine(line_, netlist_, library_, native_))
            return e;
        use = viewOf(native_, nodes_, params_);
        use.file = s.file;  // the netlist's, which outlives the build
        use.line = s.line;
        use.nextWords = s.nextWords;
        return {};
    }

private:
    const Netlist& netlist_;
    const ModelLibrary& library_;
    Statement line_, native_;
    std::vector<std::string_view> nodes_;
    std::vector<StatementView::Param> params_;
};

// The count of non-.set statements plus every host line is an upper bound on instances, so the
// reservations are made once. connectElements runs only if every element was added. After the
// build the netlist pointer, the native line indices and the model cache are dropped. The name
// tables are cleared, so lookups scan (see lookUpByScan). boundForDc_ is set only on success, so
// bindAll rebinds after a failed build.
Error Circuit::build(const Netlist& netlist, const ModelLibrary& library)
{
    library_ = &library;
    size_t elements = 0;
    for (const Statement& s : netlist.statements)
        elements += s.isSet ? 0 : 1;
    elements += netlist.lines.lines.size();  // at most
    netlist_ = &netlist;
    instances_.reserve(elements);
    places_.reserve(elements);
    instanceIndex_.reserve(elements);
    pinStart_.reserve(elements + 1);
    NativeLines natives(netlist, library);
    Error e = addElements(netlist, natives);
    if (!e)
        e = connectElements(netlist, natives);
    netlist_ = nullptr;
    std::vector<size_t>().swap(native_);
    models_.clear();
    // The tables of the network keep what it holds, no more; the name
    // tables are made again only if many names are looked up.
    instances_.shrink_to_fit();
    pinNode_.shrink_to_fit();
    pinStart_.shrink_to_fit();
    places_.shrink_to_fit();
    nodeChars_.shrink_to_fit();
    nodeStart_.shrink_to_fit();
    nodeNature_.shrink_to_fit();
    instanceIndex_.clear();
    nodeIndex_.clear();
    built_ = true;
    boundForDc_ = !e;
    return e;
}

// Every element line becomes an instance with its parameters, and every
// .set line sets those of an instance declared before it.
Error Circuit::addElements(const Netlist& netlist, NativeLines& natives)
{
    return forEachStatementView(netlist, [&](const StatementView& s) -> Error {
        // A .set line finds its instance through the hash table filled so far, so it can only name
        // an element from an earlier line.
        if (s.isSet) {
            const int i = findInstance(s.name);
            if (i < 0)
                return errorAt(
                    s.loc(), ".set names " + std::string(s.name) + ", which no element line before it declares");
            return applyParams(*instances_[static_cast<size_t>(i)], s);
        }
        // A name the library lacks may be a host electrical element. Its line is read as a
        // statement of its model. Its future place in instances_ is noted, so connectElements
        // reads the line again at the same place.
        Model* m = model(s.model);
        if (m == nullptr) {
            name_.assign(s.name);
            if (electrical::mayBeElement(name_)) {
                StatementView use;
                if (Error bad = natives.read(s, use))
                    return bad;
                native_.push_back(instances_.size());
                return addElement(use, model(use.model));
            }
        }
        return addElement(s, m);
    });
}

// The pins of every instance connected to their nodes. Natures come from
// the declarations and, for pins without one, from the text parameters
// NATURE_1, NATURE_2, ... (set by now, .set lines included).
Error Circuit::connectElements(const Netlist& netlist, NativeLines& natives)
{
    // The statements are visited in the same order as in addElements, so index is each element's
    // place in instances_. native_ holds ascending places, so one cursor nextNative finds the host
    // lines. They are read again because the view made in addElements has already been
    // overwritten.
    size_t pins = 0;
    for (const auto& in : instances_)
        pins += static_cast<size_t>(in->pinCount());
    pinNode_.reserve(pins);
    nodeIndex_.reserve(pins / 3);  // a node joins three pins or so; more make it grow
    size_t index = 0, nextNative = 0;
    return forEachStatementView(netlist, [&](const StatementView& s) -> Error {
        if (s.isSet)
            return {};
        if (nextNative < native_.size() && native_[nextNative] == index) {
            ++nextNative;
            StatementView use;
            if (Error bad = natives.read(s, use))
                return bad;
            return connect(index++, use);
        }
        return connect(index++, s);
    });
}

// lastModel_ serves repeated lines of one model without a scan. A model first met is appended only
// if the library has it, with no schema yet; the first instance prepared fills that in. An unknown
// name gives null.
Circuit::Model* Circuit::model(std::string_view name)
{
    if (lastModel_ < models_.size() && models_[lastModel_].name == name)
        return &models_[lastModel_];
    // A netlist uses a few models: a scan finds them.
    for (size_t k = 0; k < models_.size(); ++k) {
        if (models_[k].name == name) {
            lastModel_ = k;
            return &models_[k];
        }
    }
    defName_.assign(name);
    if (!library_->has(defName_))
        return nullptr;
    lastModel_ = models_.size();
    models_.push_back({defName_, nullptr});
    return &models_.back();
}

namespace {
// The words of a kept element line from its nodes on; null for a .set line.
const char* nodesOf(const char* words)
{
    // The words are NUL-terminated strings laid end to end. An empty first word (or null) means a
    // .set line. Otherwise the name and the model are skipped to reach the node words.
    if (words == nullptr || *words == '\0')
        return nullptr;
    words += std::strlen(words) + 1;        // the name
    return words + std::strlen(words) + 1;  // the model
}
}  // namespace

// The duplicate name is checked before the model, so a repeated name is reported even when its
// model is unknown.
Error Circuit::addElement(const StatementView& s, Model* m)
{
    // The next element's slot in the name table, on its way while this one
    // is made (a large network's table is far larger than the cache).
    if (s.nextWords != nullptr && *s.nextWords != '\0')
        instanceIndex_.prefetch(NameTable::hash(s.nextWords));
    const uint32_t h = NameTable::hash(s.name);
    const auto useName = [this](int32_t i) { return instances_[static_cast<size_t>(i)]->useNameText(); };
    if (const int32_t first = instanceIndex_.find(s.name, h, useName); first >= 0) {
        const SourceLoc before = placeOf(static_cast<size_t>(first));
        return errorAt(s.loc(),
            "element name " + std::string(s.name) + " is used twice (first at " + before.file + ":"
                + std::to_string(before.line) + ")");
    }
    if (m == nullptr)
        return errorAt(s.loc(), library_->unknownModel(std::string(s.model)));
    name_.assign(s.name);
    // The instance is built in the memory of ctx_.values and held by a unique_ptr with the
    // DestroyOnly deleter.
    std::unique_ptr<Instance, DestroyOnly> in(
        new (ctx_.values.allocate(sizeof(Instance), alignof(Instance))) Instance(ctx_, m->name, name_));
    in->beginBinding(ANLS_DC);
    library_->bind(in.get());
    if (in->prepareFn() == nullptr)
        return errorAt(s.loc(), "model library binds no prepare function for " + m->name);
    in->beginPrepare(m->schema);
    ctx_.faultBy = nullptr;
    // While prepare runs, preparing_ and preparingPlace_ let placeOf name the line of an instance
    // that is not yet in instances_.
    preparing_ = in.get();
    preparingPlace_ = {fileIndex(s.file), s.line};
    const long ok = in->prepareFn()(in.get());
    preparing_ = nullptr;
    const std::string fault = in->endPrepare();
    // A fault reported by endPrepare is given before a zero return from prepare, and both carry
    // status 1.
    if (!fault.empty()) {
        Error e = errorAt(s.loc(), name_ + " (" + m->name + "): prepare " + fault);
        e.status = 1;
        return e;
    }
    if (ok == 0) {
        Error e = errorAt(s.loc(), callFailure(*in, "prepare"));
        e.status = 1;
        return e;
    }
    if (!m->schema)
        m->schema = in->sharedSchema();
    const int pins = in->pinCount();
    // For example, a two-pin model with pins p and n on a line with three nodes gives "has 2 pins
    // (p n), the line gives 3 nodes".
    if (static_cast<int>(s.nodes.size()) != pins) {
        std::string names;
        for (int p = 0; p < pins; ++p)
            names += (p ? " " : "") + in->schema().pin(p).name;
        return errorAt(s.loc(),
            name_ + ": model " + m->name + " has " + std::to_string(pins) + " pin" + (pins == 1 ? "" : "s") + " ("
                + names + "), the line gives " + std::to_string(s.nodes.size()) + " node"
                + (s.nodes.size() == 1 ? "" : "s"));
    }
    if (Error e = applyParams(*in, s))
        return e;
    // The name is indexed only after every check passes, so a rejected line leaves no entry to
    // clash with.
    instanceIndex_.insert(h, static_cast<int32_t>(instances_.size()));
    instances_.push_back(std::move(in));
    places_.push_back({fileIndex(s.file), s.line});
    return {};
}

// Files are matched by text, so each file gets one index however many string objects name it. The
// last pointer is cached because consecutive lines mostly share a file.
uint32_t Circuit::fileIndex(const std::string* file)
{
    if (file == lastFile_)
        return lastFileIndex_;
    lastFile_ = file;
    for (size_t k = 0; k < files_.size(); ++k)
        if (files_[k] == *file)
            return lastFileIndex_ = static_cast<uint32_t>(k);
    files_.push_back(*file);
    return lastFileIndex_ = static_cast<uint32_t>(files_.size() - 1);
}

SourceLoc Circuit::placeOf(size_t i) const
{
    // A place beyond those recorded gives an empty SourceLoc.
    if (i >= places_.size())
        return {};
    return SourceLoc{files_[places_[i].file], places_[i].line};
}

SourceLoc Circuit::placeOf(const hostlink::Instance& in) const
{
    if (&in == preparing_)
        return SourceLoc{files_[preparingPlace_.file], preparingPlace_.line};
    // The instance is found by name, and the pointer must match. An instance of the same name that
    // is not in this circuit gets an empty SourceLoc.
    const int i = findInstance(in.useNameText());
    if (i < 0 || instances_[static_cast<size_t>(i)].get() != &in)
        return {};
    return placeOf(static_cast<size_t>(i));
}

// The counts stop at 2, so a uint8_t cannot overflow. Ground pins (-1) are not counted. The scan
// of pins ends once as many lone nodes are found as have a count of 1; each such node has one pin,
// so it is found once.
std::vector<Circuit::LoneNode> Circuit::loneNodes() const
{
    // Pins per node, counted up to two.
    std::vector<uint8_t> pins(static_cast<size_t>(nodeCount()), 0);
    for (const int32_t k : pinNode_)
        if (k >= 0 && pins[static_cast<size_t>(k)] < 2)
            ++pins[static_cast<size_t>(k)];
    const size_t lone = static_cast<size_t>(std::count(pins.begin(), pins.end(), uint8_t{1}));
    std::vector<LoneNode> found;
    for (size_t i = 0; i < instances_.size() && found.size() < lone; ++i)
        for (int p = 0; p < pinCount(i); ++p)
            if (const int k = pinNode(i, p); k >= 0 && pins[static_cast<size_t>(k)] == 1)
                found.push_back({k, i, p});
    return found;
}

// Only Parameter and Text declarations are offered as parameters. A close match from didYouMean is
// preferred to the full list; with no parameters the text ends "(it has none)".
std::string noSuchParameter(const hostlink::Schema& schema, const std::string& model, const std::string& name)
{
    std::vector<std::string> params;
    for (const hostlink::Decl& decl : schema.decls)
        if (decl.kind == DeclKind::Parameter || decl.kind == DeclKind::Text)
            params.push_back(decl.name);
    const std::string text = "model " + model + " has no parameter " + name;
    if (params.empty())
        return text + " (it has none)";
    const std::string near = didYouMean(name, params);
    if (!near.empty())
        return text + near;
    std::string all;
    for (const std::string& p : params)
        all += (all.empty() ? "" : ", ") + p;
    return text + " (its parameters: " + all + ")";
}

// The first parameter that fails ends the loop. A setter returns an empty string when it accepts a
// value, and otherwise the reason, which is then reported.
Error Circuit::applyParams(Instance& in, const StatementView& s)
{
    const hostlink::Schema& schema = in.schema();
    for (const StatementView::Param& a : s.params) {
        paramName_.assign(a.name);
        const int d = schema.findDecl(paramName_);
        if (d < 0)
            return errorAt(s.loc(), in.useName() + ": " + noSuchParameter(schema, in.defName(), paramName_));
        const hostlink::Decl& decl = schema.decls[static_cast<size_t>(d)];
        std::string why;
        if (decl.kind == DeclKind::Text) {
            why = in.setText(paramName_, std::string(a.value));
        } else if (decl.kind == DeclKind::Parameter) {
            const auto v = parseNumber(a.value);
            if (!v)
                return errorAt(
                    s.loc(), in.useName() + ": bad number \"" + std::string(a.value) + "\" for " + paramName_);
            why = in.setParameterDecl(d, *v);
        } else {
            why = paramName_ + " is "
                + (decl.kind == DeclKind::Output ? "an output" : "a " + std::string(declKindName(decl.kind))) + " of "
                + in.defName() + ", not a parameter";
        }
        if (!why.empty())
            return errorAt(s.loc(), in.useName() + ": " + why);
    }
    return {};
}

// Empty text gives 0, which connect takes as a pin or node with no nature. Other natures are found
// by exact text among the entries from 1 on, or appended.
uint32_t Circuit::nature(const std::string& text)
{
    if (text.empty())
        return 0;
    for (size_t k = 1; k < natures_.size(); ++k)
        if (natures_[k] == text)
            return static_cast<uint32_t>(k);
    natures_.push_back(text);
    return static_cast<uint32_t>(natures_.size() - 1);
}

// Ground pins are stored as -1. A pin whose declaration has no nature takes it from the text
// parameter NATURE_n, where n is the pin number plus one. So the first pin reads NATURE_1.
Error Circuit::connect(size_t index, const StatementView& s)
{
    // The next element's nodes' slots, on their way while this one connects.
    for (const char* node = nodesOf(s.nextWords); node != nullptr && *node != '\0'; node += std::strlen(node) + 1)
        nodeIndex_.prefetch(NameTable::hash(node));
    Instance& in = *instances_[index];
    const auto nodeText = [this](int32_t k) { return this->nodeText(static_cast<size_t>(k)); };
    for (int p = 0; p < in.pinCount(); ++p) {
        const std::string_view node = s.nodes[static_cast<size_t>(p)];
        if (isGround(node)) {
            pinNode_.push_back(-1);
            continue;
        }
        const std::string* text = &in.schema().pin(p).nature;
        std::string given;
        if (text->empty()) {
            char key[32];
            std::snprintf(key, sizeof key, "NATURE_%d", p + 1);
            const int slot = in.schema().nodeIndex.findSlow(key);
            if (slot >= 0 && in.schema().node(slot).kind == DeclKind::Text) {
                given = in.textValue(slot);
                text = &given;
            }
        }
        const uint32_t kind = nature(*text);
        const uint32_t h = NameTable::hash(node);
        int32_t k = nodeIndex_.find(node, h, nodeText);
        // A new node's number is the count of nodes so far. nodeStart_ holds one more entry than
        // there are nodes, and each node's text ends at its entry. The offsets are uint32_t, hence
        // the 4 GB limit on node text.
        if (k < 0) {
            if (nodeChars_.size() + node.size() >= UINT32_MAX)
                return errorAt(s.loc(), "node names take more than 4 GB");
            k = static_cast<int32_t>(nodeStart_.size() - 1);
            nodeChars_.append(node);
            nodeStart_.push_back(static_cast<uint32_t>(nodeChars_.size()));
            nodeNature_.push_back(kind);
            nodeIndex_.insert(h, k);
        } else {
            uint32_t& known = nodeNature_[static_cast<size_t>(k)];
            // A node with no nature takes the pin's. Natures are compared without regard to case,
            // so a mismatch in spelling case alone is no error.
            if (known == 0) {
                known = kind;
            } else if (kind != 0 && kind != known && strcasecmp(natures_[known].c_str(), text->c_str()) != 0) {
                return errorAt(s.loc(),
                    "node " + std::string(node) + " mixes natures: pin " + in.schema().pin(p).name + " of "
                        + in.useName() + " is " + *text + ", but the node is " + natures_[known] + " (from "
                        + elementsOn(k, 3) + ")");
            }
        }
        pinNode_.push_back(k);
    }
    if (pinNode_.size() >= INT32_MAX)
        return errorAt(s.loc(), "the netlist has more pins than one run can hold");
    // pinStart_ gets each instance's end offset, so instance i's pins are pinNode_ from
    // pinStart_[i] up to pinStart_[i+1].
    pinStart_.push_back(static_cast<uint32_t>(pinNode_.size()));
    return {};
}

// std::exchange clears the flag, so binding is skipped at most once: only on the first call after
// a successful build, and only for DC. Every instance must then offer the analysis and bind both
// initialize and simulate functions.
Error Circuit::bindAll(eAnlsType type)
{
    // The build bound every instance for DC to prepare it: a DC analysis
    // that comes first finds them bound, and they are not bound again.
    const bool bound = std::exchange(boundForDc_, false) && type == ANLS_DC;
    for (auto& in : instances_) {
        if (!bound) {
            in->beginBinding(type);
            library_->bind(in.get());
        }
        if (!in->offers(type) || in->initializeFn() == nullptr || in->simulateFn() == nullptr)
            return failure(in->useName() + " (" + in->defName() + ") does not offer the "
                + (type == ANLS_TRANSIENT ? "transient"
                        : type == ANLS_DC ? "DC"
                                          : "AC")
                + " analysis");
    }
    return {};
}

}  // namespace engine
