// Pipe inertance LHYD: the inertia of the fluid in a pipe of length "LEN" and
// inner diameter "DIA", L = LEN*RHO/(DIA^2*pi/4) (kg/m^4); its flow starts at
// "Q0".
#include "Functions.h"
#include "domains/frame/ModelShape.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

constexpr double kQuarterPi = 0.7853981633974483;

bool Inertance(CModUser* u, double& L)
{
    const double dia = u->GetValNode_nc("DIA");
    L = u->GetValNode_nc("LEN") * u->GetValNode_nc("RHO") / (dia * dia * kQuarterPi);
    return UsableDivisor(u, L, "inertance LEN*RHO/(DIA^2*pi/4)");
}

}  // namespace

DOMAINS_EXPORT long Prepare_LHYD(CModUser* u) { return PrepareShape(u, kShapeLHYD); }

DOMAINS_EXPORT long Initialize_LHYD(CModUser* u)
{
    double L = 0.0;
    if (!Inertance(u, L))
        return 0;
    return Initialize_BASIC_L(u, L, u->GetValNode_nc("Q0"));
}

DOMAINS_EXPORT long Simulate_LHYD(CModUser* u) { return RunKernel(u, kShapeLHYD, Inertance, Simulate_BASIC_L); }

DOMAINS_EXPORT long Simulate_LHYD_DC(CModUser* u) { return RunKernel(u, kShapeLHYD, Inertance, Simulate_BASIC_L_DC); }

DOMAINS_EXPORT long Close_LHYD_DC(CModUser* u)
{
    double L = 0.0;
    if (!Inertance(u, L))
        return 0;
    StoreHandOver(u, &L, 1);
    return 1;
}

// The inertance handed over at the end of DC.
DOMAINS_EXPORT long Simulate_LHYD_AC(CModUser* u)
{
    double L = 0.0;
    if (!ReadHandOver(u, &L, 1) || Simulate_BASIC_L_AC(u, CComplex(L, 0.0)) == 0)
        return 0;
    CopyOutputsAC(u, kShapeLHYD);
    return 1;
}

DOMAINS_EXPORT const char* SaveInitVal_LHYD(CModUser* u, int index, double& value)
{
    return SaveOneInitialValue(u, index, value, "Q", "Q0");
}
