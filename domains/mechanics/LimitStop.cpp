// Limit stops of both formulations: LIMIT_TR/LIMIT_ROT on the velocity-force
// kernel BASIC_LIMIT2 (relative position integrated from "S0"/"PHI0") and
// LIMIT_TRB/LIMIT_ROTB on the position-force kernel BASIC_LIMIT (relative
// position of the pins). Free between "SLL" and "SUL" ("PHILL", "PHIUL"), a
// spring "C" in parallel with a damper "DAMPING" beyond them.
#include "Functions.h"
#include "TwinShapes.h"
#include "domains/kernels/LimitStopKernels.h"

using namespace domains;

namespace {

// The limits go to the state nodes the kernels and validate functions read.
template <const MechanicalNames& N>
void WriteLimits(CModUser* u)
{
    // These are written on each transient and DC call before the kernel runs, so the kernel reads
    // the limit values of the current call.
    u->SetValNode_State("UL", u->GetValNode_nc(N.upperLimit.name));
    u->SetValNode_State("LL", u->GetValNode_nc(N.lowerLimit.name));
}

// Rate and Damping read their parameter by name on each call and keep nothing between steps.
template <const MechanicalNames& N>
double Rate(CModUser* u)
{
    return u->GetValNode_nc(N.springRate.name);
}

template <const MechanicalNames& N>
double Damping(CModUser* u)
{
    return u->GetValNode_nc(N.damping.name);
}

// --- velocity-force ----------------------------------------------------------

template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    // The limits go into the state nodes first because the kernel reads them there. CopyOutputs
    // comes after the kernel so that it copies this step's states. This function returns 1 in
    // every case.
    WriteLimits<N>(u);
    Simulate_BASIC_LIMIT2(u, Rate<N>(u), Damping<N>(u));
    CopyOutputs(u, kLimitShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    WriteLimits<N>(u);
    // The DC kernel gets the spring rate but no damping.
    Simulate_BASIC_LIMIT2_DC(u, Rate<N>(u));
    CopyOutputs(u, kLimitShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    // Unlike the transient and DC runs, AC neither writes the limits nor reads the spring rate or
    // damping here. A kernel result of 0 returns before the outputs are copied.
    if (Simulate_BASIC_LIMIT2_AC(u) == 0)
        return 0;
    CopyOutputsAC(u, kLimitShape<N>);
    return 1;
}

template <const MechanicalNames& N>
const char* SaveInitVal(CModUser* u, int index, double& value)
{
    // The names of the position output and of the initial-position parameter go to
    // SaveOneInitialValue, which decides what index selects.
    return SaveOneInitialValue(u, index, value, N.position.name, N.initialPosition.name);
}

// --- position-force ----------------------------------------------------------

template <const MechanicalNames& N>
long SimulateB(CModUser* u)
{
    // This follows the same order as the velocity-force Simulate, on the position-force kernel and
    // kLimitBShape.
    WriteLimits<N>(u);
    Simulate_BASIC_LIMIT(u, Rate<N>(u), Damping<N>(u));
    CopyOutputs(u, kLimitBShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long SimulateB_DC(CModUser* u)
{
    WriteLimits<N>(u);
    Simulate_BASIC_LIMIT_DC(u, Rate<N>(u));
    CopyOutputs(u, kLimitBShape<N>);
    return 1;
}

long CloseB_DC(CModUser* u)
{
    // The "ACROSS" state left by the last DC step goes into the stored record for the AC run. The
    // close returns 1 in every case.
    StoreLimitRecord(u, u->GetValNode_State("ACROSS"));
    return 1;
}

long InitializeB_AC(CModUser* u)
{
    // Restoring the record only gates the AC stamp here. Without a record from the DC close, the
    // function returns 0 and Initialize_BASIC_LIMIT_AC is not called.
    LimitRecord record{};
    if (!RestoreLimitRecord(u, record))
        return 0;
    return Initialize_BASIC_LIMIT_AC(u);
}

template <const MechanicalNames& N>
long SimulateB_AC(CModUser* u)
{
    // The AC stamp uses the c and damping fields stored at the DC close, not the current
    // parameters, so a parameter change after DC does not reach AC.
    LimitRecord record{};
    if (!RestoreLimitRecord(u, record))
        return 0;
    Simulate_BASIC_LIMIT_AC(u, record.c, record.damping);
    CopyOutputsAC(u, kLimitBShape<N>);
    return 1;
}

}  // namespace

DOMAINS_EXPORT long Prepare_LIMIT_TR(CModUser* u) { return PrepareShape(u, kLimitShape<kTranslationV>); }
DOMAINS_EXPORT long Simulate_LIMIT_TR(CModUser* u) { return Simulate<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_LIMIT_TR_DC(CModUser* u) { return SimulateDC<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_LIMIT_TR_AC(CModUser* u) { return SimulateAC<kTranslationV>(u); }
DOMAINS_EXPORT const char* SaveInitVal_LIMIT_TR(CModUser* u, int index, double& value)
{
    return SaveInitVal<kTranslationV>(u, index, value);
}

DOMAINS_EXPORT long Prepare_LIMIT_ROT(CModUser* u) { return PrepareShape(u, kLimitShape<kRotationV>); }
DOMAINS_EXPORT long Simulate_LIMIT_ROT(CModUser* u) { return Simulate<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_LIMIT_ROT_DC(CModUser* u) { return SimulateDC<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_LIMIT_ROT_AC(CModUser* u) { return SimulateAC<kRotationV>(u); }
DOMAINS_EXPORT const char* SaveInitVal_LIMIT_ROT(CModUser* u, int index, double& value)
{
    return SaveInitVal<kRotationV>(u, index, value);
}

DOMAINS_EXPORT long Prepare_LIMIT_TRB(CModUser* u) { return PrepareShape(u, kLimitBShape<kTranslationB>); }
DOMAINS_EXPORT long Simulate_LIMIT_TRB(CModUser* u) { return SimulateB<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_LIMIT_TRB_DC(CModUser* u) { return SimulateB_DC<kTranslationB>(u); }
// Both position-force forms share CloseB_DC and InitializeB_AC, which use no names set.
DOMAINS_EXPORT long Close_LIMIT_TRB_DC(CModUser* u) { return CloseB_DC(u); }
DOMAINS_EXPORT long Initialize_LIMIT_TRB_AC(CModUser* u) { return InitializeB_AC(u); }
DOMAINS_EXPORT long Simulate_LIMIT_TRB_AC(CModUser* u) { return SimulateB_AC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_LIMIT_ROTB(CModUser* u) { return PrepareShape(u, kLimitBShape<kRotationB>); }
DOMAINS_EXPORT long Simulate_LIMIT_ROTB(CModUser* u) { return SimulateB<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_LIMIT_ROTB_DC(CModUser* u) { return SimulateB_DC<kRotationB>(u); }
DOMAINS_EXPORT long Close_LIMIT_ROTB_DC(CModUser* u) { return CloseB_DC(u); }
DOMAINS_EXPORT long Initialize_LIMIT_ROTB_AC(CModUser* u) { return InitializeB_AC(u); }
DOMAINS_EXPORT long Simulate_LIMIT_ROTB_AC(CModUser* u) { return SimulateB_AC<kRotationB>(u); }
