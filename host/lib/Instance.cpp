// The model-facing operations of an instance (CModUser) and the engine's
// operations on it. Every misuse by a model (an undeclared entry, an unknown
// name, an index out of range) is recorded as a fault for the engine to
// report; none of them reads or writes outside the instance's storage.
#include "Instance.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace hostlink {

namespace {
constexpr long kMaxUserBytes = 1 << 20;

const char* copyText(Arena& arena, const std::string& text)
{
    char* p = arena.array<char>(text.size() + 1);
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}
constexpr int kScratchEntries = SimContext::Scratch::kEntries;
static_assert(kScratchEntries < UModEntryCells::kNone, "an entry's index fits a cell");

// The cells of an instance whose entries the inline writes do not serve.
constexpr auto kNoCells = [] {
    std::array<uint16_t, UModEntryCells::kCount> cells{};
    cells.fill(UModEntryCells::kNone);
    return cells;
}();

// The cells of `count` entries with these keys (row << 16 | col).
void fillCells(uint16_t* cells, const int32_t* keys, size_t count)
{
    std::fill_n(cells, UModEntryCells::kCount, UModEntryCells::kNone);
    for (size_t k = 0; k < count; ++k) {
        const long row = keys[k] >> 16, col = keys[k] & 0xffff;
        if (UModEntryCells::Covers(row, col))
            cells[UModEntryCells::CellOf(row, col)] = static_cast<uint16_t>(k);
    }
}
static_assert(alignof(CComplex) <= alignof(double), "equation blocks are aligned for doubles");
}  // namespace

Instance::Instance(SimContext& ctx, const std::string& defName, const std::string& useName)
{
    const char* name = ctx.intern(defName);
    cold_.useName_ = copyText(ctx.values, useName);
    cold_.binding_ = ctx.bindings.with(ctx.bindings.none(), [name](Binding& b) { b.defName = name; });
    solution_ = &ctx;
    matrixChanged_ = &ctx.matrixChanged;
    entryCells_ = kNoCells.data();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(Instance, cold_) == kHotBytes, "the record's hot part ends where the cold part starts");
#pragma GCC diagnostic pop
}

Instance::Extra& Instance::extra()
{
    if (!cold_.extra_)
        cold_.extra_ = std::make_unique<Extra>();
    return *cold_.extra_;
}

// What the inline operations of CModUser may serve directly: real values
// outside AC, entries once they are declared, variables once they are mapped.
void Instance::updateFastPath()
{
    const bool ready = prepared_ && !preparing_ && !initializing_;
    // (In AC without complex values, dropComplexValues, nothing is served.)
    const bool real = (reinterpret_cast<uintptr_t>(nodeValC_) | reinterpret_cast<uintptr_t>(entryValC_)) == 0;
    nodeCells_ = schema_ ? schema_->nodeIndex.cells() : nullptr;
    stateCells_ = schema_ ? schema_->stateIndex.cells() : nullptr;
    nodeVal_ = ready && real ? realNodes_ : nullptr;
    stateVal_ = ready && real ? realStates() : nullptr;
    fastEntries_ = ready && real && hasEquations_ ? nEntries_ : 0;
    fastVars_ = ready && real && mapped_ ? nVars_ : 0;
    fastDerivatives_ = analysis_ == ANLS_TRANSIENT && !watchDerivatives_ ? fastVars_ : 0;
    fastEntriesC_ = ready && !real && hasEquations_ ? nEntries_ : 0;
    fastVarsC_ = ready && !real && mapped_ ? nVars_ : 0;
    transient_ = analysis_ == ANLS_TRANSIENT;
    if (hint_ >= nEntries_)
        hint_ = 0;
}

void Instance::faultf(const char* format, ...)
{
    const Instance*& by = cold_.lane_ ? cold_.lane_->faultBy : context().faultBy;
    if (by != nullptr)
        return;  // the first fault is the one worth reporting
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    by = this;
    (cold_.lane_ ? cold_.lane_->fault : context().fault) = text;
}

// --- binding -------------------------------------------------------------

