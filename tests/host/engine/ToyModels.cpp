// A small model library for testing the host engine, loaded with dlopen like
// Domains: a resistor, a thermal resistor, a capacitor to ground, an across
// source (optionally a sine with half-period synchronisation), a through
// source, a through meter, a one-pin storage whose stored charge is an
// internal variable, a diode, an element that rejects steps crossing a time,
// one whose simulate fails, one whose Newton iterations never settle from a
// time on, one with an internal variable left without an equation, a
// connector whose pin natures are text parameters, and a message writer.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hostapi/ModUser.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const double kPi = 3.14159265358979323846;

long Nothing(CModUser*) { return 1; }

// Two-pin conductance 1/R between A and B; writes inf for R = 0.
long PrepareRes(CModUser* u, const char* nature)
{
    u->AddNode__c("A", nature);
    u->AddNode__c("B", nature);
    u->AddNode_nc("R", 1.0, NODE_KIND_PARAMETER, 0);
    u->SetUnitNameNode_nc("R", "Ohm");
    u->SetInfoNode_nc("R", "resistance", 1033);
    u->AddNode_nc("I", 2.0, NODE_KIND_OUTPUT, 0);
    u->AddNode_nc("V", 2.0, NODE_KIND_OUTPUT, 0);
    return 1;
}
long Prepare_RES(CModUser* u) { return PrepareRes(u, "ELECTRICAL"); }
long Prepare_RTHT(CModUser* u) { return PrepareRes(u, "THERMAL"); }
long Initialize_RES(CModUser* u)
{
    for (long r = 0; r < 2; ++r)
        for (long c = 0; c < 2; ++c)
            u->SetSymbolicGSEntry(r, c);
    return 1;
}
long Simulate_RES(CModUser* u)
{
    const double g = 1.0 / u->GetValNode_nc("R");
    const bool ac = u->GetAnalysisType() == ANLS_AC;
    for (long r = 0; r < 2; ++r)
        for (long c = 0; c < 2; ++c) {
            if (ac)
                u->SetCplxGSEntry(r, c, CComplex(r == c ? g : -g));
            else
                u->SetRealGSEntry(r, c, r == c ? g : -g);
        }
    if (ac) {
        const CComplex v = u->GetCplxSVVal(0) - u->GetCplxSVVal(1);
        u->SetValNode_nc("V", v);
        u->SetValNode_nc("I", v * g);
    } else {
        const double v = u->GetSVVal(0) - u->GetSVVal(1);
        u->SetValNode_nc("V", v);
        u->SetValNode_nc("I", v * g);
    }
    return 1;
}

