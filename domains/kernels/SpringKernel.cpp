// Velocity-domain spring kernel BASIC_SPRING_V: the pins carry velocities, so
// the deflection (m or rad) is an internal variable that integrates their
// difference; the force c * deflection leaves pin 1 and enters pin 2.
// The simulate routines of transient and DC are inline (SpringKernel.h).
#include "MechanicalKernels.h"

#include <utility>

#include "ModelChoices.h"

using namespace domains;

// Rows: pins +-c*x3; row 2: x2 - dx3/dt = 0; row 3: x0 - x1 - x2 = 0.
DOMAINS_EXPORT long Initialize_BASIC_SPRING_V(CModUser* u)
{
    for (const auto& [row, col] : {std::pair{0L, 3L}, {1L, 3L}, {2L, 2L}, {3L, 0L}, {3L, 1L}, {3L, 2L}})
        u->SetSymbolicGSEntry(row, col);
    u->SetSymbolicGSEntry(2, 3, 0, GS_ENTRY_DERIVATIVE);
    u->SetRealGSEntry(2, 2, 1.0);
    u->SetRealGSEntry(3, 0, 1.0);
    u->SetRealGSEntry(3, 1, -1.0);
    if (const char* deflection = SpringDeflectionParameter(u)) {
        if (u->IsParamSetFlag(deflection) != 0)
            u->SetSVVal(3, u->GetValNode_nc(deflection));
        else
            u->SetSVVal(2, 0.0);
    }
    return 1;
}

// Rows: pins +-c*x2; row 2: x0 - x1 = 0.
DOMAINS_EXPORT long Initialize_BASIC_SPRING_V_DC(CModUser* u)
{
    for (const auto& [row, col] : {std::pair{0L, 2L}, {1L, 2L}, {2L, 0L}, {2L, 1L}})
        u->SetSymbolicGSEntry(row, col);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    return 1;
}

// Rows: pins +-c*x2; row 2: x0 - x1 - P*x2 = 0.
DOMAINS_EXPORT long Initialize_BASIC_SPRING_V_AC(CModUser* u)
{
    for (const auto& [row, col] : {std::pair{0L, 2L}, {1L, 2L}, {2L, 0L}, {2L, 1L}, {2L, 2L}})
        u->SetSymbolicGSEntry(row, col);
    u->SetCplxGSEntry(2, 0, CComplex(1.0, 0.0));
    u->SetCplxGSEntry(2, 1, CComplex(-1.0, 0.0));
    return 1;
}

long domains::Simulate_BASIC_SPRING_V_AC(CModUser* u, const CComplex& c)
{
    u->SetCplxGSEntry(0, 2, c);
    u->SetCplxGSEntry(1, 2, -c);
    u->SetCplxGSEntry(2, 2, -getISIM_ECM_P(u));
    const CComplex deflection = u->GetCplxSVVal(2);
    u->SetValNode_State("ACROSS", u->GetCplxSVVal(0) - u->GetCplxSVVal(1));
    u->SetValNode_State("THROUGH", c * deflection);
    u->SetValNode_State("IACROSS", deflection);
    return 1;
}