void Instance::beginBinding(eAnlsType analysis)
{
    analysis_ = analysis;
    // No function bound; the model's name stays.
    rebind([](Binding& b) { b = Binding{.defName = b.defName}; });
    offered_ = 0;
    dropEquations();
    updateFastPath();
}

// --- values --------------------------------------------------------------

void Instance::allocateValues()
{
    const Schema& s = *schema_;
    const size_t nN = s.nodes.size(), nS = s.states.size();
    realNodes_ = context().values.array<double>(nN + nS);
    for (size_t i = 0; i < nN; ++i)
        realNodes_[i] = s.node(static_cast<int>(i)).defaultValue;
    for (size_t i = 0; i < nS; ++i)
        realStates()[i] = s.state(static_cast<int>(i)).defaultValue;
    setFlags_ = context().values.array<uint64_t>(nN / 64 + 1);
    flagSlots_ = static_cast<int32_t>(nN);
    if (cold_.extra_)
        cold_.extra_->text.reset();
    if (s.hasText) {
        std::unique_ptr<std::string[]>& text = extra().text;
        text = std::make_unique<std::string[]>(nN);
        for (size_t i = 0; i < nN; ++i)
            text[i] = s.node(static_cast<int>(i)).defaultText;
    }
}

// --- equations -------------------------------------------------------------

void Instance::beginInitialize(eAnlsType analysis, Arena* complexValues)
{
    analysis_ = analysis;
    if (!context().scratch)
        context().scratch = std::make_unique<SimContext::Scratch>();
    SimContext::Scratch& s = *context().scratch;
    hasEquations_ = false;
    nVars_ = pinCount();
    nEntries_ = 0;
    hint_ = 0;
    cold_.initSet_ = 0;
    mapped_ = false;
    entryKey_ = s.key;
    entryCells_ = kNoCells.data();
    cold_.entryKind_ = s.kind;
    entryVal_ = s.val;
    rhs_ = s.rhs;
    cold_.initVal_ = s.init;
    varMap_ = nullptr;
    // Only what the instances before wrote is cleared; this one writes below
    // its pins or the variables it adds (rowOk).
    std::fill_n(s.rhs, s.dirty, 0.0);
    std::fill_n(s.init, s.dirty, 0.0);
    s.dirty = nVars_;
    if (analysis == ANLS_AC) {
        entryValC_ = s.valC;
        rhsC_ = s.rhsC;
        std::fill_n(s.rhsC, s.dirtyC, CComplex());
        s.dirtyC = nVars_;
        makeComplexValues(complexValues ? *complexValues : context().equations);
    } else {
        entryValC_ = nullptr;
        rhsC_ = nullptr;
        nodeValC_ = stateValC_ = nullptr;
    }
    initializing_ = true;
    updateFastPath();
}

void Instance::makeComplexValues(Arena& arena)
{
    // (The real state nodes follow the parameters and outputs, as here.)
    const size_t nN = schema_->nodes.size(), count = nN + schema_->states.size();
    CComplex* values = arena.array<CComplex>(count);
    const double* real = realNodes_;
    for (size_t i = 0; i < count; ++i)
        values[i] = CComplex(real[i]);
    nodeValC_ = values;
    stateValC_ = values + nN;
    if (entryValC_ == nullptr)  // (in AC what the fast paths serve stays)
        updateFastPath();
}

void Instance::dropComplexValues()
{
    nodeValC_ = stateValC_ = nullptr;
    if (entryValC_ == nullptr)  // (in AC what the fast paths serve stays)
        updateFastPath();
}