// Capacitor C from P to the reference, starting at V0 in transient.
long Prepare_CAPG(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode_nc("C", 1.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("V0", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("I", 2.0, NODE_KIND_OUTPUT, 0);
    u->AddNode_nc("V", 2.0, NODE_KIND_OUTPUT, 0);
    return 1;
}
long Initialize_CAPG(CModUser* u)
{
    if (u->GetAnalysisType() == ANLS_TRANSIENT) {
        u->SetSymbolicGSEntry(0, 0, 0, GS_ENTRY_DERIVATIVE);
        u->SetSVVal(0, u->GetValNode_nc("V0"));
    } else if (u->GetAnalysisType() == ANLS_AC) {
        u->SetSymbolicGSEntry(0, 0);
    }
    return 1;
}
long Simulate_CAPG(CModUser* u)
{
    const double c = u->GetValNode_nc("C");
    switch (u->GetAnalysisType()) {
    case ANLS_TRANSIENT:
        u->SetRealGSEntry(0, 0, c * getISIM_ECM_D_DT(u));
        u->SetValNode_nc("I", c * u->GetDSVVal(0));
        u->SetValNode_nc("V", u->GetSVVal(0));
        break;
    case ANLS_DC:
        u->SetValNode_nc("I", 0.0);
        u->SetValNode_nc("V", u->GetSVVal(0));
        break;
    case ANLS_AC:
        u->SetCplxGSEntry(0, 0, getISIM_ECM_P(u) * c);
        u->SetValNode_nc("V", u->GetCplxSVVal(0));
        u->SetValNode_nc("I", getISIM_ECM_P(u) * c * u->GetCplxSVVal(0));
        break;
    }
    return 1;
}
const char* SaveInitVal_CAPG(CModUser* u, int index, double& value)
{
    if (index != 0)
        return nullptr;
    value = u->GetSVVal(0);
    return "V0";
}

// Across source V + AMPL*sin(2*pi*FREQ*t) between P and N, branch flow x2;
// AC magnitude ACMAG. With FREQ > 0 it asks for boundaries at half periods.
long Prepare_VSRC(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode__c("N", "ELECTRICAL");
    u->AddNode_nc("V", 1.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("AMPL", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("FREQ", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("ACMAG", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("I", 2.0, NODE_KIND_OUTPUT, 0);
    return 1;
}
long Initialize_VSRC(CModUser* u)
{
    const long e[4][2] = {{0, 2}, {1, 2}, {2, 0}, {2, 1}};
    const double v[4] = {1, -1, 1, -1};
    for (int k = 0; k < 4; ++k) {
        u->SetSymbolicGSEntry(e[k][0], e[k][1]);
        if (u->GetAnalysisType() == ANLS_AC)
            u->SetCplxGSEntry(e[k][0], e[k][1], CComplex(v[k]));
        else
            u->SetRealGSEntry(e[k][0], e[k][1], v[k]);
    }
    return 1;
}
long Simulate_VSRC(CModUser* u)
{
    if (u->GetAnalysisType() == ANLS_AC) {
        u->SetCplxRSEntry(2, CComplex(u->GetValNode_nc("ACMAG")));
        u->SetValNode_nc("I", u->GetCplxSVVal(2));
        return 1;
    }
    double value = u->GetValNode_nc("V");
    const double f = u->GetValNode_nc("FREQ");
    if (u->GetAnalysisType() == ANLS_TRANSIENT && f > 0.0) {
        const double t = getISIM_BASE(u);
        value += u->GetValNode_nc("AMPL") * std::sin(2 * kPi * f * t);
        const double half = 0.5 / f;
        const double tau = std::fmod(t, half);
        const double left = half - tau;
        if (getISIM_BASE_STEP(u) > left)
            setOSIM_ECM_SYNC(u, left);
    }
    u->SetRealRSEntry(2, value);
    u->SetValNode_nc("I", u->GetSVVal(2));
    return 1;
}

// Through source: I flows from P through the element to N.
long Prepare_ISRC(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode__c("N", "ELECTRICAL");
    u->AddNode_nc("I", 1.0, NODE_KIND_PARAMETER, 0);
    return 1;
}
long Simulate_ISRC(CModUser* u)
{
    const double i = u->GetValNode_nc("I");
    u->SetRealRSEntry(0, -i);
    u->SetRealRSEntry(1, i);
    return 1;
}

// Through meter: the flow x2 passes from A to B with no across drop.
long Prepare_AMM(CModUser* u)
{
    u->AddNode__c("A", "ELECTRICAL");
    u->AddNode__c("B", "ELECTRICAL");
    u->AddNode_nc("I", 2.0, NODE_KIND_OUTPUT, 0);
    return 1;
}
long Initialize_AMM(CModUser* u)
{
    return Initialize_VSRC(u);  // the same branch: flow x2 from A to B, x_A - x_B = rhs
}
long Simulate_AMM(CModUser* u)
{
    if (u->GetAnalysisType() == ANLS_AC)
        u->SetValNode_nc("I", u->GetCplxSVVal(2));
    else
        u->SetValNode_nc("I", u->GetSVVal(2));
    return 1;
}

// One-pin storage: the charge x1 = C*x0 is an internal variable whose rate
// of change is the flow out of P; it starts at C*V0. Transient only.
long Prepare_STOR(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode_nc("C", 1.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("V0", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("I", 2.0, NODE_KIND_OUTPUT, 0);
    return 1;
}
long Initialize_STOR(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 1, 0, GS_ENTRY_DERIVATIVE);
    u->SetSymbolicGSEntry(1, 0);
    u->SetSymbolicGSEntry(1, 1);
    u->SetRealGSEntry(1, 0, 1.0);
    u->SetSVVal(1, u->GetValNode_nc("C") * u->GetValNode_nc("V0"));
    return 1;
}
long Simulate_STOR(CModUser* u)
{
    u->SetRealGSEntry(0, 1, getISIM_ECM_D_DT(u));
    u->SetRealGSEntry(1, 1, -1.0 / u->GetValNode_nc("C"));
    u->SetValNode_nc("I", u->GetDSVVal(1));
    return 1;
}

// Diode IS*(exp(v/VT) - 1) from A to B: residual in the right-hand side,
// derivative in Jacobian-only entries.
long Prepare_DIODE(CModUser* u)
{
    u->AddNode__c("A", "ELECTRICAL");
    u->AddNode__c("B", "ELECTRICAL");
    u->AddNode_nc("IS", 1e-14, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("VT", 0.025, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("I", 2.0, NODE_KIND_OUTPUT, 0);
    return 1;
}
long Initialize_DIODE(CModUser* u)
{
    for (long r = 0; r < 2; ++r)
        for (long c = 0; c < 2; ++c)
            u->SetSymbolicGSEntry(r, c, 0, GS_ENTRY_JACOBIAN_ONLY);
    return 1;
}
long Simulate_DIODE(CModUser* u)
{
    const double is = u->GetValNode_nc("IS"), vt = u->GetValNode_nc("VT");
    const double v = std::min(u->GetSVVal(0) - u->GetSVVal(1), 2.0);
    const double e = std::exp(v / vt);
    const double i = is * (e - 1.0), g = is * e / vt;
    u->SetRealGSEntry(0, 0, g);
    u->SetRealGSEntry(0, 1, -g);
    u->SetRealGSEntry(1, 0, -g);
    u->SetRealGSEntry(1, 1, g);
    u->SetRealRSEntry(0, -i);
    u->SetRealRSEntry(1, i);
    u->SetValNode_nc("I", i);
    return 1;
}

// Conductance G to the reference that rejects any step from the last
// accepted time across TSW, unless the step is already the smallest; with
// ONCE=1 only the first such step. Its simulate fails after MAXREJ calls
// that reject, so that a host retrying for ever stops.
long Prepare_REJ(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode_nc("G", 1.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("TSW", 0.5, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("ONCE", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("MAXREJ", 1000.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_State("REJECTS", 0.0);
    u->AddNode_State("T_OLD", 0.0);
    return 1;
}
long Validate_REJ(CModUser* u)
{
    u->SetValNode_State("T_OLD", getISIM_BASE(u));
    return 1;
}
long Initialize_REJ(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 0);
    return 1;
}
long Simulate_REJ(CModUser* u)
{
    u->SetRealGSEntry(0, 0, u->GetValNode_nc("G"));
    const double t = getISIM_BASE(u), h = getISIM_BASE_STEP(u), tsw = u->GetValNode_nc("TSW");
    const double rejects = u->GetValNode_State("REJECTS");
    if (u->GetValNode_nc("ONCE") != 0.0 && rejects > 0.0)
        return 1;
    if (u->GetAnalysisType() == ANLS_TRANSIENT && u->GetValNode_State("T_OLD") < tsw && t > tsw
        && h > getISIM_BASE_MIN(u)) {
        if (rejects >= u->GetValNode_nc("MAXREJ"))
            return 0;
        u->SetValNode_State("REJECTS", rejects + 1.0);
        setOSIM_ECM_REJECT(u);
        setOSIM_ECM_SYNC(u, getISIM_BASE_MIN(u));
    }
    return 1;
}

// Simulate fails from time T on (DC: always when T <= 0).
long Prepare_BAD(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode_nc("T", 0.0, NODE_KIND_PARAMETER, 0);
    return 1;
}
long Simulate_BAD(CModUser* u) { return getISIM_BASE(u) >= u->GetValNode_nc("T") ? 0 : 1; }

// A faulty model for the crash tests: its simulate function crashes from
// time T on (DC: always when T <= 0), by a segmentation fault (MODE=1) or an
// abort (MODE=2), or hangs there (MODE=3); before that it writes nothing.
long Prepare_CRASH(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode_nc("T", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("MODE", 1.0, NODE_KIND_PARAMETER, 0);
    return 1;
}
long Simulate_CRASH(CModUser* u)
{
    if (getISIM_BASE(u) < u->GetValNode_nc("T"))
        return 1;
    if (u->GetValNode_nc("MODE") == 2.0)
        std::abort();
    while (u->GetValNode_nc("MODE") == 3.0)  // hangs: only a signal that ends the process stops it
        ::pause();
    // An address no process maps (and not null, which the undefined
    // behaviour sanitizer would catch before the fault).
    volatile int* volatile nowhere = reinterpret_cast<volatile int*>(std::uintptr_t{16});
    *nowhere = 1;
    return 1;
}

// Conductance 1 to the reference carrying a flow that flips between +AMPL
// and -AMPL at every simulate call from time T on (DC: always when T <= 0),
// so that no point there converges.
long Prepare_FLIP(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode_nc("T", 0.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_nc("AMPL", 1.0, NODE_KIND_PARAMETER, 0);
    u->AddNode_State("SIGN", 1.0);
    return 1;
}
long Simulate_FLIP(CModUser* u)
{
    u->SetRealGSEntry(0, 0, 1.0);
    double flow = 0.0;
    if (getISIM_BASE(u) >= u->GetValNode_nc("T")) {
        const double sign = -u->GetValNode_State("SIGN");
        u->SetValNode_State("SIGN", sign);
        flow = sign * u->GetValNode_nc("AMPL");
    }
    u->SetRealRSEntry(0, flow);
    return 1;
}

// Internal variable 1 appears in the pin row but has no row of its own.
long Prepare_DEGEN(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    return 1;
}
long Initialize_DEGEN(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 1);
    u->SetRealGSEntry(0, 1, 1.0);
    return 1;
}

// Ideal connection between pins whose natures are the text parameters.
long Prepare_CONN(CModUser* u)
{
    u->AddNode__c("N1", "");
    u->AddNode__c("N2", "");
    u->AddNode_nc("NATURE_1", "", NODE_KIND_PARAMETER, 0);
    u->SetDataTypeNode_nc("NATURE_1", DATATYPE_STRING);
    u->AddNode_nc("NATURE_2", "", NODE_KIND_PARAMETER, 0);
    u->SetDataTypeNode_nc("NATURE_2", DATATYPE_STRING);
    return 1;
}

// Reports a message of level LEVEL at every simulate call.
long Prepare_WARN(CModUser* u)
{
    u->AddNode__c("P", "ELECTRICAL");
    u->AddNode_nc("LEVEL", 2.0, NODE_KIND_PARAMETER, 0);
    return 1;
}
long Simulate_WARN(CModUser* u)
{
    const long answer = Report2Sim(u, static_cast<int>(u->GetValNode_nc("LEVEL")), "says hello");
    return answer != 0 ? 0 : 1;
}

struct Model {
    const char* name;
    UMODFct prepare, initialize, simulate;
    UMODSaveInitValFct save;
    UMODFct validate = Nothing;
};

const Model kModels[] = {
    {"RES", Prepare_RES, Initialize_RES, Simulate_RES, nullptr},
    {"RTHT", Prepare_RTHT, Initialize_RES, Simulate_RES, nullptr},
    {"CAPG", Prepare_CAPG, Initialize_CAPG, Simulate_CAPG, SaveInitVal_CAPG},
    {"VSRC", Prepare_VSRC, Initialize_VSRC, Simulate_VSRC, nullptr},
    {"ISRC", Prepare_ISRC, Nothing, Simulate_ISRC, nullptr},
    {"DIODE", Prepare_DIODE, Initialize_DIODE, Simulate_DIODE, nullptr},
    {"REJ", Prepare_REJ, Initialize_REJ, Simulate_REJ, nullptr, Validate_REJ},
    {"BAD", Prepare_BAD, Nothing, Simulate_BAD, nullptr},
    {"CRASH", Prepare_CRASH, Nothing, Simulate_CRASH, nullptr},
    {"DEGEN", Prepare_DEGEN, Initialize_DEGEN, Nothing, nullptr},
    {"CONN", Prepare_CONN, Initialize_VSRC, Nothing, nullptr},
    {"WARN", Prepare_WARN, Nothing, Simulate_WARN, nullptr},
    {"AMM", Prepare_AMM, Initialize_AMM, Simulate_AMM, nullptr},
    {"STOR", Prepare_STOR, Initialize_STOR, Simulate_STOR, nullptr},
    {"FLIP", Prepare_FLIP, Initialize_REJ, Simulate_FLIP, nullptr},
};

}  // namespace

EXPORT const char* GetVersionNumber() { return "0.1-toy"; }

EXPORT long RegisterUserModel(int index, CUModDecl* decl)
{
    if (index >= 0 && index < static_cast<int>(sizeof kModels / sizeof kModels[0])) {
        decl->SetDefName(kModels[index].name);
        decl->SetModelType(UMOD_TYPE_ANALOG);
        decl->SetSimPref(10);
    }
    return 1;
}

EXPORT long RegisterUMODELFct(CModUser* user)
{
    for (const Model& m : kModels) {
        if (std::strcmp(m.name, user->GetDefName()) != 0)
            continue;
        user->SetUMODPrepFct(m.prepare);
        for (int a = 0; a < 3; ++a)
            user->AddAvailableAnalysisType(static_cast<eAnlsType>(a), nullptr);
        user->SetUMODInitFct(m.initialize);
        user->SetUMODSimFct(m.simulate);
        user->SetUMODValidFct(m.validate);
        user->SetUMODCloseFct(Nothing);
        if (m.save != nullptr && user->GetAnalysisType() == ANLS_TRANSIENT)
            user->SetSpecFct_SaveInitVal(m.save);
    }
    return 1;
}
