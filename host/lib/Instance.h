// One model instance as the host keeps it: binding, declared quantities and
// their values, the equations of the present analysis and the DC hand-over.
// Models reach it through the CModUser operations; the engine and the tests
// drive it through the operations below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Schema.h"
#include "SimContext.h"
#include "hostapi/ModUser.h"

namespace hostlink {

class Instance final : public CModUser {
public:
    static constexpr int kMaxVars = 64;  // pins + internal variables of one instance
    // The first bytes of the record: what the engine and the models read at
    // every call (what the engine fetches ahead of its calls).
    static constexpr size_t kHotBytes = 200;

    Instance(SimContext& ctx, const std::string& defName, const std::string& useName);
    ~Instance() = default;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // (The present solution the models read is the context's first part.)
    SimContext& context() const { return *static_cast<SimContext*>(const_cast<UModSolution*>(solution_)); }
    const char* defName() const { return cold_.binding_->defName; }
    std::string useName() const { return cold_.useName_; }
    const char* useNameText() const { return cold_.useName_; }

    // Binding for one analysis type (RegisterUMODELFct fills it).
    void beginBinding(eAnlsType analysis);
    eAnlsType analysis() const { return analysis_; }
    bool offers(int analysis) const { return (offered_ >> analysis) & 1u; }
    UMODFct prepareFn() const { return cold_.binding_->prep; }
    UMODFct initializeFn() const { return cold_.binding_->init; }
    UMODFct simulateFn() const { return cold_.binding_->sim; }
    UMODFct validateFn() const { return cold_.binding_->valid; }
    UMODFct closeFn() const { return cold_.binding_->close; }
    UMODSaveInitValFct saveInitValFn() const { return cold_.binding_->save; }

    // Prepare. `shared` is the model's schema made by an earlier instance,
    // or null; declarations that differ from it give this instance its own.
    // Schemas belong to the context they were made in.
    void beginPrepare(Schema* shared);
    std::string endPrepare();  // empty, or what is wrong with the declarations
    bool prepared() const { return prepared_; }
    const Schema& schema() const { return *schema_; }
    Schema* sharedSchema() const { return schema_; }

    // Values of declared quantities.
    std::string setParameter(const std::string& name, double value);  // user-given
    // The same for the parameter declared at `decl` of the schema (found by
    // its name already).
    std::string setParameterDecl(int decl, double value);
    std::string setText(const std::string& name, const std::string& value);
    double nodeValue(int slot) const { return realNodes_[slot]; }
    CComplex nodeValueC(int slot) const { return nodeValC_ ? nodeValC_[slot] : CComplex(realNodes_[slot]); }
    const char* textValue(int slot) const;
    const double* values() const { return realNodes_; }  // parameters, outputs, then state nodes
    bool isSet(int slot) const { return slot < flagSlots_ && ((setFlags_[slot >> 6] >> (slot & 63)) & 1u); }
    double stateValue(int slot) const { return realStates()[slot]; }
    CComplex stateValueC(int slot) const { return stateValC_ ? stateValC_[slot] : CComplex(realStates()[slot]); }

    // Equations of one analysis: initialize declares, then the engine maps
    // the variables and entries to its unknowns and matrix slots and calls
    // mapped(); from then on models read and write through the fast paths.
    // In AC the complex values of the parameters, outputs and state nodes
    // come from `complexValues` (by default the context's equation arena).
    void beginInitialize(eAnlsType analysis, Arena* complexValues = nullptr);
    // Where endInitialize appends the values of the entries and right-hand
    // side instead of keeping them (real or complex, by the analysis).
    struct EquationSink {
        std::vector<double>* values;
        std::vector<double>* rhs;
        std::vector<CComplex>* valuesC;
        std::vector<CComplex>* rhsC;
    };
    void endInitialize(const EquationSink* sink = nullptr);
    void mapped();
    // Moves the entry values and the right-hand side into storage the engine
    // owns (entryCount() and varCount() numbers), for assembly in one sweep;
    // after endInitialize with a sink, points at where they were appended.
    void relocate(double* values, double* rhs);
    void relocate(CComplex* values, CComplex* rhs);
    int varCount() const { return nVars_; }
    int pinCount() const { return static_cast<int>(schema_->pins.size()); }
    int entryCount() const { return nEntries_; }
    int entryRow(int k) const { return entryKey_[k] >> 16; }
    int entryCol(int k) const { return entryKey_[k] & 0xffff; }
    long entryKind(int k) const { return cold_.entryKind_[k]; }
    const int32_t* entryKeys() const { return entryKey_; }  // row << 16 | col; shared by instances declaring alike
    int32_t* varMap() { return varMap_; }
    const int32_t* varMap() const { return varMap_; }
    const double* entryValues() const { return entryVal_; }
    const CComplex* entryValuesC() const { return entryValC_; }
    const double* rhs() const { return rhs_; }
    const CComplex* rhsC() const { return rhsC_; }
    bool hasInitial(int var) const { return (cold_.initSet_ >> var) & 1u; }
    // The variables whose derivative the model read (GetDSVVal) in a
    // transient analysis while the reads were watched, a bit per variable.
    // Watching sends those reads through the host's full operation.
    void watchDerivativeReads(bool on)
    {
        if (on)
            cold_.derivativeReads_ = 0;
        watchDerivatives_ = on;
        updateFastPath();
    }
    uint64_t derivativeReads() const { return cold_.derivativeReads_; }
    double initial(int var) const { return cold_.initVal_ != nullptr ? cold_.initVal_[var] : 0.0; }
    bool inAC() const { return entryValC_ != nullptr; }
    // AC: forgets the complex values of the parameters, outputs and state
    // nodes (their storage is about to go). Until they are made again the
    // models read the real values and what they write is dropped.
    void dropComplexValues();
    // AC: the complex values made again from the real ones, in `arena`.
    void makeComplexValues(Arena& arena);

