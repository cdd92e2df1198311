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
    void SetRealGSEntry(long row, long col, double value);
    void SetRealGSEntry(long row, long col, double value, int reserved);
    void SetCplxGSEntry(long row, long col, const CComplex& value);
    void SetCplxGSEntry(long row, long col, const CComplex& value, int reserved);
    void SetRealRSEntry(long row, double value);
    void SetCplxRSEntry(long row, const CComplex& value);

    // State variables: pins first, then the model's internal variables.
    double GetSVVal(long i) const;
    double GetDSVVal(long i) const;
    CComplex GetCplxSVVal(long i) const;
    void SetSVVal(long i, double value);

    // Parameters, outputs and text parameters by name.
    double GetValNode_nc(const char* name);
    CComplex GetValNode_ncCplx(const char* name);
    const char* GetValNode_ncStrg(const char* name);
    void SetValNode_nc(const char* name, double value);
    void SetValNode_nc(const char* name, const CComplex& value);

    // State nodes by name.
    double GetValNode_State(const char* name);
    CComplex GetValNode_StateCplx(const char* name);
    void SetValNode_State(const char* name, double value);
    void SetValNode_State(const char* name, const CComplex& value);

    int IsParamSetFlag(const char* name);
    int IsTransientOP() const;

    // DC hand-over: a block a DC close function stores for the AC functions.
    void* AllocateUserDataMemory(long bytes);
    void SetUserData(void* block, long bytes);
    void* GetDCUserData(long* bytes);

protected:
    // Instances are made and owned by the host (hostlink::Instance).
    CModUser() = default;
    ~CModUser() = default;
};

// Host services a model calls with its instance.
HOSTLINK_API double getISIM_BASE(CModUser* user);
HOSTLINK_API double getISIM_BASE_STEP(CModUser* user);
HOSTLINK_API double getISIM_BASE_MIN(CModUser* user);
HOSTLINK_API double getISIM_ECM_D_DT(CModUser* user);
HOSTLINK_API CComplex getISIM_ECM_P(CModUser* user);
HOSTLINK_API void setOSIM_ECM_SYNC(CModUser* user, double width);
HOSTLINK_API void setOSIM_ECM_REJECT(CModUser* user);
HOSTLINK_API long Report2Sim(CModUser* user, int level, const char* text);
