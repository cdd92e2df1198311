// The host's model interface: one catalogue declaration (CUModDecl), one
// model instance (CModUser) and the free functions a model calls with its
// instance. Model libraries see only the public operations; the host's
// engine keeps the data of an instance in hostlink::Instance (host/lib).
#pragma once

#include <cstdint>

#include "Complex.h"

#define HOSTLINK_API __attribute__((visibility("default")))

// Analysis types.
enum eAnlsType : int {
    ANLS_TRANSIENT = 0,
    ANLS_DC = 1,
    ANLS_AC = 2,
};

// Model kinds a catalogue entry declares (the library declares 1).
enum eUModType : int {
    UMOD_TYPE_NONE = 0,
    UMOD_TYPE_ANALOG = 1,
};

// Data types of declared quantities; 13 marks a text parameter.
enum eDataType : int {
    DATATYPE_REAL = 0,
    DATATYPE_STRING = 13,
};

// Kinds of AddNode_nc.
enum : long {
    NODE_KIND_PARAMETER = 1,
    NODE_KIND_OUTPUT = 2,
};

// Flags of SetSymbolicGSEntry.
enum : long {
    GS_ENTRY_ORDINARY = 0,
    GS_ENTRY_DERIVATIVE = 1,
    GS_ENTRY_JACOBIAN_ONLY = 128,
};

class CModUser;
class CUModDecl;

// The host's present solution as the inline operations read it: unknowns,
// derivative history (the derivative of unknown k is D*x[k] + hist[k]), the
// integration coefficient, the AC phasors, and the operating-point flag.
struct UModSolution {
    const double* x = nullptr;
    const double* hist = nullptr;
    double D = 0.0;
    const CComplex* xc = nullptr;
    bool transientOP = false;
    bool uic = false;  // every initial-value parameter counts as given
};

// A cell of the host's name cache: the address of a name text that stays put
// (a string literal of a loaded library) and the slot of the quantity it
// names. A model's names are found at their cell or the next one.
struct UModNameCell {
    const char* name;
    int32_t slot;

    static constexpr unsigned kCells = 256;  // a power of two
    static unsigned CellOf(const char* name)
    {
        return static_cast<unsigned>((reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> 56) & (kCells - 1);
    }
    // The cell of the name, or null. A cell that holds a name holds its slot
    // (never negative).
    static const UModNameCell* Hit(const UModNameCell* cells, const char* name)
    {
        const unsigned h = CellOf(name);
        if (cells[h].name == name) [[likely]]
            return &cells[h];
        const unsigned g = (h + 1) & (kCells - 1);
        return cells[g].name == name ? &cells[g] : nullptr;
    }
    static int32_t Find(const UModNameCell* cells, const char* name)
    {
        const UModNameCell* c = Hit(cells, name);
        return c != nullptr ? c->slot : -1;
    }
};

// Where an instance's entries of small rows and columns are found: one cell
// per (row, col) with row and col below kSide, holding the entry's index
// among the instance's declared entries, or kNone. Rows and columns are
// constants at a model's call sites, so the cell is a fixed offset.
struct UModEntryCells {
    static constexpr unsigned kSide = 8;
    static constexpr unsigned kCount = kSide * kSide;
    static constexpr uint16_t kNone = 0xffff;
    static unsigned CellOf(long row, long col)
    {
        return static_cast<unsigned>(row) * kSide + static_cast<unsigned>(col);
    }
    static bool Covers(long row, long col) { return static_cast<unsigned long>(row | col) < kSide; }
};

typedef long (*UMODFct)(CModUser*);
typedef const char* (*UMODSaveInitValFct)(CModUser*, int, double&);

// One entry of the model catalogue, filled by RegisterUserModel.
class HOSTLINK_API CUModDecl {
public:
    CUModDecl() = default;
    CUModDecl(const CUModDecl&) = delete;
    CUModDecl& operator=(const CUModDecl&) = delete;

    void SetDefName(const char* name);
    void SetModelType(eUModType type);
    void SetSimPref(unsigned long pref);

    const char* GetDefName() const { return name_; }
    eUModType GetModelType() const { return type_; }
    unsigned long GetSimPref() const { return pref_; }
    bool IsNamed() const { return named_; }

private:
    char name_[64] = {};
    bool named_ = false;
    eUModType type_ = UMOD_TYPE_NONE;
    unsigned long pref_ = 0;
};

// One model instance of the network.
class HOSTLINK_API CModUser {
public:
    CModUser(const CModUser&) = delete;
    CModUser& operator=(const CModUser&) = delete;

