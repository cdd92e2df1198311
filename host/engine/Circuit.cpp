// Building the network: instances from element lines, parameters, pins on
// nodes with nature checks.
#include "Circuit.h"

#include <strings.h>

#include <cstdio>

#include "Electrical.h"
#include "Number.h"

namespace engine {

using hostlink::DeclKind;
using hostlink::Instance;

// Defaulted, so each member takes the initial value its declaration gives it.
Circuit::Circuit() = default;

// Builds the message for a model function that returned zero, in the form "the prepare function of
// <use name> (<model name>) failed". The equations reuse it for the initialize, simulate, validate
// and close functions.
std::string callFailure(const Instance& in, const char* function)
{
    return "the " + std::string(function) + " function of " + in.useName() + " (" + in.defName() + ") failed";
}

namespace {
// Look-ups by a scan after the build before the name tables are made again.
constexpr unsigned kScannedLookUps = 16;
}  // namespace

// Decides whether a name look-up scans instead of hashing. Before the build ends (built_ false),
// or once instanceIndex_ holds entries again, the hash tables are used. After the build clears
// them, the first 16 look-ups scan. The 17th rebuilds both name tables and hashes, and later calls
// find instanceIndex_ filled, so they hash as well.
bool Circuit::lookUpByScan() const
{
    if (!built_ || instanceIndex_.size() != 0)
        return false;
    if (++scans_ <= kScannedLookUps)
        return true;
    rebuildNameTables();
    return false;
}

// Fills both name tables from the compact stores: instance i goes under the hash of its use name,
// and node k under the hash of its text. find is given the stored text through a callback to
// compare against the name sought.
void Circuit::rebuildNameTables() const
{
    instanceIndex_.reserve(instances_.size());
    for (size_t i = 0; i < instances_.size(); ++i)
        instanceIndex_.insert(NameTable::hash(instances_[i]->useNameText()), static_cast<int32_t>(i));
    nodeIndex_.reserve(static_cast<size_t>(nodeCount()));
    for (size_t k = 0; k < static_cast<size_t>(nodeCount()); ++k)
        nodeIndex_.insert(NameTable::hash(nodeText(k)), static_cast<int32_t>(k));
}

// Returns the instance's position in netlist order, or -1 if no element has that use name.
int Circuit::findInstance(const std::string& name) const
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

int Circuit::findNode(const std::string& name) const
{
    // Ground names are caught first, so they never reach the tables and give -2, unlike pinNode,
    // which uses -1 for the reference.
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

// Lists up to limit use names of elements with a pin on node, each element once, because the break
// stops at its first matching pin. With limit 3 and five elements on the node the text is "A, B,
// C, ... (5 in all)"; with exactly three there is no suffix. With none it reads "no element".
std::string Circuit::elementsOn(int node, size_t limit) const
{
    std::string list;
    size_t found = 0;
    // pinStart_ holds one more entry than there are connected instances, so during connect this
    // stops at the elements already placed.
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

// Makes two passes over the statements. The first creates each element in netlist order and
// applies .set lines, which may only name elements on earlier lines. The second runs only if the
// first succeeded, and connects pins once every parameter is final, so a NATURE_n text given by a
// .set line still counts. Both passes skip .set statements, so index follows instance order.
// Afterwards the data kept only for messages and the model cache are dropped, whatever the
// outcome.
Error Circuit::build(const Netlist& netlist, const ModelLibrary& library)
{
    library_ = &library;
    // These counts only size the reservations, so the tables do not reallocate while they are
    // filled.
    size_t elements = 0, pins = 0;
    for (const Statement& s : netlist.statements) {
        if (!s.isSet) {
            ++elements;
            pins += s.nodes.size();
        }
    }
    elements += netlist.lines.lines.size();  // at most
    instances_.reserve(elements);
    lineOf_.reserve(elements);
    fileOf_.reserve(elements);
    instanceIndex_.reserve(elements);
    pinStart_.reserve(elements + 1);
    pinNode_.reserve(pins);
    // Lines of the host's electrical elements (R1 a b 1k, V1 in 0 SIN(0 1 1k))
    // are read as statements of their models.
    Statement native;
    // Picks the statement to use for an element line. It is the line as written, unless the name
    // may be a host electrical element and the model field names no library model; then the line
    // is read again into native. use may then point at native, which the next call overwrites, so
    // it must be consumed before the next statement.
    const auto element = [&](const Statement& s, const Statement*& use) -> Error {
        use = &s;
        if (!electrical::mayBeElement(s.name) || model(s.model) != nullptr)
            return {};
        use = &native;
        return electrical::readElementLine(s, netlist, library, native);
    };
    Error e = forEachStatement(netlist, [this, &element](const Statement& s) -> Error {
        const Statement* use = &s;
        if (!s.isSet) {
            Error bad = element(s, use);
            return bad ? bad : addElement(*use);
        }
        // During the build built_ is still false, so this hashes into instanceIndex_ as addElement
        // fills it.
        const int i = findInstance(s.name);
        if (i < 0)
            return errorAt(s.loc, ".set names " + s.name + ", which no element line before it declares");
        return applyParams(*instances_[static_cast<size_t>(i)], s.params, s.loc);
    });
    // Natures come from the declarations and, for pins without one, from the
    // text parameters NATURE_1, NATURE_2, ... (set by now, .set lines included).
    size_t index = 0;
    if (!e)
        e = forEachStatement(netlist, [this, &index, &element](const Statement& s) -> Error {
            const Statement* use = &s;
            if (s.isSet)
                return {};
            Error bad = element(s, use);
            return bad ? bad : connect(index++, *use);
        });
    // Only the checks of the lines needed these.
    std::vector<int32_t>().swap(lineOf_);
    std::vector<uint32_t>().swap(fileOf_);
    files_.clear();
    models_.clear();
    modelIndex_.clear();
    // The tables of the network keep what it holds, no more; the name
    // tables are made again only if many names are looked up.
    instances_.shrink_to_fit();
    // Each shrink drops the capacity left over from the reservations above.
    pinNode_.shrink_to_fit();
    pinStart_.shrink_to_fit();
    nodeChars_.shrink_to_fit();
    nodeStart_.shrink_to_fit();
    nodeNature_.shrink_to_fit();
    // Cleared so the first look-ups after the build take lookUpByScan's scanning path.
    instanceIndex_.clear();
    nodeIndex_.clear();
    // From here on lookUpByScan may answer true.
    built_ = true;
    return e;
}

// Finds a model by name: first the one returned last, then the map, then the library. A library
// model seen for the first time gets an entry with no schema yet; addElement fills that in from
// its first prepared instance. Returns null when the library lacks the name. The bound check keeps
// a stale lastModel_ from matching once models_ is cleared.
Circuit::Model* Circuit::model(const std::string& name)
{
    if (lastModel_ < models_.size() && models_[lastModel_].name == name)
        return &models_[lastModel_];
    const auto it = modelIndex_.find(name);
    if (it != modelIndex_.end()) {
        lastModel_ = it->second;
        return &models_[lastModel_];
    }
    if (!library_->has(name))
        return nullptr;
    lastModel_ = models_.size();
    modelIndex_.emplace(name, lastModel_);
    models_.push_back({name, nullptr});
    return &models_.back();
}

// Creates one instance in this order: it rejects a repeated use name, resolves the model, places
// the instance in the context's value arena, binds it for DC, runs prepare, checks the pin count
// and applies parameters. Only then does it record the instance. Prepare failures carry status 1,
// while input faults keep the default 2. Any early return destroys the instance through
// DestroyOnly, which runs the destructor without freeing the arena memory.
Error Circuit::addElement(const Statement& s)
{
    const uint32_t h = NameTable::hash(s.name);
    const auto useName = [this](int32_t i) { return instances_[static_cast<size_t>(i)]->useNameText(); };
    // The earlier element's place comes from files_, fileOf_ and lineOf_, which hold one entry per
    // recorded instance in instances_ order.
    if (const int32_t first = instanceIndex_.find(s.name, h, useName); first >= 0) {
        const size_t at = static_cast<size_t>(first);
        return errorAt(s.loc,
            "element name " + s.name + " is used twice (first at " + files_[fileOf_[at]] + ":"
                + std::to_string(lineOf_[at]) + ")");
    }
    Model* m = model(s.model);
    if (m == nullptr) {
        const std::string near = library_->closest(s.model);
        return errorAt(s.loc, "unknown model " + s.model + (near.empty() ? "" : " (did you mean " + near + "?)"));
    }
    std::unique_ptr<Instance, DestroyOnly> in(
        new (ctx_.values.allocate(sizeof(Instance), alignof(Instance))) Instance(ctx_, s.model, s.name));
    in->beginBinding(ANLS_DC);
    library_->bind(in.get());
    if (in->prepareFn() == nullptr)
        return errorAt(s.loc, "model library binds no prepare function for " + s.model);
    in->beginPrepare(m->schema);
    // Clears the faulting instance in the context, so none left from an earlier call is reported
    // with this one.
    ctx_.faultBy = nullptr;
    const long ok = in->prepareFn()(in.get());
    const std::string fault = in->endPrepare();
    if (!fault.empty()) {
        Error e = errorAt(s.loc, s.name + " (" + s.model + "): prepare " + fault);
        e.status = 1;
        return e;
    }
    // A zero return from prepare without fault text is reported as a plain call failure.
    if (ok == 0) {
        Error e = errorAt(s.loc, callFailure(*in, "prepare"));
        e.status = 1;
        return e;
    }
    // The first prepared instance of a model provides the schema that later instances of that
    // model receive through beginPrepare.
    if (!m->schema)
        m->schema = in->sharedSchema();
    const int pins = in->pinCount();
    // For example, a model with pins p and n on a line giving three nodes yields "R1: model M has
    // 2 pins (p n), the line gives 3 nodes".
    if (static_cast<int>(s.nodes.size()) != pins) {
        std::string names;
        for (int p = 0; p < pins; ++p)
            names += (p ? " " : "") + in->schema().pin(p).name;
        return errorAt(s.loc,
            s.name + ": model " + s.model + " has " + std::to_string(pins) + " pin" + (pins == 1 ? "" : "s") + " ("
                + names + "), the line gives " + std::to_string(s.nodes.size()) + " node"
                + (s.nodes.size() == 1 ? "" : "s"));
    }
    if (Error e = applyParams(*in, s.params, s.loc))
        return e;
    // instances_.size() before the push is the new instance's index.
    instanceIndex_.insert(h, static_cast<int32_t>(instances_.size()));
    instances_.push_back(std::move(in));
    // files_ gains an entry only when the file differs from the previous element's, so consecutive
    // elements of one file share an index.
    if (files_.empty() || files_.back() != s.loc.file)
        files_.push_back(s.loc.file);
    fileOf_.push_back(static_cast<uint32_t>(files_.size() - 1));
    lineOf_.push_back(s.loc.line);
    return {};
}

// Applies the assignments in order and stops at the first one rejected. Text declarations take the
// value as written, and Parameter declarations must parse as a number. Any other kind, such as an
// output, is refused. setText and setParameter report a problem as non-empty text, which is
// returned with the use name in front.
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
            why = a.name + " is "
                + (decl.kind == DeclKind::Output ? "an output" : "a " + std::string(declKindName(decl.kind))) + " of "
                + in.defName() + ", not a parameter";
        }
        if (!why.empty())
            return errorAt(loc, in.useName() + ": " + why);
    }
    return {};
}

