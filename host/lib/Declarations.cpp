// Declarations of an instance: what its prepare function declares (checked
// against the declarations an earlier instance of the model made, which it
// shares while they agree) and the parameters the user gives.
#include <cstring>

#include "Instance.h"

namespace hostlink {

// --- prepare -------------------------------------------------------------

void Instance::beginPrepare(Schema* shared)
{
    // A null `shared` means no earlier schema to match, so this instance builds one of its own
    // under its model's name.
    ownSchema_ = shared == nullptr;
    schema_ = shared ? shared : context().newSchema();
    if (ownSchema_)
        schema_->model = defName();
    // cursor_ counts the shared schema's declarations this instance has matched so far, in order.
    cursor_ = 0;
    preparing_ = true;
}

void Instance::declare(Decl decl, const DeclTexts& texts)
{
    if (!preparing_) {
        faultf("declares \"%s\" outside its prepare function", decl.name.c_str());
        return;
    }
    // While sharing, each declaration must equal the one at cursor_; a match only advances
    // cursor_. Example: shared pins a, b; this instance declares a, then c: cursor_ becomes 1, c
    // mismatches, the fork copies a, and c is added to the new schema.
    if (!ownSchema_) {
        if (cursor_ < schema_->decls.size()) {
            const Decl& known = schema_->decls[cursor_];
            if (known.kind == decl.kind && known.name == decl.name && known.nature == decl.nature
                && known.defaultValue == decl.defaultValue && known.defaultText == decl.defaultText) {
                ++cursor_;
                return;
            }
        }
        forkSchema();  // this instance declares something else
    }
    // A non-empty text from add is reported as a fault, and preparation goes on.
    const std::string error = schema_->add(std::move(decl), texts);
    if (!error.empty())
        faultf("%s", error.c_str());
}

// Gives this instance declarations of its own: those it made so far.
void Instance::forkSchema()
{
    Schema* own = context().newSchema();
    own->model = schema_->model;
    // Only the first cursor_ declarations are copied, with their literals, so the new schema holds
    // exactly what this instance has declared so far.
    for (uint32_t i = 0; i < cursor_; ++i)
        own->add(schema_->decls[i], schema_->literals[i]);
    schema_ = own;
    ownSchema_ = true;
    updateFastPath();
}

// The declaration that a modifier of the shared schema would change, when
// it already holds what the modifier says (then nothing needs changing).
const Decl* Instance::sharedDecl(const char* name) const
{
    // Null whenever the schema is not shared, so the caller goes on to lastDecl.
    if (!preparing_ || ownSchema_ || name == nullptr)
        return nullptr;
    // Modifiers mostly follow the declaration they modify.
    const int i = schema_->findDeclFrom(cursor_ - 1, name);
    // Only declarations this instance has already matched count; one past cursor_ belongs to later
    // declarations it has not made.
    if (i < 0 || static_cast<uint32_t>(i) >= cursor_)
        return nullptr;
    return &schema_->decls[static_cast<size_t>(i)];
}

Decl* Instance::lastDecl(const char* name, const char* op)
{
    if (!preparing_ || name == nullptr) {
        faultf("%s \"%s\" outside its prepare function", op, name ? name : "(null)");
        return nullptr;
    }
    const int index = schema_->findDecl(name);
    // With a shared schema, the same cursor_ bound applies as in sharedDecl.
    if (index < 0 || (!ownSchema_ && static_cast<uint32_t>(index) >= cursor_)) {
        faultf("%s \"%s\", which it has not declared", op, name);
        return nullptr;
    }
    // Forking before handing out a writable pointer keeps other instances' shared schema
    // unchanged; the index stays valid because the fork copies the first cursor_ declarations in
    // their order.
    if (!ownSchema_)
        forkSchema();
    return &schema_->decls[static_cast<size_t>(index)];
}

std::string Instance::endPrepare()
{
    preparing_ = false;
    // Declaring fewer than the shared schema holds would otherwise leave this instance with
    // declarations it never made.
    if (!ownSchema_ && cursor_ != schema_->decls.size())
        forkSchema();  // declared fewer than the shared schema holds
    // A shared schema was sealed by the instance that built it, so later instances skip this.
    if (!schema_->sealed)
        schema_->seal();
    // Returning here skips allocateValues, and prepared_ stays false.
    if (static_cast<int>(schema_->pins.size()) > kMaxVars)
        return "declares more than 64 pins";
    allocateValues();
    prepared_ = true;
    updateFastPath();
    // A fault this instance raised during prepare is returned as the result.
    if (context().faultBy == this)
        return context().fault;
    return {};
}

std::string Instance::setParameter(const std::string& name, double value)
{
    const int slot = schema_->nodeIndex.findSlow(name.c_str());
    if (slot < 0)
        return "model " + std::string(defName()) + " has no parameter \"" + name + "\"";
    const Decl& d = schema_->node(slot);
    if (d.kind == DeclKind::Output)
        return "\"" + name + "\" is an output of " + std::string(defName()) + ", not a parameter";
    if (d.kind == DeclKind::Text)
        return "\"" + name + "\" of " + std::string(defName()) + " takes a text, not a number";
    realNodes_[slot] = value;
    // setFlags_ keeps one bit per slot, 64 per word: slot 70 sets bit 6 of word 1.
    setFlags_[slot >> 6] |= uint64_t{1} << (slot & 63);
    return {};
}

std::string Instance::setParameterDecl(int decl, double value)
{
    const Decl& d = schema_->decls[static_cast<size_t>(decl)];
    // Other kinds go by name through setParameter, which checks the kind and returns its message.
    if (d.kind != DeclKind::Parameter)
        return setParameter(d.name, value);
    realNodes_[d.slot] = value;
    setFlags_[d.slot >> 6] |= uint64_t{1} << (d.slot & 63);
    return {};
}

std::string Instance::setText(const std::string& name, const std::string& value)
{
    const int slot = schema_->nodeIndex.findSlow(name.c_str());
    if (slot < 0)
        return "model " + std::string(defName()) + " has no parameter \"" + name + "\"";
    if (schema_->node(slot).kind != DeclKind::Text)
        return "\"" + name + "\" of " + std::string(defName()) + " takes a number, not a text";
    extra().text[slot] = value;
    setFlags_[slot >> 6] |= uint64_t{1} << (slot & 63);
    return {};
}

const char* Instance::textValue(int slot) const
{
    // Without text storage, the empty string is returned.
    return cold_.extra_ && cold_.extra_->text ? cold_.extra_->text[slot].c_str() : "";
}

}  // namespace hostlink