    // Parallel phases: what this instance reports goes to `lane` (null:
    // straight to the context).
    void setLane(Lane* lane)
    {
        cold_.lane_ = lane;
        matrixChanged_ = lane ? &lane->matrixChanged : &context().matrixChanged;
    }
    Lane* lane() const { return cold_.lane_; }

    // DC hand-over.
    bool hasUserData() const { return userDataBytes() > 0; }
    long userDataBytes() const { return cold_.extra_ ? cold_.extra_->userBytes : 0; }
    const double* userData() const { return cold_.extra_ ? cold_.extra_->userData.get() : nullptr; }

private:
    friend class ::CModUser;
    void faultf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int slotIn(const NameIndex Schema::*names, const char* name, const char* op, const char* what);
    int nodeSlot(const char* name, const char* op);
    int stateSlot(const char* name, const char* op);
    CComplex readNamed(bool state, const char* name);
    void placeValues(const EquationSink* sink, std::byte* values);  // see endInitialize
    void writeNamed(bool state, const char* name, const CComplex& value);
    int entryIndex(long row, long col, const char* op);
    bool rowOk(long row, const char* op);
    void declare(Decl decl, const DeclTexts& texts);
    Decl* lastDecl(const char* name, const char* op);
    const Decl* sharedDecl(const char* name) const;
    void forkSchema();
    void allocateValues();
    void dropEquations();
    double readVar(long i, const char* op) const;
    void updateFastPath();
    struct Extra;
    Extra& extra();
    // Binds one of the functions kept in the instance's shared set anew.
    template <class Change>
    void rebind(const Change& change)
    {
        cold_.binding_ = context().bindings.with(cold_.binding_, change);
    }
    double* realStates() const { return realNodes_ + schema_->nodes.size(); }
    // While initializing: the context's scratch arrays.
    int32_t* keys() { return const_cast<int32_t*>(entryKey_); }
    uint8_t* kinds() { return const_cast<uint8_t*>(cold_.entryKind_); }

    // What the engine and the models read at every iteration, in as few
    // cache lines as may be (the engine fetches the records ahead of its
    // calls); the rest after it.
    eAnlsType analysis_ = ANLS_DC;
    uint8_t offered_ = 0;
    bool prepared_ = false;
    bool preparing_ = false;
    bool initializing_ = false;
    bool ownSchema_ = false;  // this instance's declarations differ from the shared ones
    bool mapped_ = false;
    bool hasEquations_ = false;
    bool watchDerivatives_ = false;
    int32_t nVars_ = 0;
    int32_t nEntries_ = 0;
    uint32_t cursor_ = 0;          // declarations seen while checking against a shared schema
    Schema* schema_ = nullptr;     // in the context's schemas
    double* realNodes_ = nullptr;  // in the context's value arena; the state nodes follow the parameters and outputs

    // What few calls read. Text parameters and the DC hand-over, which few
    // models have, lie in a block of their own.
    struct Extra {
        std::unique_ptr<std::string[]> text;  // (which parameters are set: CModUser::setFlags_)
        // DC hand-over: what SetUserData stored, and the block last allocated.
        std::unique_ptr<double[]> userData;
        std::unique_ptr<double[]> pending;
        int32_t userBytes = 0;  // at most kMaxUserBytes
        int32_t pendingBytes = 0;
        // Initial values a model set after its initialize function.
        std::unique_ptr<double[]> initial;
    };
    struct Cold {
        Lane* lane_ = nullptr;
        const char* useName_ = nullptr;     // in the context's value arena
        const Binding* binding_ = nullptr;  // in the context's bindings; the model's name too
        // Equations of the present analysis, in the context's equation arena.
        double* initVal_ = nullptr;           // null when the model set no initial value
        const uint8_t* entryKind_ = nullptr;  // maybe shared with other instances of the model
        uint64_t initSet_ = 0;
        mutable uint64_t derivativeReads_ = 0;
        std::unique_ptr<Extra> extra_;
    };
    Cold cold_;
};

inline Instance& self(CModUser* user) { return static_cast<Instance&>(*user); }
inline const Instance& self(const CModUser* user) { return static_cast<const Instance&>(*user); }

// The initial-value parameters that `uic` counts as given for every element
// ("S0", "V0", "PHI0", "OMEGA0", "T0", "P0", "Q0", "FLUX0").
bool isInitialValueName(const char* name);

}  // namespace hostlink
