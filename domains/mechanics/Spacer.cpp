// Spacers: SPACER_TRB/SPACER_ROTB hold the relative position of their pins
// at "LEN" with the across kernel and carry whatever force the network puts
// through them; the velocity-force exports SPACER_TR/SPACER_ROT (no
// catalogue entry, transient only, on the stamp of Initialize_IACROSS) are
// the same rigid link between two velocity pins.
#include "Functions.h"
#include "TwinShapes.h"
#include "domains/kernels/LimitStopKernels.h"
#include "domains/kernels/PassiveKernels.h"
#include "domains/kernels/SourceKernels.h"

using namespace domains;

namespace {

template <const MechanicalNames& N>
double Length(CModUser* u)
{
    return u->GetValNode_nc(N.length.name);
}

template <const MechanicalNames& N>
long SimulateV(CModUser* u)
{
    Simulate_BASIC_SPACER_V(u, Length<N>(u));
    CopyOutputs(u, kSpacerVShape<N>);
    return 1;
}

template <const MechanicalNames& N>
long Simulate(CModUser* u)
{
    Simulate_ACROSS(u, Length<N>(u));
    CopyOutputs(u, kSpacerBShape<N>);
    return 1;
}

// DC knows no motion: the link reports velocity 0.
template <const MechanicalNames& N>
long SimulateDC(CModUser* u)
{
    Simulate_ACROSS_DC(u, Length<N>(u));
    CopyOutputs(u, kSpacerBShape<N>);
    u->SetValNode_nc(N.velocity.name, 0.0);
    return 1;
}

template <const MechanicalNames& N>
long CloseDC(CModUser* u)
{
    const double length = Length<N>(u);
    StoreHandOver(u, &length, 1);
    return 1;
}

// Small signals do not change the length: the relative phasor is 0.
template <const MechanicalNames& N>
long SimulateAC(CModUser* u)
{
    Simulate_ACROSS_AC(u, CComplex());
    CopyOutputsAC(u, kSpacerBShape<N>);
    return 1;
}

}  // namespace

DOMAINS_EXPORT long Prepare_SPACER_TR(CModUser* u) { return PrepareShape(u, kSpacerVShape<kTranslationV>); }
DOMAINS_EXPORT long Simulate_SPACER_TR(CModUser* u) { return SimulateV<kTranslationV>(u); }
DOMAINS_EXPORT long Prepare_SPACER_ROT(CModUser* u) { return PrepareShape(u, kSpacerVShape<kRotationV>); }
DOMAINS_EXPORT long Simulate_SPACER_ROT(CModUser* u) { return SimulateV<kRotationV>(u); }

DOMAINS_EXPORT long Prepare_SPACER_TRB(CModUser* u) { return PrepareShape(u, kSpacerBShape<kTranslationB>); }
DOMAINS_EXPORT long Simulate_SPACER_TRB(CModUser* u) { return Simulate<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_SPACER_TRB_DC(CModUser* u) { return SimulateDC<kTranslationB>(u); }
DOMAINS_EXPORT long Close_SPACER_TRB_DC(CModUser* u) { return CloseDC<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_SPACER_TRB_AC(CModUser* u) { return SimulateAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_SPACER_ROTB(CModUser* u) { return PrepareShape(u, kSpacerBShape<kRotationB>); }
DOMAINS_EXPORT long Simulate_SPACER_ROTB(CModUser* u) { return Simulate<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_SPACER_ROTB_DC(CModUser* u) { return SimulateDC<kRotationB>(u); }
DOMAINS_EXPORT long Close_SPACER_ROTB_DC(CModUser* u) { return CloseDC<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_SPACER_ROTB_AC(CModUser* u) { return SimulateAC<kRotationB>(u); }