// --- the model's view: declarations -------------------------------------------

using hostlink::Decl;
using hostlink::DeclKind;
using hostlink::DeclTexts;
using hostlink::Instance;
using hostlink::self;

namespace {

// The literals of the declaration `d`, one of the instance's schema.
hostlink::DeclTexts& literalsOf(Instance& in, const Decl* d)
{
    // literals runs parallel to decls, so d's index in the instance's schema selects its literals.
    return in.sharedSchema()->literals[static_cast<size_t>(d - in.schema().decls.data())];
}

}  // namespace

// The declaration a later instance makes is, as a rule, the one the first
// instance made at the same place: it is recognised without being built.
// (A macro: only members of CModUser see the instance's prepare state.)
#define HOSTLINK_DECLARES_SHARED(in, ...)                                                                              \
    ((in).preparing_ && !(in).ownSchema_ && (in).schema_->matches((in).cursor_, __VA_ARGS__) && (++(in).cursor_, true))

void CModUser::AddNode__c(const char* name, const char* nature)
{
    // When the shared schema already holds this pin at cursor_, the macro advances cursor_ and
    // nothing is built.
    if (HOSTLINK_DECLARES_SHARED(self(this), DeclKind::Pin, name, nature, 0.0, nullptr))
        return;
    Decl d;
    d.kind = DeclKind::Pin;
    // A null name or nature is stored as empty, while the literal keeps the pointer as given.
    d.name = name ? name : "";
    d.nature = nature ? nature : "";
    self(this).declare(std::move(d), {.name = DeclTexts::Literal(name), .nature = DeclTexts::Literal(nature)});
}

void CModUser::AddNode_nc(const char* name, double value, long kind, int)
{
    // Only parameter and output kinds try the shared match; any other kind falls through to the
    // fault below.
    if ((kind == NODE_KIND_PARAMETER || kind == NODE_KIND_OUTPUT)
        && HOSTLINK_DECLARES_SHARED(self(this), kind == NODE_KIND_PARAMETER ? DeclKind::Parameter : DeclKind::Output,
            name, nullptr, value, nullptr))
        return;
    Decl d;
    d.name = name ? name : "";
    if (kind == NODE_KIND_PARAMETER) {
        d.kind = DeclKind::Parameter;
    } else if (kind == NODE_KIND_OUTPUT) {
        d.kind = DeclKind::Output;
    } else {
        self(this).faultf("declares \"%s\" of unknown kind %ld", d.name.c_str(), kind);
        return;
    }
    d.defaultValue = value;
    self(this).declare(std::move(d), {.name = DeclTexts::Literal(name)});
}