// The values the model wrote while it initialized: appended to the engine's
// arrays (sink), or copied into this instance's block (`values`).
void Instance::placeValues(const EquationSink* sink, std::byte* values)
{
    const bool ac = entryValC_ != nullptr;
    const bool own = sink == nullptr;
    const size_t nE = static_cast<size_t>(nEntries_), nV = static_cast<size_t>(nVars_);
    if (!own) {
        if (ac) {
            sink->valuesC->insert(sink->valuesC->end(), entryValC_, entryValC_ + nE);
            sink->rhsC->insert(sink->rhsC->end(), rhsC_, rhsC_ + nV);
        } else {
            sink->values->insert(sink->values->end(), entryVal_, entryVal_ + nE);
            sink->rhs->insert(sink->rhs->end(), rhs_, rhs_ + nV);
        }
        entryVal_ = rhs_ = nullptr;
        entryValC_ = rhsC_ = nullptr;
    } else if (ac) {
        auto* c = reinterpret_cast<CComplex*>(values);
        std::copy_n(entryValC_, nE, c);
        std::copy_n(rhsC_, nV, c + nE);
        entryValC_ = c;
        rhsC_ = c + nE;
        entryVal_ = rhs_ = nullptr;
    } else {
        auto* v = reinterpret_cast<double*>(values);
        std::copy_n(entryVal_, nE, v);
        std::copy_n(rhs_, nV, v + nE);
        entryVal_ = v;
        rhs_ = v + nE;
    }
}

void Instance::endInitialize(const EquationSink* sink)
{
    initializing_ = false;
    const bool ac = entryValC_ != nullptr;
    const size_t nE = static_cast<size_t>(nEntries_), nV = static_cast<size_t>(nVars_);
    // The values go to the engine's arrays when it gives them, else into
    // this instance's block.
    const bool own = sink == nullptr;
    const size_t valueBytes = own ? (ac ? 16 : 8) * (nE + nV) : 0;
    // The instances of a model mostly declare the same entries and set the
    // same initial values: rows, columns, kinds and initial values are kept
    // once while the equations last, as the last instance of the model left
    // them. (No entry is declared after initialize, and an initial value set
    // later goes to a block of the instance's own: the shared arrays are only
    // read from now on.)
    Arena& arena = context().equations;
    Schema::Entries& last = schema_->lastEntries;
    if (last.arena != &arena || last.generation != arena.generation())
        last = {&arena, arena.generation()};
    const bool shared = last.key != nullptr && last.count == nE && std::equal(entryKey_, entryKey_ + nE, last.key)
        && std::equal(cold_.entryKind_, cold_.entryKind_ + nE, last.kind);
    constexpr size_t kCellBytes = sizeof(uint16_t) * UModEntryCells::kCount;
    const size_t entryBytes = shared ? 0 : 5 * nE + kCellBytes;
    // Initial values only when the model set any (compared bit for bit).
    const bool initShared = cold_.initSet_ != 0 && last.init != nullptr && last.vars == nV
        && last.initSet == cold_.initSet_ && std::memcmp(cold_.initVal_, last.init, 8 * nV) == 0;
    const size_t initBytes = cold_.initSet_ != 0 && !initShared ? 8 * nV : 0;
    // Packed: doubles first, then 4-, 2- and 1-byte arrays (at least a byte,
    // so that the block has an address of its own).
    const size_t bytes = std::max<size_t>(valueBytes + initBytes + 4 * nV + entryBytes, 1);
    auto* p = static_cast<std::byte*>(arena.allocate(bytes, alignof(double)));
    auto take = [&p](size_t n) {
        std::byte* q = p;
        p += n;
        return q;
    };
    std::byte* values = take(valueBytes);
    double* init = initShared ? last.init : nullptr;
    if (initBytes != 0) {
        init = reinterpret_cast<double*>(take(initBytes));
        std::copy_n(cold_.initVal_, nV, init);
        last.init = init;
        last.vars = nV;
        last.initSet = cold_.initSet_;
    }
    auto* map = reinterpret_cast<int32_t*>(take(4 * nV));
    const int32_t* key = last.key;
    const uint8_t* kind = last.kind;
    const uint16_t* cells = last.cells;
    if (!shared) {
        auto* ownKey = reinterpret_cast<int32_t*>(take(4 * nE));
        auto* ownCells = reinterpret_cast<uint16_t*>(take(kCellBytes));
        auto* ownKind = reinterpret_cast<uint8_t*>(take(nE));
        std::copy_n(entryKey_, nE, ownKey);
        std::copy_n(cold_.entryKind_, nE, ownKind);
        fillCells(ownCells, ownKey, nE);
        key = ownKey;
        kind = ownKind;
        cells = ownCells;
        last.count = nE;
        last.key = key;
        last.kind = kind;
        last.cells = cells;
    }
    std::fill_n(map, nV, -1);
    placeValues(sink, values);
    cold_.initVal_ = init;
    entryKey_ = key;
    entryCells_ = cells;
    varMap_ = map;
    cold_.entryKind_ = kind;
    hint_ = 0;
    hasEquations_ = own;  // with a sink: once the engine relocates them
    updateFastPath();
}

