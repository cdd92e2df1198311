// The electromagnetic coil ELTOMAG: "W" turns of winding resistance "R" (Ohm)
// between the electrical pins N1, N2 and the magnetic pins MAG1, MAG2.
// x4 is the coil current I (A), x5 the flux (Vs), from "FLUX0".
//   rows 0, 1: I leaves N1 and enters N2; rows 2, 3: the flux leaves MAG1
//   and enters MAG2; row 4: x0 - x1 - R I + W dFlux/dt = 0;
//   row 5: x2 - x3 - W I = 0 (the magnetomotive force is W I).
#include <type_traits>
#include <utility>

#include "Functions.h"
#include "domains/frame/Declare.h"
#include "domains/frame/ModelShape.h"
#include "domains/frame/Quantities.h"
#include "domains/kernels/PassiveKernels.h"

using namespace domains;

namespace {

constexpr Quantity kVoltage{"V", 0, "Voltage", "VOLTAGE"};
constexpr Quantity kCurrent{"I", 0, "Current", "MMF"};
constexpr Quantity kResistance{"R", 1e-6, "Resistance", "RESISTANCE"};
constexpr Quantity kInitialFlux{"FLUX0", 0.0, "Magnetic Flux", "MAGNETIC_FLUX"};

// The entries every analysis declares, in declaration order, with the
// derivative or AC entry (4,5) in its place.
void DeclareStamp(CModUser* u, bool coupling, long couplingKind)
{
    for (const auto& [row, col] : {std::pair{0L, 4L}, {1L, 4L}, {2L, 5L}, {3L, 5L}, {4L, 0L}, {4L, 1L}, {4L, 4L}})
        u->SetSymbolicGSEntry(row, col);
    if (coupling)
        u->SetSymbolicGSEntry(4, 5, 0, couplingKind);
    for (const auto& [row, col] : {std::pair{5L, 2L}, {5L, 3L}, {5L, 4L}})
        u->SetSymbolicGSEntry(row, col);
}

// The eight entries of value 1 or -1.
template <class Value>
void WriteConstants(CModUser* u, Value one)
{
    const auto write = [u](long row, long col, Value v) {
        if constexpr (std::is_same_v<Value, double>)
            u->SetRealGSEntry(row, col, v);
        else
            u->SetCplxGSEntry(row, col, v);
    };
    write(0, 4, one);
    write(1, 4, -one);
    write(2, 5, one);
    write(3, 5, -one);
    write(4, 0, one);
    write(4, 1, -one);
    write(5, 2, one);
    write(5, 3, -one);
}

void WriteOutputs(CModUser* u)
{
    u->SetValNode_nc("V", u->GetSVVal(0) - u->GetSVVal(1));
    u->SetValNode_nc("I", u->GetSVVal(4));
    u->SetValNode_nc("MV", u->GetSVVal(2) - u->GetSVVal(3));
    u->SetValNode_nc("FLUX", u->GetSVVal(5));
}

}  // namespace

DOMAINS_EXPORT long Prepare_ELTOMAG(CModUser* u)
{
    DeclarePin(u, "N1", kElectrical);
    DeclarePin(u, "N2", kElectrical);
    DeclarePin(u, "MAG1", kMagnetic);
    DeclarePin(u, "MAG2", kMagnetic);
    DeclareParameter(u, kResistance);
    // The number of turns has no unit and no quantity type.
    u->AddNode_nc("W", 1.0, NODE_KIND_PARAMETER, 0);
    u->SetInfoNode_nc("W", "Number of Turns", kEnglishUS);
    u->SetUnitNameNode_nc("W", "");
    DeclareParameter(u, kInitialFlux);
    DeclareOutputs(u, {kVoltage, kCurrent, kMagVoltage, kFlux});
    return 1;
}

DOMAINS_EXPORT long Initialize_ELTOMAG(CModUser* u)
{
    DeclareStamp(u, true, GS_ENTRY_DERIVATIVE);
    WriteConstants(u, 1.0);
    for (long row = 0; row < 4; ++row)
        u->SetRealRSEntry(row, 0.0);
    u->SetSVVal(5, u->GetValNode_nc("FLUX0"));
    return 1;
}

DOMAINS_EXPORT long Simulate_ELTOMAG(CModUser* u)
{
    const double R = u->GetValNode_nc("R"), W = u->GetValNode_nc("W");
    u->SetRealGSEntry(4, 4, -R);
    u->SetRealGSEntry(4, 5, W * getISIM_ECM_D_DT(u));
    u->SetRealGSEntry(5, 4, -W);
    u->SetRealRSEntry(4, 0.0);
    u->SetRealRSEntry(5, 0.0);
    WriteOutputs(u);
    return 1;
}

DOMAINS_EXPORT const char* SaveInitVal_ELTOMAG(CModUser* u, int index, double& value)
{
    return SaveOneInitialValue(u, index, value, "FLUX", "FLUX0");
}

// DC: no coupling entry, so the flux leaves the electrical equation.
DOMAINS_EXPORT long Initialize_ELTOMAG_DC(CModUser* u)
{
    DeclareStamp(u, false, GS_ENTRY_ORDINARY);
    WriteConstants(u, 1.0);
    return 1;
}

DOMAINS_EXPORT long Simulate_ELTOMAG_DC(CModUser* u)
{
    u->SetRealGSEntry(4, 4, -u->GetValNode_nc("R"));
    u->SetRealGSEntry(5, 4, -u->GetValNode_nc("W"));
    WriteOutputs(u);
    return 1;
}

// Hands "R", "W" and "FLUX0" over to the AC analysis.
DOMAINS_EXPORT long Close_ELTOMAG_DC(CModUser* u)
{
    const double values[3] = {u->GetValNode_nc("R"), u->GetValNode_nc("W"), u->GetValNode_nc("FLUX0")};
    StoreHandOver(u, values, 3);
    return 1;
}

DOMAINS_EXPORT long Initialize_ELTOMAG_AC(CModUser* u)
{
    double handed[3] = {};
    if (!ReadHandOver(u, handed, 3))
        return 0;
    DeclareStamp(u, true, GS_ENTRY_ORDINARY);
    WriteConstants(u, CComplex(1.0, 0.0));
    u->SetCplxGSEntry(4, 4, CComplex(-handed[0], 0.0));
    u->SetCplxGSEntry(5, 4, CComplex(-handed[1], 0.0));
    return 1;
}

DOMAINS_EXPORT long Simulate_ELTOMAG_AC(CModUser* u)
{
    double handed[3] = {};
    if (!ReadHandOver(u, handed, 3))
        return 0;
    u->SetCplxGSEntry(4, 5, handed[1] * getISIM_ECM_P(u));
    u->SetValNode_nc("R", CComplex(handed[0], 0.0));
    u->SetValNode_nc("W", CComplex(handed[1], 0.0));
    u->SetValNode_nc("FLUX0", CComplex(handed[2], 0.0));
    u->SetValNode_nc("V", u->GetCplxSVVal(0) - u->GetCplxSVVal(1));
    u->SetValNode_nc("I", u->GetCplxSVVal(4));
    u->SetValNode_nc("MV", u->GetCplxSVVal(2) - u->GetCplxSVVal(3));
    u->SetValNode_nc("FLUX", u->GetCplxSVVal(5));
    return 1;
}
