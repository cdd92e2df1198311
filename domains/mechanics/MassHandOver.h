// What both formulations of the mass do alike: the DC run hands the mass over
// to AC, and a final point saves the position and the velocity as the
// initial values of the next run.
#pragma once

#include "domains/frame/MechanicalNames.h"
#include "domains/frame/ModelShape.h"
#include "domains/kernels/PassiveKernels.h"
#include "hostapi/ModUser.h"

namespace domains {

template <const MechanicalNames& N>
long CloseMassDC(CModUser* u)
{
    return HandOverParameter(u, N.mass.name);
}

// Index 0: the position into "S0"/"PHI0"; 1: the velocity into "V0"/"OMEGA0".
template <const MechanicalNames& N>
const char* SaveMassInitVal(CModUser* u, int index, double& value)
{
    return SaveTwoInitialValues(
        u, index, value, N.position.name, N.initialPosition.name, N.velocity.name, N.initialVelocity.name);
}

}  // namespace domains