// Forgets the equations of the last analysis (their arena is about to be
// reset) and its AC values.
void Instance::dropEquations()
{
    hasEquations_ = false;
    mapped_ = false;
    nEntries_ = 0;
    nVars_ = 0;  // nothing to read or write until the next initialize
    entryVal_ = rhs_ = cold_.initVal_ = nullptr;
    varMap_ = nullptr;
    entryKey_ = nullptr;
    entryCells_ = kNoCells.data();
    cold_.entryKind_ = nullptr;
    entryValC_ = rhsC_ = nullptr;
    nodeValC_ = stateValC_ = nullptr;
    hint_ = 0;
}

void Instance::mapped()
{
    mapped_ = true;
    updateFastPath();
}

namespace {
// Points `entries` and `rhs` at the engine's storage, moving what they held.
template <class T>
void moveTo(T*& entries, T*& rhs, T* newEntries, T* newRhs, int nEntries, int nVars)
{
    if (entries != nullptr) {
        std::copy_n(entries, nEntries, newEntries);
        std::copy_n(rhs, nVars, newRhs);
    }
    entries = newEntries;
    rhs = newRhs;
}
}  // namespace

void Instance::relocate(CComplex* values, CComplex* rhs)
{
    moveTo(entryValC_, rhsC_, values, rhs, nEntries_, nVars_);
    hasEquations_ = true;
    updateFastPath();
}

void Instance::relocate(double* values, double* rhs)
{
    moveTo(entryVal_, rhs_, values, rhs, nEntries_, nVars_);
    hasEquations_ = true;
    updateFastPath();
}

bool Instance::rowOk(long row, const char* op)
{
    if (row < 0 || row >= kMaxVars) {
        faultf("%s row or column %ld, outside 0 to %d", op, row, kMaxVars - 1);
        return false;
    }
    if (row >= nVars_) {
        if (!initializing_) {
            faultf("%s variable %ld, but it has only %d", op, row, nVars_);
            return false;
        }
        nVars_ = static_cast<int32_t>(row + 1);
        SimContext::Scratch& s = *context().scratch;
        s.dirty = std::max(s.dirty, nVars_);
        s.dirtyC = std::max(s.dirtyC, nVars_);
    }
    return true;
}

int Instance::entryIndex(long row, long col, const char* op)
{
    if (row < 0 || col < 0 || row >= kMaxVars || col >= kMaxVars) {
        faultf("%s entry (%ld,%ld), outside the instance's variables", op, row, col);
        return -1;
    }
    const int32_t key = static_cast<int32_t>(row << 16 | col);
    if (hint_ < nEntries_ && entryKey_[hint_] == key) {
        const int k = hint_;
        hint_ = k + 1 < nEntries_ ? k + 1 : 0;
        return k;
    }
    for (int k = 0; k < nEntries_; ++k) {
        if (entryKey_[k] == key) {
            hint_ = k + 1 < nEntries_ ? k + 1 : 0;
            return k;
        }
    }
    faultf("%s entry (%ld,%ld), which it has not declared", op, row, col);
    return -1;
}

double Instance::readVar(long i, const char* op) const
{
    if (i < 0 || i >= nVars_) {
        const_cast<Instance*>(this)->faultf("%s variable %ld, but it has %d", op, i, nVars_);
        return 0.0;
    }
    if (varMap_ == nullptr || context().x == nullptr || varMap_[i] < 0)
        return 0.0;
    return context().x[varMap_[i]];
}

