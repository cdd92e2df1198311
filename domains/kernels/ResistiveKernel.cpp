// Resistive kernel BASIC_R: flow G*(x0 - x1) between two pins; in transient
// x2 integrates the across difference (held at 0 at the operating point).
// The simulate routines of transient and DC are inline (ResistiveKernel.h).
#include "ModelChoices.h"
#include "PassiveKernels.h"
#include "SourceKernels.h"

using namespace domains;

namespace {

// Declares the four pin entries of the two-pin pattern. The transient, DC and AC initializers all
// call it before any values are written into those places.
void DeclareConductance(CModUser* u)
{
    u->SetSymbolicGSEntry(0, 0);
    u->SetSymbolicGSEntry(0, 1);
    u->SetSymbolicGSEntry(1, 0);
    u->SetSymbolicGSEntry(1, 1);
}

// Symmetric stamp: the flow Y*(x0 - x1) leaves pin 0 and enters pin 1.
void WriteAdmittance(CModUser* u, const CComplex& Y)
{
    u->SetCplxGSEntry(0, 0, Y);
    u->SetCplxGSEntry(0, 1, -Y);
    u->SetCplxGSEntry(1, 0, -Y);
    u->SetCplxGSEntry(1, 1, Y);
}

}  // namespace

DOMAINS_EXPORT long Initialize_BASIC_R(CModUser* u)
{
    DeclareConductance(u);
    // Row 2: (x0 - x1) - dx2/dt = 0.
    u->SetSymbolicGSEntry(2, 0);
    u->SetSymbolicGSEntry(2, 1);
    // The dx2/dt entry is declared as a derivative. StampR rewrites row 2 at every step (1 on x2
    // at the operating point, -D afterwards).
    u->SetSymbolicGSEntry(2, 2, 0, GS_ENTRY_DERIVATIVE);
    u->SetRealGSEntry(2, 0, 1.0);
    u->SetRealGSEntry(2, 1, -1.0);
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_R_DC(CModUser* u)
{
    DeclareConductance(u);
    return 1;
}

// Hands the resistance "K" over to the AC analysis.
DOMAINS_EXPORT long Close_BASIC_R_DC(CModUser* u)
{
    // Reads "K" once the DC analysis is over, so AC uses the value it had then.
    const double R = HandedOverResistance(u);
    StoreHandOver(u, &R, 1);
    return 1;
}

DOMAINS_EXPORT long Initialize_BASIC_R_AC(CModUser* u)
{
    double R = 0.0;
    // Returns 0 before stamping if DC stored nothing or R cannot be divided by.
    if (!ReadHandOver(u, &R, 1) || !UsableDivisor(u, R, "resistance"))
        return 0;
    DeclareConductance(u);
    // For example, R = 50 stamps 0.02 on the diagonal and -0.02 off it.
    WriteAdmittance(u, CComplex(1.0 / R, 0.0));
    return 1;
}

long domains::Simulate_BASIC_R_AC(CModUser* u)
{
    double R = 0.0;
    if (!ReadHandOver(u, &R, 1) || !UsableDivisor(u, R, "resistance"))
        return 0;
    // Writes the handed-over resistance back into "K".
    u->SetValNode_nc("K", CComplex(R, 0.0));
    const CComplex a = AcrossPhasorOf(u);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("THROUGH", a / R);
    return 1;
}

long domains::Initialize_BASIC_R_AC_VAL(CModUser* u, const CComplex& Z)
{
    if (!UsableDivisor(u, Z, "impedance"))
        return 0;
    // Z is checked first so that 1/Z is finite; for example, Z = 2 stamps Y = 0.5.
    return Initialize_BASIC_R_AC_Y(u, 1.0 / Z);
}

long domains::Simulate_BASIC_R_AC_VAL(CModUser* u, const CComplex& Z)
{
    if (!UsableDivisor(u, Z, "impedance"))
        return 0;
    const CComplex a = AcrossPhasorOf(u);
    u->SetValNode_State("ACROSS", a);
    u->SetValNode_State("THROUGH", a / Z);
    return 1;
}

long domains::Initialize_BASIC_R_AC_Y(CModUser* u, const CComplex& Y)
{
    DeclareConductance(u);
    WriteAdmittance(u, Y);
    return 1;
}

long domains::Simulate_BASIC_R_AC_Y(CModUser* u, const CComplex& Y)
{
    const CComplex a = AcrossPhasorOf(u);
    u->SetValNode_State("ACROSS", a);
    // Multiplies by Y, so Y = 0 gives zero flow with no division.
    u->SetValNode_State("THROUGH", a * Y);
    return 1;
}
