// Velocity meters: VM_TR and VM_ROT show the across velocity of their pins
// (the across kernel); VM_TRB and VM_ROTB the derivative of the position
// between theirs (transient, AC), which reads 0 in DC.
#include "Functions.h"
#include "MeterShapes.h"
#include "domains/kernels/MeterKernels.h"

using namespace domains;

namespace {

// VM_TR and VM_ROT read the across velocity with the across-meter kernel. All four meters use the
// shape kVelocityMeter<N>, and only the kernel differs between them.
template <const MechanicalNames& N>
long SimulateAcross(CModUser* u)
{
    return RunKernel(u, kVelocityMeter<N>, Simulate_BASIC_VM);
}

template <const MechanicalNames& N>
long SimulateAcrossAC(CModUser* u)
{
    return RunKernelAC(u, kVelocityMeter<N>, Simulate_BASIC_VM_AC);
}

template <const MechanicalNames& N>
long SimulateDerivative(CModUser* u)
{
    // VM_TRB and VM_ROTB keep that shape but run the derivative kernel, since their pins carry
    // positions rather than velocities.
    return RunKernel(u, kVelocityMeter<N>, Simulate_BASIC_DVM);
}

template <const MechanicalNames& N>
long SimulateDerivativeDC(CModUser* u)
{
    // DC writes 0 to the velocity output with no kernel and no stamp. Unlike the position meters,
    // no close entry is exported, so nothing is reported to the user about it.
    u->SetValNode_nc(N.velocity.name, 0.0);
    return 1;
}

template <const MechanicalNames& N>
long SimulateDerivativeAC(CModUser* u)
{
    // AC runs the AC form of the derivative kernel over the same shape as the transient path.
    return RunKernelAC(u, kVelocityMeter<N>, Simulate_BASIC_DVM_AC);
}

}  // namespace

DOMAINS_EXPORT long Prepare_VM_TR(CModUser* u) { return PrepareShape(u, kVelocityMeter<kTranslationV>); }
DOMAINS_EXPORT long Simulate_VM_TR(CModUser* u) { return SimulateAcross<kTranslationV>(u); }
DOMAINS_EXPORT long Simulate_VM_TR_AC(CModUser* u) { return SimulateAcrossAC<kTranslationV>(u); }

DOMAINS_EXPORT long Prepare_VM_ROT(CModUser* u) { return PrepareShape(u, kVelocityMeter<kRotationV>); }
DOMAINS_EXPORT long Simulate_VM_ROT(CModUser* u) { return SimulateAcross<kRotationV>(u); }
DOMAINS_EXPORT long Simulate_VM_ROT_AC(CModUser* u) { return SimulateAcrossAC<kRotationV>(u); }

// Only the B meters export a DC entry; VM_TR and VM_ROT export prepare, transient and AC.
DOMAINS_EXPORT long Prepare_VM_TRB(CModUser* u) { return PrepareShape(u, kVelocityMeter<kTranslationB>); }
DOMAINS_EXPORT long Simulate_VM_TRB(CModUser* u) { return SimulateDerivative<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_VM_TRB_DC(CModUser* u) { return SimulateDerivativeDC<kTranslationB>(u); }
DOMAINS_EXPORT long Simulate_VM_TRB_AC(CModUser* u) { return SimulateDerivativeAC<kTranslationB>(u); }

DOMAINS_EXPORT long Prepare_VM_ROTB(CModUser* u) { return PrepareShape(u, kVelocityMeter<kRotationB>); }
DOMAINS_EXPORT long Simulate_VM_ROTB(CModUser* u) { return SimulateDerivative<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_VM_ROTB_DC(CModUser* u) { return SimulateDerivativeDC<kRotationB>(u); }
DOMAINS_EXPORT long Simulate_VM_ROTB_AC(CModUser* u) { return SimulateDerivativeAC<kRotationB>(u); }
