// The position/velocity converters TRB_TR and ROTB_ROT: the first pin carries
// position (m or rad) of the position-force formulation, the second velocity
// (m/s or rad/s) of the velocity-force one; x2 is the force (torque) passed
// from one side to the other. Rows: first pin + x2, second pin - x2,
// row 2: dx0/dt - x1 = 0 (transient), x1 = 0 (DC), P x0 - x1 = 0 (AC).
#include <string>
#include <utility>

#include "Functions.h"
#include "domains/frame/MechanicalNames.h"

using namespace domains;

namespace {

// The position side's names (pin, position, force) and the velocity side's
// (pin, velocity).
template <const MechanicalNames& Position, const MechanicalNames& Velocity>
long Prepare(CModUser* u)
{
    // The position pin is declared before the velocity pin, and WriteOutputs and SimulateAC follow
    // that order: they read x0 as the position and x1 as the velocity.
    DeclarePin(u, Position.domain.pins[0], Position.domain.nature);
    DeclarePin(u, Velocity.domain.pins[0], Velocity.domain.nature);
    // All three output names come from the position side's names; the velocity side supplies only
    // its pin and nature.
    DeclareOutputs(u, {Position.position, Position.force, Position.velocity});
    return 1;
}

// Declares the entries of fixed value. Only the transient passes true, which adds (2,0) as a
// derivative entry so that x0 enters row 2 through d/dt.
void DeclareEntries(CModUser* u, bool derivative)
{
    for (const auto& [row, col] : {std::pair{0L, 2L}, {1L, 2L}, {2L, 1L}})
        u->SetSymbolicGSEntry(row, col);
    if (derivative)
        u->SetSymbolicGSEntry(2, 0, 0, GS_ENTRY_DERIVATIVE);
}

template <const MechanicalNames& N>
void WriteOutputs(CModUser* u)
{
    u->SetValNode_nc(N.position.name, u->GetSVVal(0));
    u->SetValNode_nc(N.velocity.name, u->GetSVVal(1));
    u->SetValNode_nc(N.force.name, u->GetSVVal(2));
}

long Initialize(CModUser* u)
{
    DeclareEntries(u, true);
    u->SetRealGSEntry(0, 2, 1.0);
    u->SetRealGSEntry(1, 2, -1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    return 1;
}

template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    // The host's d/dt factor for this step is rewritten on each call. Together with (2,1) = -1
    // from Initialize, row 2 reads dx0/dt - x1 = 0.
    u->SetRealGSEntry(2, 0, getISIM_ECM_D_DT(u));
    for (long row = 0; row < 3; ++row)
        u->SetRealRSEntry(row, 0.0);
    WriteOutputs<N>(u);
    return 1;
}

// DC holds the velocity side at 0.
long InitializeDC(CModUser* u)
{
    DeclareEntries(u, false);
    u->SetRealGSEntry(0, 2, 1.0);
    u->SetRealGSEntry(1, 2, -1.0);
    // Here the entry is +1, and there is no (2,0) entry, so row 2 reduces to x1 = 0 and the
    // velocity side is held still.
    u->SetRealGSEntry(2, 1, 1.0);
    return 1;
}

template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    // The DC entries were fixed once in InitializeDC, so only the outputs are written here.
    WriteOutputs<N>(u);
    return 1;
}

long CloseDC(CModUser* u)
{
    const std::string text = std::string(u->GetUseName()) + ": Velocity will be set to zero for DC simulation!";
    // The report is at level 2, with the instance name first. The result of Report2Sim is not
    // checked, so closing DC always returns 1.
    Report2Sim(u, 2, text.c_str());
    return 1;
}

long InitializeAC(CModUser* u)
{
    // (2,0) is declared as an ordinary entry here, not a derivative one, because SimulateAC writes
    // P into it itself.
    for (const auto& [row, col] : {std::pair{0L, 2L}, {1L, 2L}, {2L, 0L}, {2L, 1L}})
        u->SetSymbolicGSEntry(row, col);
    u->SetCplxGSEntry(0, 2, CComplex(1.0, 0.0));
    u->SetCplxGSEntry(1, 2, CComplex(-1.0, 0.0));
    u->SetCplxGSEntry(2, 1, CComplex(-1.0, 0.0));
    return 1;
}

template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    // Row 2 becomes P x0 - x1 = 0: the velocity is P times the complex position, which is the AC
    // form of dx0/dt = x1.
    u->SetCplxGSEntry(2, 0, getISIM_ECM_P(u));
    u->SetValNode_nc(N.position.name, u->GetCplxSVVal(0));
    u->SetValNode_nc(N.velocity.name, u->GetCplxSVVal(1));
    u->SetValNode_nc(N.force.name, u->GetCplxSVVal(2));
    return 1;
}

}  // namespace

// Initialize, InitializeDC, InitializeAC and CloseDC are shared by both converters; only Prepare
// and the simulate steps need the names of their side.
DOMAINS_EXPORT long Prepare_TRB_TR(CModUser* u) { return Prepare<kTranslationB, kTranslationV>(u); }
DOMAINS_EXPORT long Initialize_TRB_TR(CModUser* u) { return Initialize(u); }
DOMAINS_EXPORT long Simulate_TRB_TR(CModUser* u) { return Simulate<kTranslationB>(u); }
DOMAINS_EXPORT long Initialize_TRB_TR_DC(CModUser* u) { return InitializeDC(u); }
DOMAINS_EXPORT long Simulate_TRB_TR_DC(CModUser* u) { return SimulateDC<kTranslationB>(u); }
DOMAINS_EXPORT long Close_TRB_TR_DC(CModUser* u) { return CloseDC(u); }
DOMAINS_EXPORT long Initialize_TRB_TR_AC(CModUser* u) { return InitializeAC(u); }
DOMAINS_EXPORT long Simulate_TRB_TR_AC(CModUser* u) { return SimulateAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_ROTB_ROT(CModUser* u) { return Prepare<kRotationB, kRotationV>(u); }
DOMAINS_EXPORT long Initialize_ROTB_ROT(CModUser* u) { return Initialize(u); }
DOMAINS_EXPORT long Simulate_ROTB_ROT(CModUser* u) { return Simulate<kRotationB>(u); }
DOMAINS_EXPORT long Initialize_ROTB_ROT_DC(CModUser* u) { return InitializeDC(u); }
DOMAINS_EXPORT long Simulate_ROTB_ROT_DC(CModUser* u) { return SimulateDC<kRotationB>(u); }
DOMAINS_EXPORT long Close_ROTB_ROT_DC(CModUser* u) { return CloseDC(u); }
DOMAINS_EXPORT long Initialize_ROTB_ROT_AC(CModUser* u) { return InitializeAC(u); }
DOMAINS_EXPORT long Simulate_ROTB_ROT_AC(CModUser* u) { return SimulateAC<kRotationB>(u); }
