// What the velocity sources of the position-force formulation do beyond the
// other sources: the transient start from the initial position, and the
// warning that DC holds the position instead of imposing the velocity.
#include <cstdio>
#include <cstring>

#include "Functions.h"
#include "SourceKind.h"
#include "domains/kernels/SourceKernels.h"

// Runs the default check and nothing more.
DOMAINS_EXPORT long Validate_V_ROTB(CModUser* u)
{
    Validate_BASIC(u);
    return 1;
}

namespace domains {

// Only the constant member declares "VALUE"; the waveform members start
// from velocity 0 until their first simulate call sets the waveform's value.
long InitializeVelocitySource(CModUser* u, const SourceKind& kind)
{
    const char* model = u->GetDefName();
    const bool constant = model != nullptr && std::strcmp(model, kind.name) == 0;
    const double velocity = constant ? u->GetValNode_nc("VALUE") : 0.0;
    Initialize_DACROSS(u, velocity, u->GetValNode_nc(kind.initialPosition->name));
    u->SetValNode_nc(kind.outputs[kind.acrossOutput].name, u->GetValNode_State("ACROSS"));
    u->SetValNode_nc(kind.outputs[kind.throughOutput].name, u->GetValNode_State("THROUGH"));
    u->SetValNode_nc(kind.outputs[kind.derivativeOutput].name, u->GetValNode_State("DACROSS"));
    return 1;
}

long SimulateVelocitySourceDC(CModUser* u, const SourceKind& kind)
{
    return SimulateSourceDC(u, kind, kind.initialPosition->name);
}

long ValidateVelocitySourceDC(CModUser* u, const char* velocityParameter)
{
    if (u->GetValNode_nc(velocityParameter) != 0.0) {
        char message[512];
        std::snprintf(message, sizeof message,
            "%s- WARNING: The displacement-force domain does not support non-zero velocity values in "
            "DC-simulation. Please use velocity-force domain!",
            u->GetUseName());
        Report2Sim(u, 2, message);
    }
    Validate_BASIC(u);
    return 1;
}

}  // namespace domains