// The slot of a name among the parameters and outputs, or among the
// state nodes; a fault when the model has not declared it.
int Instance::slotIn(const NameIndex Schema::*names, const char* name, const char* op, const char* what)
{
    if (schema_ == nullptr || name == nullptr) {
        faultf("%s %s before declaring any", op, what);
        return -1;
    }
    const NameIndex& index = (*schema_).*names;
    // In a parallel phase the shared name cache is only read.
    int slot = UModNameCell::Find(index.cells(), name);
    if (slot < 0)
        slot = cold_.lane_ ? index.findSlow(name) : index.find(name);
    if (slot < 0)
        faultf("%s %s \"%s\", which it has not declared", op, what, name);
    return slot;
}

int Instance::nodeSlot(const char* name, const char* op) { return slotIn(&Schema::nodeIndex, name, op, "quantity"); }

int Instance::stateSlot(const char* name, const char* op)
{
    return slotIn(&Schema::stateIndex, name, op, "state node");
}

// A parameter, output or state node by name: its complex value in AC, its
// real value otherwise (a real value read as complex has no imaginary part,
// a complex one written outside AC keeps its real part).
CComplex Instance::readNamed(bool state, const char* name)
{
    const int s = state ? stateSlot(name, "reads") : nodeSlot(name, "reads");
    if (s < 0)
        return {};
    CComplex* complex = state ? stateValC_ : nodeValC_;
    return complex ? complex[s] : CComplex((state ? realStates() : realNodes_)[s]);
}

void Instance::writeNamed(bool state, const char* name, const CComplex& value)
{
    const int s = state ? stateSlot(name, "writes") : nodeSlot(name, "writes");
    if (s < 0)
        return;
    if (CComplex* complex = state ? stateValC_ : nodeValC_)
        complex[s] = value;
    else if (entryValC_ == nullptr)  // (in AC without complex values: dropped)
        (state ? realStates() : realNodes_)[s] = value.re;
}

}  // namespace hostlink

// --- the model's view: CModUser --------------------------------------------

using hostlink::Decl;
using hostlink::DeclKind;
using hostlink::Instance;
using hostlink::self;

const char* CModUser::GetDefName() const { return self(this).defName(); }
const char* CModUser::GetUseName() const { return self(this).cold_.useName_; }
eAnlsType CModUser::GetAnalysisType() const { return self(this).analysis_; }

void CModUser::AddAvailableAnalysisType(eAnlsType type, const char*)
{
    if (type >= 0 && type < 8)
        self(this).offered_ |= static_cast<uint8_t>(1u << type);
}

void CModUser::SetUMODPrepFct(UMODFct f)
{
    self(this).rebind([f](hostlink::Binding& b) { b.prep = f; });
}
void CModUser::SetUMODInitFct(UMODFct f)
{
    self(this).rebind([f](hostlink::Binding& b) { b.init = f; });
}
void CModUser::SetUMODSimFct(UMODFct f)
{
    self(this).rebind([f](hostlink::Binding& b) { b.sim = f; });
}
void CModUser::SetUMODValidFct(UMODFct f)
{
    self(this).rebind([f](hostlink::Binding& b) { b.valid = f; });
}
void CModUser::SetUMODCloseFct(UMODFct f)
{
    self(this).rebind([f](hostlink::Binding& b) { b.close = f; });
}
void CModUser::SetSpecFct_SaveInitVal(UMODSaveInitValFct f)
{
    self(this).rebind([f](hostlink::Binding& b) { b.save = f; });
}

void CModUser::SetSymbolicGSEntry(long row, long col) { SetSymbolicGSEntry(row, col, 0, GS_ENTRY_ORDINARY); }