    // Identity and binding.
    const char* GetDefName() const;
    const char* GetUseName() const;
    eAnlsType GetAnalysisType() const;
    void AddAvailableAnalysisType(eAnlsType type, const char* text);
    void SetUMODPrepFct(UMODFct f);
    void SetUMODInitFct(UMODFct f);
    void SetUMODSimFct(UMODFct f);
    void SetUMODValidFct(UMODFct f);
    void SetUMODCloseFct(UMODFct f);
    void SetSpecFct_SaveInitVal(UMODSaveInitValFct f);

    // Declarations (prepare).
    void AddNode__c(const char* name, const char* nature);
    void AddNode_nc(const char* name, double value, long kind, int reserved);
    void AddNode_nc(const char* name, const char* text, long kind, int reserved);
    void SetInfoNode_nc(const char* name, const char* text, unsigned short language);
    void SetUnitNameNode_nc(const char* name, const char* unit);
    void SetUnitNameNode_nc(const char* name, const char* unit, const char* quantityType);
    void SetDataTypeNode_nc(const char* name, eDataType type);
    void AddNode_State(const char* name, double initial);

    // Matrix entries and right-hand side (initialize, simulate).
    void SetSymbolicGSEntry(long row, long col);
    void SetSymbolicGSEntry(long row, long col, int reserved, long flag);
    inline void SetRealGSEntry(long row, long col, double value);
    void SetRealGSEntry(long row, long col, double value, int) { SetRealGSEntry(row, col, value); }
    inline void SetCplxGSEntry(long row, long col, const CComplex& value);
    void SetCplxGSEntry(long row, long col, const CComplex& value, int) { SetCplxGSEntry(row, col, value); }
    inline void SetRealRSEntry(long row, double value);
    inline void SetCplxRSEntry(long row, const CComplex& value);

    // State variables: pins first, then the model's internal variables.
    inline double GetSVVal(long i) const;
    inline double GetDSVVal(long i) const;
    inline CComplex GetCplxSVVal(long i) const;
    void SetSVVal(long i, double value);

    // Parameters, outputs and text parameters by name.
    inline double GetValNode_nc(const char* name);
    inline CComplex GetValNode_ncCplx(const char* name);
    const char* GetValNode_ncStrg(const char* name);
    inline void SetValNode_nc(const char* name, double value);
    inline void SetValNode_nc(const char* name, const CComplex& value);

    // State nodes by name.
    inline double GetValNode_State(const char* name);
    inline CComplex GetValNode_StateCplx(const char* name);
    inline void SetValNode_State(const char* name, double value);
    inline void SetValNode_State(const char* name, const CComplex& value);

    inline int IsParamSetFlag(const char* name);
    int IsTransientOP() const { return transient_ && solution_->transientOP ? 1 : 0; }
    double IntegrationCoefficient() const { return transient_ ? solution_->D : 0.0; }

    // DC hand-over: a block a DC close function stores for the AC functions.
    void* AllocateUserDataMemory(long bytes);
    void SetUserData(void* block, long bytes);
    void* GetDCUserData(long* bytes);

protected:
    // Instances are made and owned by the host (hostlink::Instance).
    CModUser() = default;
    ~CModUser() = default;