// Maps nature text to a small id: 0 for empty text, otherwise its position in natures_. The search
// is linear from index 1, and new text is appended. The comparison is exact, so texts differing
// only in case get different ids, which connect still accepts as the same.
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

// Places the pins of instance index on nodes in pin order, appending to pinNode_ and ending with a
// new pinStart_ entry. A node comes into being the first time a pin names it and takes that pin's
// nature.
Error Circuit::connect(size_t index, const Statement& s)
{
    Instance& in = *instances_[index];
    const auto nodeText = [this](int32_t k) { return this->nodeText(static_cast<size_t>(k)); };
    for (int p = 0; p < in.pinCount(); ++p) {
        const std::string& node = s.nodes[static_cast<size_t>(p)];
        // Reference pins get -1, carry no nature and are never checked.
        if (isGround(node)) {
            pinNode_.push_back(-1);
            continue;
        }
        const std::string* text = &in.schema().pin(p).nature;
        std::string given;
        // A pin without a declared nature uses the text parameter NATURE_<p+1>, numbered from 1,
        // when the model declares one as text.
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
        if (k < 0) {
            // nodeStart_ holds 32-bit end offsets into nodeChars_, so the total text must stay
            // below UINT32_MAX.
            if (nodeChars_.size() + node.size() >= UINT32_MAX)
                return errorAt(s.loc, "node names take more than 4 GB");
            // nodeStart_ holds one more entry than there are nodes, so its size minus one is the
            // new node's index. Its name runs from the previous end offset to the one pushed next.
            k = static_cast<int32_t>(nodeStart_.size() - 1);
            nodeChars_.append(node);
            nodeStart_.push_back(static_cast<uint32_t>(nodeChars_.size()));
            nodeNature_.push_back(kind);
            nodeIndex_.insert(h, k);
        } else {
            uint32_t& known = nodeNature_[static_cast<size_t>(k)];
            // A node without a nature yet adopts the first one a pin brings, and a pin without one
            // (id 0) agrees with any node.
            if (known == 0) {
                known = kind;
            } else if (kind != 0 && kind != known && strcasecmp(natures_[known].c_str(), text->c_str()) != 0) {
                // Natures that differ only in case, such as electrical and Electrical, are
                // accepted, and the node keeps its first.
                return errorAt(s.loc,
                    "node " + node + " mixes natures: pin " + in.schema().pin(p).name + " of " + in.useName() + " is "
                        + *text + ", but the node is " + natures_[known] + " (from " + elementsOn(k, 3) + ")");
            }
        }
        pinNode_.push_back(k);
    }
    // Offsets into pinNode_ are stored as 32-bit values, and pinNode returns them as int.
    if (pinNode_.size() >= INT32_MAX)
        return errorAt(s.loc, "the netlist has more pins than one run can hold");
    pinStart_.push_back(static_cast<uint32_t>(pinNode_.size()));
    return {};
}

// Rebinds every instance for type and requires it to offer that analysis, with initialize and
// simulate functions; validate and close may be absent. The first instance that falls short stops
// the loop with a failure of status 1.
Error Circuit::bindAll(eAnlsType type)
{
    for (auto& in : instances_) {
        in->beginBinding(type);
        library_->bind(in.get());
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