void CModUser::SetSymbolicGSEntry(long row, long col, int, long flag)
{
    Instance& in = self(this);
    if (!in.initializing_) {
        in.faultf("declares entry (%ld,%ld) outside its initialize function", row, col);
        return;
    }
    if (flag != GS_ENTRY_ORDINARY && flag != GS_ENTRY_DERIVATIVE && flag != GS_ENTRY_JACOBIAN_ONLY) {
        in.faultf("declares entry (%ld,%ld) with unknown kind %ld", row, col, flag);
        return;
    }
    if (!in.rowOk(row, "declares") || !in.rowOk(col, "declares"))
        return;
    const int32_t key = static_cast<int32_t>(row << 16 | col);
    for (int k = 0; k < in.nEntries_; ++k) {
        if (in.entryKey_[k] == key) {
            in.kinds()[k] = static_cast<uint8_t>(flag);
            return;
        }
    }
    if (in.nEntries_ >= hostlink::kScratchEntries) {
        in.faultf("declares more than %d entries", hostlink::kScratchEntries);
        return;
    }
    const int k = in.nEntries_++;
    in.keys()[k] = key;
    in.kinds()[k] = static_cast<uint8_t>(flag);
    in.entryVal_[k] = 0.0;
    if (in.entryValC_)
        in.entryValC_[k] = CComplex();
}

void CModUser::SetRealGSEntrySlow(long row, long col, double value)
{
    Instance& in = self(this);
    const int k = in.entryIndex(row, col, "writes");
    if (k < 0)
        return;
    if (in.entryValC_) {
        in.entryValC_[k] = value;
    } else if (in.entryVal_[k] != value) {
        in.entryVal_[k] = value;
        *in.matrixChanged_ = true;
    }
}

void CModUser::SetCplxGSEntrySlow(long row, long col, const CComplex& value)
{
    Instance& in = self(this);
    const int k = in.entryIndex(row, col, "writes");
    if (k < 0)
        return;
    if (in.entryValC_) {
        in.entryValC_[k] = value;
    } else if (in.entryVal_[k] != value.re) {
        in.entryVal_[k] = value.re;
        *in.matrixChanged_ = true;
    }
}

void CModUser::SetRealRSEntrySlow(long row, double value)
{
    Instance& in = self(this);
    if (!in.rowOk(row, "writes the right-hand side of"))
        return;
    if (in.rhsC_)
        in.rhsC_[row] = value;
    else
        in.rhs_[row] = value;
}

void CModUser::SetCplxRSEntrySlow(long row, const CComplex& value)
{
    Instance& in = self(this);
    if (!in.rowOk(row, "writes the right-hand side of"))
        return;
    if (in.rhsC_)
        in.rhsC_[row] = value;
    else
        in.rhs_[row] = value.re;
}

double CModUser::GetSVValSlow(long i) const { return self(this).readVar(i, "reads"); }

double CModUser::GetDSVValSlow(long i) const
{
    const Instance& in = self(this);
    const double x = in.readVar(i, "reads the derivative of");
    const hostlink::SimContext& c = *(&in.context());
    if (in.analysis_ != ANLS_TRANSIENT || c.hist == nullptr || i < 0 || i >= in.nVars_ || in.varMap_ == nullptr
        || in.varMap_[i] < 0)
        return 0.0;
    in.cold_.derivativeReads_ |= uint64_t{1} << i;
    return c.D * x + c.hist[in.varMap_[i]];
}

CComplex CModUser::GetCplxSVValSlow(long i) const
{
    const Instance& in = self(this);
    if (i < 0 || i >= in.nVars_) {
        const_cast<Instance&>(in).faultf("reads variable %ld, but it has %d", i, in.nVars_);
        return {};
    }
    if (in.varMap_ == nullptr || in.context().xc == nullptr || in.varMap_[i] < 0)
        return {};
    return in.context().xc[in.varMap_[i]];
}

void CModUser::SetSVVal(long i, double value)
{
    Instance& in = self(this);
    if (!in.rowOk(i, "sets the initial value of"))
        return;
    if (!in.initializing_ && (in.cold_.initVal_ == nullptr || in.cold_.initVal_ != in.extra().initial.get())) {
        // After initialize: into a block of the instance's own (the values
        // kept at initialize may be shared, and the equation arena is not to
        // be touched while models run in parallel).
        auto late = std::make_unique<double[]>(static_cast<size_t>(in.nVars_));
        if (in.cold_.initVal_ != nullptr)
            std::copy_n(in.cold_.initVal_, in.nVars_, late.get());
        in.extra().initial = std::move(late);
        in.cold_.initVal_ = in.extra().initial.get();
    }
    in.cold_.initVal_[i] = value;
    in.cold_.initSet_ |= uint64_t{1} << i;
}