    // What the inline operations read, kept current by the host. Every
    // operation above runs in a few instructions on the path a model takes
    // at each Newton iteration (a name that is a string literal of a loaded
    // library, a declared entry of a row and column below 8, a variable in
    // range, a real analysis) and otherwise calls the host's full operation.
    const UModNameCell* nodeCells_ = nullptr;   // parameters, outputs, texts
    const UModNameCell* stateCells_ = nullptr;  // state nodes
    double* nodeVal_ = nullptr;                 // real values; null in AC
    double* stateVal_ = nullptr;
    const UModSolution* solution_ = nullptr;  // the host's present solution
    bool* matrixChanged_ = nullptr;           // set when an entry takes a new value
    bool transient_ = false;                  // the present analysis is transient
    // Which parameters the user set, a bit per quantity slot below flagSlots_
    // (setFlags_ below).
    int32_t flagSlots_ = 0;
    int32_t* varMap_ = nullptr;             // local variable -> unknown of the host
    int32_t fastVars_ = 0;                  // variables the inline reads serve (0: none)
    int32_t fastDerivatives_ = 0;           // variables with a derivative (transient)
    int32_t fastEntries_ = 0;               // entries the inline writes serve (0: none)
    int32_t hint_ = 0;                      // the entry expected next (the full operation's search)
    const int32_t* entryKey_ = nullptr;     // row << 16 | col
    const uint16_t* entryCells_ = nullptr;  // UModEntryCells::kCount cells; never null
    double* entryVal_ = nullptr;
    double* rhs_ = nullptr;
    // The same in AC, with complex values.
    CComplex* nodeValC_ = nullptr;
    CComplex* stateValC_ = nullptr;
    CComplex* entryValC_ = nullptr;
    CComplex* rhsC_ = nullptr;
    int32_t fastVarsC_ = 0;
    int32_t fastEntriesC_ = 0;
    uint64_t* setFlags_ = nullptr;

private:
    double GetValNode_ncSlow(const char* name);
    void SetValNode_ncSlow(const char* name, double value);
    double GetValNode_StateSlow(const char* name);
    void SetValNode_StateSlow(const char* name, double value);
    double GetSVValSlow(long i) const;
    double GetDSVValSlow(long i) const;
    void SetRealGSEntrySlow(long row, long col, double value);
    void SetRealRSEntrySlow(long row, double value);
    CComplex GetValNode_ncCplxSlow(const char* name);
    void SetValNode_ncCplxSlow(const char* name, const CComplex& value);
    CComplex GetValNode_StateCplxSlow(const char* name);
    void SetValNode_StateCplxSlow(const char* name, const CComplex& value);
    CComplex GetCplxSVValSlow(long i) const;
    void SetCplxGSEntrySlow(long row, long col, const CComplex& value);
    void SetCplxRSEntrySlow(long row, const CComplex& value);
    int IsParamSetFlagSlow(const char* name);
    // The entry (row, col) among the first `entries` from its cell, or -1
    // (rows or columns beyond the cells, an undeclared entry, none served).
    int32_t EntryOf(long row, long col, int32_t entries) const
    {
        if (!UModEntryCells::Covers(row, col))
            return -1;
        const int32_t k = entryCells_[UModEntryCells::CellOf(row, col)];
        return k < entries ? k : -1;
    }
};

// The paths below marked likely are the ones a model takes at each Newton
// iteration; the others call the host's full operation.

inline double CModUser::GetValNode_nc(const char* name)
{
    if (nodeVal_ != nullptr) [[likely]] {
        if (const UModNameCell* c = UModNameCell::Hit(nodeCells_, name)) [[likely]]
            return nodeVal_[c->slot];
    } else if (nodeValC_ != nullptr) {
        if (const UModNameCell* c = UModNameCell::Hit(nodeCells_, name))
            return nodeValC_[c->slot].re;
    }
    return GetValNode_ncSlow(name);
}

inline CComplex CModUser::GetValNode_ncCplx(const char* name)
{
    if (nodeValC_ != nullptr) [[likely]] {
        if (const UModNameCell* c = UModNameCell::Hit(nodeCells_, name)) [[likely]]
            return nodeValC_[c->slot];
    }
    return GetValNode_ncCplxSlow(name);
}

inline void CModUser::SetValNode_nc(const char* name, const CComplex& value)
{
    if (nodeValC_ != nullptr) [[likely]] {
        if (const UModNameCell* c = UModNameCell::Hit(nodeCells_, name)) [[likely]] {
            nodeValC_[c->slot] = value;
            return;
        }
    }
    SetValNode_ncCplxSlow(name, value);
}

inline CComplex CModUser::GetValNode_StateCplx(const char* name)
{
    if (stateValC_ != nullptr) [[likely]] {
        if (const UModNameCell* c = UModNameCell::Hit(stateCells_, name)) [[likely]]
            return stateValC_[c->slot];
    }
    return GetValNode_StateCplxSlow(name);
}

inline void CModUser::SetValNode_State(const char* name, const CComplex& value)
{
    if (stateValC_ != nullptr) [[likely]] {
        if (const UModNameCell* c = UModNameCell::Hit(stateCells_, name)) [[likely]] {
            stateValC_[c->slot] = value;
            return;
        }
    }
    SetValNode_StateCplxSlow(name, value);
}

inline CComplex CModUser::GetCplxSVVal(long i) const
{
    const CComplex* x = solution_->xc;
    if (static_cast<unsigned long>(i) < static_cast<unsigned long>(fastVarsC_) && x != nullptr) [[likely]]
        return x[varMap_[i]];
    return GetCplxSVValSlow(i);
}

inline void CModUser::SetCplxGSEntry(long row, long col, const CComplex& value)
{
    const int32_t k = EntryOf(row, col, fastEntriesC_);
    if (k >= 0) [[likely]]
        entryValC_[k] = value;
    else
        SetCplxGSEntrySlow(row, col, value);
}

inline void CModUser::SetCplxRSEntry(long row, const CComplex& value)
{
    if (static_cast<unsigned long>(row) < static_cast<unsigned long>(fastVarsC_)) [[likely]]
        rhsC_[row] = value;
    else
        SetCplxRSEntrySlow(row, value);
}

inline void CModUser::SetValNode_nc(const char* name, double value)
{
    if (nodeVal_ != nullptr) [[likely]] {
        if (const UModNameCell* c = UModNameCell::Hit(nodeCells_, name)) [[likely]] {
            nodeVal_[c->slot] = value;
            return;
        }
    }
    SetValNode_ncSlow(name, value);
}

inline double CModUser::GetValNode_State(const char* name)
{
    if (stateVal_ != nullptr) [[likely]] {
        if (const UModNameCell* c = UModNameCell::Hit(stateCells_, name)) [[likely]]
            return stateVal_[c->slot];
    }
    return GetValNode_StateSlow(name);
}

inline void CModUser::SetValNode_State(const char* name, double value)
{
    if (stateVal_ != nullptr) [[likely]] {
        if (const UModNameCell* c = UModNameCell::Hit(stateCells_, name)) [[likely]] {
            stateVal_[c->slot] = value;
            return;
        }
    }
    SetValNode_StateSlow(name, value);
}

inline double CModUser::GetSVVal(long i) const
{
    const double* x = solution_->x;
    if (static_cast<unsigned long>(i) < static_cast<unsigned long>(fastVars_) && x != nullptr) [[likely]]
        return x[varMap_[i]];
    return GetSVValSlow(i);
}

inline double CModUser::GetDSVVal(long i) const
{
    const double* x = solution_->x;
    const double* hist = solution_->hist;
    if (static_cast<unsigned long>(i) < static_cast<unsigned long>(fastDerivatives_) && x != nullptr && hist != nullptr)
        [[likely]] {
        const int32_t u = varMap_[i];
        return solution_->D * x[u] + hist[u];
    }
    return GetDSVValSlow(i);
}

inline void CModUser::SetRealGSEntry(long row, long col, double value)
{
    const int32_t k = EntryOf(row, col, fastEntries_);
    if (k < 0) [[unlikely]] {
        SetRealGSEntrySlow(row, col, value);
    } else if (entryVal_[k] != value) {
        entryVal_[k] = value;
        *matrixChanged_ = true;
    }
}

inline int CModUser::IsParamSetFlag(const char* name)
{
    if (setFlags_ != nullptr && !solution_->uic) [[likely]] {
        const UModNameCell* c = UModNameCell::Hit(nodeCells_, name);
        if (c != nullptr && c->slot < flagSlots_) [[likely]]
            return static_cast<int>((setFlags_[c->slot >> 6] >> (c->slot & 63)) & 1u);
    }
    return IsParamSetFlagSlow(name);
}

inline void CModUser::SetRealRSEntry(long row, double value)
{
    if (static_cast<unsigned long>(row) < static_cast<unsigned long>(fastVars_)) [[likely]]
        rhs_[row] = value;
    else
        SetRealRSEntrySlow(row, value);
}

// Host services a model calls with its instance.
HOSTLINK_API double getISIM_BASE(CModUser* user);
HOSTLINK_API double getISIM_BASE_STEP(CModUser* user);
HOSTLINK_API double getISIM_BASE_MIN(CModUser* user);

// The integration coefficient D: 0 outside the transient analysis.
inline double getISIM_ECM_D_DT(CModUser* user) { return user != nullptr ? user->IntegrationCoefficient() : 0.0; }
HOSTLINK_API CComplex getISIM_ECM_P(CModUser* user);
HOSTLINK_API void setOSIM_ECM_SYNC(CModUser* user, double width);
HOSTLINK_API void setOSIM_ECM_REJECT(CModUser* user);
HOSTLINK_API long Report2Sim(CModUser* user, int level, const char* text);