void CModUser::AddNode_nc(const char* name, const char* text, long kind, int)
{
    if (kind == NODE_KIND_PARAMETER && HOSTLINK_DECLARES_SHARED(self(this), DeclKind::Text, name, nullptr, 0.0, text))
        return;
    Decl d;
    d.name = name ? name : "";
    if (kind != NODE_KIND_PARAMETER) {
        self(this).faultf("declares text \"%s\" of kind %ld, not a parameter", d.name.c_str(), kind);
        return;
    }
    d.kind = DeclKind::Text;
    d.defaultText = text ? text : "";
    d.dataType = DATATYPE_STRING;
    self(this).declare(std::move(d), {.name = DeclTexts::Literal(name), .text = DeclTexts::Literal(text)});
}

void CModUser::SetInfoNode_nc(const char* name, const char* text, unsigned short language)
{
    Instance& in = self(this);
    // Nothing changes when the shared declaration already carries the same info text and language;
    // otherwise lastDecl forks before writing.
    if (const Decl* d = in.sharedDecl(name);
        d && d->hasInfo && DeclTexts::Same(text, literalsOf(in, d).info, d->info) && d->language == language)
        return;
    if (Decl* d = in.lastDecl(name, "sets the info text of")) {
        d->hasInfo = true;
        d->info = text ? text : "";
        d->language = language;
        literalsOf(in, d).info = DeclTexts::Literal(text);
    }
}

void CModUser::SetUnitNameNode_nc(const char* name, const char* unit)
{
    Instance& in = self(this);
    // A stored quantity type counts as a difference, since this call clears it.
    if (const Decl* d = in.sharedDecl(name);
        d && d->hasUnit && DeclTexts::Same(unit, literalsOf(in, d).unit, d->unit) && !d->hasQuantityType)
        return;
    if (Decl* d = in.lastDecl(name, "sets the unit of")) {
        d->hasUnit = true;
        d->unit = unit ? unit : "";
        // Setting a unit without a quantity type drops one set earlier, in the declaration and in
        // its literals alike.
        d->hasQuantityType = false;
        d->quantityType.clear();
        literalsOf(in, d).unit = DeclTexts::Literal(unit);
        literalsOf(in, d).quantityType = nullptr;
    }
}

void CModUser::SetUnitNameNode_nc(const char* name, const char* unit, const char* quantityType)
{
    Instance& in = self(this);
    // Both the unit and the quantity type must already match for the shared declaration to be left
    // as it is.
    if (const Decl* d = in.sharedDecl(name); d && d->hasUnit && d->hasQuantityType) {
        const hostlink::DeclTexts& t = literalsOf(in, d);
        if (DeclTexts::Same(unit, t.unit, d->unit) && DeclTexts::Same(quantityType, t.quantityType, d->quantityType))
            return;
    }
    if (Decl* d = in.lastDecl(name, "sets the unit of")) {
        d->hasUnit = true;
        d->unit = unit ? unit : "";
        d->hasQuantityType = true;
        d->quantityType = quantityType ? quantityType : "";
        literalsOf(in, d).unit = DeclTexts::Literal(unit);
        literalsOf(in, d).quantityType = DeclTexts::Literal(quantityType);
    }
}

void CModUser::SetDataTypeNode_nc(const char* name, eDataType type)
{
    Instance& in = self(this);
    // Data types are compared directly; there is no literal to check.
    if (const Decl* d = in.sharedDecl(name); d && d->dataType == type)
        return;
    if (Decl* d = in.lastDecl(name, "sets the data type of"))
        d->dataType = type;
}

void CModUser::AddNode_State(const char* name, double initial)
{
    // A state declaration matches a shared one by name and initial value.
    if (HOSTLINK_DECLARES_SHARED(self(this), DeclKind::State, name, nullptr, initial, nullptr))
        return;
    Decl d;
    d.kind = DeclKind::State;
    d.name = name ? name : "";
    d.defaultValue = initial;
    self(this).declare(std::move(d), {.name = DeclTexts::Literal(name)});
}