double CModUser::GetValNode_ncSlow(const char* name) { return self(this).readNamed(false, name).re; }
CComplex CModUser::GetValNode_ncCplxSlow(const char* name) { return self(this).readNamed(false, name); }
void CModUser::SetValNode_ncSlow(const char* name, double value) { self(this).writeNamed(false, name, value); }
void CModUser::SetValNode_ncCplxSlow(const char* name, const CComplex& value)
{
    self(this).writeNamed(false, name, value);
}
double CModUser::GetValNode_StateSlow(const char* name) { return self(this).readNamed(true, name).re; }
CComplex CModUser::GetValNode_StateCplxSlow(const char* name) { return self(this).readNamed(true, name); }
void CModUser::SetValNode_StateSlow(const char* name, double value) { self(this).writeNamed(true, name, value); }
void CModUser::SetValNode_StateCplxSlow(const char* name, const CComplex& value)
{
    self(this).writeNamed(true, name, value);
}

const char* CModUser::GetValNode_ncStrg(const char* name)
{
    Instance& in = self(this);
    const int s = in.nodeSlot(name, "reads");
    if (s < 0 || !in.cold_.extra_ || !in.cold_.extra_->text)
        return "";
    return in.cold_.extra_->text[s].c_str();
}

bool hostlink::isInitialValueName(const char* name)
{
    for (const char* n : {"S0", "V0", "PHI0", "OMEGA0", "T0", "P0", "Q0", "FLUX0"})
        if (std::strcmp(n, name) == 0)
            return true;
    return false;
}

int CModUser::IsParamSetFlagSlow(const char* name)
{
    Instance& in = self(this);
    const int s = in.nodeSlot(name, "asks whether the user set");
    if (s < 0)
        return 0;
    return in.isSet(s) || (in.context().uic && hostlink::isInitialValueName(name)) ? 1 : 0;
}

void* CModUser::AllocateUserDataMemory(long bytes)
{
    Instance& in = self(this);
    if (bytes <= 0 || bytes > hostlink::kMaxUserBytes) {
        in.faultf("asks for %ld bytes of DC hand-over memory", bytes);
        bytes = 8;
    }
    Instance::Extra& x = in.extra();
    x.pending = std::make_unique<double[]>(static_cast<size_t>(bytes + 7) / 8);
    x.pendingBytes = static_cast<int32_t>(bytes);
    return x.pending.get();
}

void CModUser::SetUserData(void* block, long bytes)
{
    Instance& in = self(this);
    if (block == nullptr || bytes <= 0 || bytes > hostlink::kMaxUserBytes) {
        in.faultf("stores %ld bytes of DC hand-over from %p", bytes, block);
        return;
    }
    Instance::Extra& x = in.extra();
    if (block == x.pending.get()) {
        x.userData = std::move(x.pending);
        x.userBytes = static_cast<int32_t>(std::min<long>(bytes, x.pendingBytes));
        x.pendingBytes = 0;
        return;
    }
    auto copy = std::make_unique<double[]>(static_cast<size_t>(bytes + 7) / 8);
    std::memcpy(copy.get(), block, static_cast<size_t>(bytes));
    x.userData = std::move(copy);
    x.userBytes = static_cast<int32_t>(bytes);
}

void* CModUser::GetDCUserData(long* bytes)
{
    Instance& in = self(this);
    Instance::Extra& x = in.extra();
    if (x.userBytes <= 0) {
        in.faultf("reads a DC hand-over that no DC analysis stored");
        // A zero block keeps a model that reads it anyway inside memory.
        if (!x.userData)
            x.userData = std::make_unique<double[]>(8);
        if (bytes)
            *bytes = 0;
        return x.userData.get();
    }
    if (bytes)
        *bytes = x.userBytes;
    return x.userData.get();
}
