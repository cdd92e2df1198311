// The host's resistor, capacitor, inductor and voltage and current sources:
// declarations, stamps in the three analyses, and their binding. Pins N1, N2
// (nature "ELECTRICAL"); outputs V (N1 - N2, volts) and I (amperes from N1
// through the element to N2).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "circuit/Electrical.h"
#include "circuit/ElectricalModel.h"
#include "Instance.h"

namespace engine::electrical {

namespace {

// Used only by phasor, to turn AC_PHASE from degrees into radians.
constexpr double kPi = 3.14159265358979323846;
// Every native model name starts with these seven characters; kindOf compares sizeof kPrefix - 1
// of them, leaving out the terminating null, e.g. "native R" or "native V PWL 3".
constexpr char kPrefix[] = "native ";

// A declared quantity: name, default, unit, quantity type, info text.
struct Quantity {
    const char* name;
    // The default that declare passes to AddNode_nc for the quantity.
    double value;
    const char* unit;
    const char* type;
    const char* info;
};

// Prepare declares these last, as outputs, after all parameters; pwlPoints counts on exactly these
// two trailing entries.
const Quantity kOutputs[] = {
    {"V", 2.0, "V", "VOLTAGE", "Voltage from N1 to N2"},
    {"I", 2.0, "A", "CURRENT", "Current from N1 through the element to N2"},
};
const Quantity kResistor[] = {{"R", 1.0, "Ohm", "RESISTANCE", "Resistance"}};
const Quantity kCapacitor[] = {
    {"C", 1.0, "F", "CAPACITANCE", "Capacitance"},
    {"IC", 0.0, "V", "VOLTAGE", "Initial voltage (the transient starts from it when given)"},
};
const Quantity kInductor[] = {
    {"L", 1.0, "H", "INDUCTANCE", "Inductance"},
    {"IC", 0.0, "A", "CURRENT", "Initial current (the transient starts from it when given)"},
};
// For sources, these three parameters come right before the waveform's parameters, which Prepare
// declares next.
const Quantity kVoltageSource[] = {
    {"DC", 0.0, "V", "VOLTAGE", "DC value (without it: the waveform at time 0)"},
    {"AC_MAG", 0.0, "V", "VOLTAGE", "AC magnitude"},
    {"AC_PHASE", 0.0, "deg", "ANGLE", "AC phase"},
};
const Quantity kCurrentSource[] = {
    {"DC", 0.0, "A", "CURRENT", "DC value (without it: the waveform at time 0)"},
    {"AC_MAG", 0.0, "A", "CURRENT", "AC magnitude"},
    {"AC_PHASE", 0.0, "deg", "ANGLE", "AC phase"},
};

// Waveform parameters; '*' stands for the source's letter (V or I).
struct WaveQuantity {
    const char* name;
    // When true, Prepare ignores `unit` and uses the source's own unit, "V" or "A".
    bool value;  // in volts or amperes; otherwise in `unit`
    const char* unit;
    const char* info;
};
// Prepare, waveParamName and the waveform's value slots all use the same index, so the order here
// is the order of the parameters after kFirstWaveSlot.
const WaveQuantity kPulse[kPulseParams] = {
    {"*1", true, "", "Initial value"},
    {"*2", true, "", "Pulsed value"},
    {"TD", false, "s", "Delay"},
    {"TR", false, "s", "Rise time"},
    {"TF", false, "s", "Fall time"},
    {"PW", false, "s", "Pulse width"},
    {"PER", false, "s", "Period (0: one pulse)"},
};
const WaveQuantity kSin[kSinParams] = {
    {"*O", true, "", "Offset"},
    {"*A", true, "", "Amplitude"},
    {"FREQ", false, "Hz", "Frequency"},
    {"TD", false, "s", "Delay"},
    {"THETA", false, "1/s", "Damping"},
    {"PHASE", false, "deg", "Phase"},
};

// Gives the shape word that modelName appends. None gives an empty word, but modelName never
// appends it for that shape.
const char* shapeWord(Shape shape)
{
    switch (shape) {
    case Shape::Pulse:
        return "PULSE";
    case Shape::Sin:
        return "SIN";
    case Shape::Pwl:
        return "PWL";
    case Shape::None:
        break;
    }
    return "";
}

void declare(
    CModUser* u, const char* name, double value, long kind, const char* unit, const char* type, const char* info)
{
    // A null `type` picks the unit-only overload; Prepare passes null for every waveform
    // parameter.
    u->AddNode_nc(name, value, kind, 0);
    if (type != nullptr)
        u->SetUnitNameNode_nc(name, unit, type);
    else
        u->SetUnitNameNode_nc(name, unit);
    u->SetInfoNode_nc(name, info, 1033);
}

template <size_t N>
void declareAll(CModUser* u, const Quantity (&list)[N], long kind)
{
    for (const Quantity& q : list)
        declare(u, q.name, q.value, kind, q.unit, q.type, q.info);
}

// Declarations depend only on the model name, so every instance of one native model gets the same
// list. For "native V PWL 2" the order is N1, N2, DC, AC_MAG, AC_PHASE, T1, V1, T2, V2, V, I. A
// name that is not native declares nothing and returns 0.
long Prepare(CModUser* u)
{
    Kind k;
    if (!kindOf(u->GetDefName(), k))
        return 0;
    u->AddNode__c("N1", "ELECTRICAL");
    u->AddNode__c("N2", "ELECTRICAL");
    switch (k.letter) {
    case 'R':
        declareAll(u, kResistor, NODE_KIND_PARAMETER);
        break;
    case 'C':
        declareAll(u, kCapacitor, NODE_KIND_PARAMETER);
        break;
    case 'L':
        declareAll(u, kInductor, NODE_KIND_PARAMETER);
        break;
    default: {
        declareAll(u, k.letter == 'V' ? kVoltageSource : kCurrentSource, NODE_KIND_PARAMETER);
        const char* valueUnit = k.letter == 'V' ? "V" : "A";
        for (int i = 0; i < waveParamCount(k); ++i) {
            const std::string name = waveParamName(k, i);
            if (k.shape == Shape::Pwl) {
                // Even slots are times and odd slots are values: i = 0 is T1 and i = 1 is V1.
                const bool time = i % 2 == 0;
                declare(u, name.c_str(), 0.0, NODE_KIND_PARAMETER, time ? "s" : valueUnit, nullptr,
                    time ? "PWL time" : "PWL value");
                continue;
            }
            // waveParamCount returns kPulseParams or kSinParams here, so i stays inside the table.
            const WaveQuantity& q = (k.shape == Shape::Pulse ? kPulse : kSin)[i];
            declare(u, name.c_str(), 0.0, NODE_KIND_PARAMETER, q.value ? valueUnit : q.unit, nullptr, q.info);
        }
    }
    }
    declareAll(u, kOutputs, NODE_KIND_OUTPUT);
    return 1;
}

// Used for both the validation and the close functions; neither has work to do, and both report
// success.
long Nothing(CModUser*) { return 1; }

// An error of the element's values, reported as its own: the analysis stops.
long refuse(CModUser* u, const std::string& why)
{
    // The use name prefixes the message, e.g. "R1: resistance R = 0 (...)". Callers return the 0
    // directly to fail the call.
    const std::string text = std::string(u->GetUseName()) + ": " + why;
    Report2Sim(u, 0, text.c_str());
    return 0;
}

std::string number(double v)
{
    char t[32];
    // %g keeps the text short: 1000 prints "1000" and 1e-6 prints "1e-06".
    std::snprintf(t, sizeof t, "%g", v);
    return t;
}

bool isAc(CModUser* u) { return u->GetAnalysisType() == ANLS_AC; }

void setEntry(CModUser* u, long row, long col, double value)
{
    // This choice lets the resistor and the fixed entries use one stamping routine in every
    // analysis.
    if (isAc(u))
        u->SetCplxGSEntry(row, col, CComplex(value));
    else
        u->SetRealGSEntry(row, col, value);
}

// Declares ordinary entries and sets them, in the analysis's number type.
void entries(CModUser* u, std::initializer_list<std::pair<std::pair<long, long>, double>> list)
{
    for (const auto& [at, value] : list) {
        // Each position is declared symbolically before its value is set.
        u->SetSymbolicGSEntry(at.first, at.second);
        setEntry(u, at.first, at.second, value);
    }
}

void outputs(CModUser* u, double v, double i)
{
    u->SetValNode_nc("V", v);
    u->SetValNode_nc("I", i);
}

void outputs(CModUser* u, const CComplex& v, const CComplex& i)
{
    u->SetValNode_nc("V", v);
    u->SetValNode_nc("I", i);
}

// State variables 0 and 1 are the potentials at N1 and N2. Variable 2 is the element's own
// unknown.
double across(CModUser* u) { return u->GetSVVal(0) - u->GetSVVal(1); }
CComplex acrossC(CModUser* u) { return u->GetCplxSVVal(0) - u->GetCplxSVVal(1); }

// A storage element keeps its derivative term at the transient operating
// point only when it starts from a given initial value; otherwise that point
// is the DC solution (a capacitor open, an inductor shorted), as in SPICE.
bool holdsInitialValue(CModUser* u)
{
    // True outside the transient operating point, or when IC was given, or when the context's uic
    // flag is set. Only a transient operating point without IC and uic makes this false.
    return u->IsTransientOP() == 0 || u->IsParamSetFlag("IC") != 0 || hostlink::self(u).context().uic;
}

// Resistor: the conductance 1/R between N1 and N2.
long Initialize_R(CModUser* u)
{
    // All four positions of the 2x2 block are declared here; Simulate_R fills in the values. Zero
    // and non-finite R are refused, while negative R is accepted.
    for (long r = 0; r < 2; ++r)
        for (long c = 0; c < 2; ++c)
            u->SetSymbolicGSEntry(r, c);
    const double r = u->GetValNode_nc("R");
    if (!std::isfinite(r) || r == 0.0)
        return refuse(u, "resistance R = " + number(r) + " (a short is a voltage source of 0 V)");
    return 1;
}

long Simulate_R(CModUser* u)
{
    // Example: R = 1k gives g = 1e-3, with +g on the diagonal and -g off it. With 2 V across, I =
    // 2 mA.
    const double g = 1.0 / u->GetValNode_nc("R");
    for (long r = 0; r < 2; ++r)
        for (long c = 0; c < 2; ++c)
            setEntry(u, r, c, r == c ? g : -g);
    if (isAc(u))
        outputs(u, acrossC(u), acrossC(u) * g);
    else
        outputs(u, across(u), across(u) * g);
    return 1;
}

long checkFinite(CModUser* u, const char* name)
{
    const double v = u->GetValNode_nc(name);
    // Returns 1, or refuse's 0 for NaN or infinity.
    return std::isfinite(v) ? 1 : refuse(u, std::string(name) + " = " + number(v) + " is not a number");
}

// Capacitor: x2 is its voltage u = N1 - N2; the current C du/dt leaves N1
// and enters N2. In DC it carries nothing; in AC the current is C P u.
long Initialize_C(CModUser* u)
{
    // Row 2 reads x0 - x1 - x2 = 0, which makes x2 the voltage u. Rows 0 and 1 get derivative
    // entries in column 2, which Simulate_C scales to +C and -C, so C du/dt leaves N1 and enters
    // N2. The state starts at IC.
    u->SetSymbolicGSEntry(0, 2, 0, GS_ENTRY_DERIVATIVE);
    u->SetSymbolicGSEntry(1, 2, 0, GS_ENTRY_DERIVATIVE);
    entries(u, {{{2, 0}, 1.0}, {{2, 1}, -1.0}, {{2, 2}, -1.0}});
    u->SetSVVal(2, u->GetValNode_nc("IC"));
    // Through &&, C is checked first; when C fails, IC is not checked.
    return checkFinite(u, "C") && checkFinite(u, "IC");
}

long Simulate_C(CModUser* u)
{
    const double c = u->GetValNode_nc("C");
    const bool hold = holdsInitialValue(u);
    // A zero coefficient removes the current, leaving the capacitor open at the transient
    // operating point.
    const double cd = hold ? c * getISIM_ECM_D_DT(u) : 0.0;
    u->SetRealGSEntry(0, 2, cd);
    u->SetRealGSEntry(1, 2, -cd);
    outputs(u, across(u), hold ? c * u->GetDSVVal(2) : 0.0);
    return 1;
}

long Initialize_C_DC(CModUser* u)
{
    // Only the row that defines u is declared; rows 0 and 1 stay empty, so no current flows. IC is
    // not checked in DC.
    entries(u, {{{2, 0}, 1.0}, {{2, 1}, -1.0}, {{2, 2}, -1.0}});
    return checkFinite(u, "C");
}

long Simulate_C_DC(CModUser* u)
{
    outputs(u, across(u), 0.0);
    return 1;
}

long Initialize_C_AC(CModUser* u)
{
    // In AC, column 2 is an ordinary entry, because P times C is written in directly rather than
    // as a derivative term.
    u->SetSymbolicGSEntry(0, 2);
    u->SetSymbolicGSEntry(1, 2);
    return Initialize_C_DC(u);
}

long Simulate_C_AC(CModUser* u)
{
    const CComplex y = getISIM_ECM_P(u) * u->GetValNode_nc("C");
    u->SetCplxGSEntry(0, 2, y);
    u->SetCplxGSEntry(1, 2, -y);
    outputs(u, acrossC(u), y * u->GetCplxSVVal(2));
    return 1;
}

// Inductor: x2 is its current i, from N1 to N2; N1 - N2 = L di/dt (a short
// in DC, L P i in AC).
long Initialize_L_DC(CModUser* u)
{
    // Rows 0 and 1 carry x2 out of N1 and into N2. Row 2 reads x0 - x1 = 0 in DC, a short, and
    // gains the -L term in the other analyses.
    entries(u, {{{0, 2}, 1.0}, {{1, 2}, -1.0}, {{2, 0}, 1.0}, {{2, 1}, -1.0}});
    return checkFinite(u, "L");
}

long Initialize_L(CModUser* u)
{
    // Row 2 becomes V - L di/dt = 0 once Simulate_L sets this entry to -L times the derivative
    // factor.
    u->SetSymbolicGSEntry(2, 2, 0, GS_ENTRY_DERIVATIVE);
    u->SetSVVal(2, u->GetValNode_nc("IC"));
    return Initialize_L_DC(u) && checkFinite(u, "IC");
}

long Simulate_L(CModUser* u)
{
    const bool hold = holdsInitialValue(u);
    // A zero entry keeps the inductor a short at the transient operating point when no initial
    // value is held.
    u->SetRealGSEntry(2, 2, hold ? -u->GetValNode_nc("L") * getISIM_ECM_D_DT(u) : 0.0);
    outputs(u, across(u), u->GetSVVal(2));
    return 1;
}

long Simulate_L_DC(CModUser* u)
{
    outputs(u, across(u), u->GetSVVal(2));
    return 1;
}

long Initialize_L_AC(CModUser* u)
{
    u->SetSymbolicGSEntry(2, 2);
    return Initialize_L_DC(u);
}

long Simulate_L_AC(CModUser* u)
{
    // The entry -P L makes row 2 read V = P L i.
    u->SetCplxGSEntry(2, 2, -(getISIM_ECM_P(u) * u->GetValNode_nc("L")));
    outputs(u, acrossC(u), u->GetCplxSVVal(2));
    return 1;
}

// The end state of a capacitor (its voltage) or an inductor (its current)
// as its initial value.
const char* SaveInitVal_Storage(CModUser* u, int index, double& value)
{
    // Only index 0 is answered: it gives the name "IC" and stores x2, the voltage or current, as
    // its value.
    if (index != 0)
        return "";
    value = u->GetSVVal(2);
    return "IC";
}

// Sources. The waveform's parameters follow DC, AC_MAG, AC_PHASE.
int pwlPoints(CModUser* u)
{
    // Counts the slots after kFirstWaveSlot, minus the two trailing outputs V and I, then halves.
    // For 3 points there are 6 parameters plus 2 outputs after the first wave slot, so (8 - 2) / 2
    // = 3.
    return (static_cast<int>(hostlink::self(u).schema().nodes.size()) - kFirstWaveSlot - 2) / 2;
}

// Relies on Prepare's declaration order: the waveform's values start at kFirstWaveSlot.
const double* waveParams(CModUser* u) { return hostlink::self(u).values() + kFirstWaveSlot; }

template <Shape S>
int pointsOf(CModUser* u)
{
    // PULSE and SIN have a fixed parameter count, so their point count is 0.
    return S == Shape::Pwl ? pwlPoints(u) : 0;
}

// The DC value: "DC" when given (or without a waveform), else the waveform at 0.
template <Shape S>
double dcValue(CModUser* u)
{
    // Example: "V1 in 0 DC 1 PULSE(...)" gives 1. Without DC it gives the pulse's value at time 0.
    if (S == Shape::None || u->IsParamSetFlag("DC") != 0)
        return u->GetValNode_nc("DC");
    return waveValue(S, waveParams(u), pointsOf<S>(u), 0.0);
}

// The transient value at the present time. A corner within the present
// step width ahead is asked for as the next step boundary.
template <Shape S>
double transientValue(CModUser* u)
{
    // A source without a waveform keeps its DC value at every time.
    if (S == Shape::None)
        return u->GetValNode_nc("DC");
    const double* p = waveParams(u);
    const int n = pointsOf<S>(u);
    const double t = getISIM_BASE(u);
    const double corner = nextCorner(S, p, n, t, getISIM_BASE_MIN(u));
    // Example: t = 0.9 ms, a corner at 1 ms and a step of 0.2 ms ask for a step of 0.1 ms, so the
    // solver lands on the corner.
    if (corner - t <= getISIM_BASE_STEP(u))
        setOSIM_ECM_SYNC(u, corner - t);
    return waveValue(S, p, n, t);
}

template <Shape S>
long checkSource(CModUser* u)
{
    // The first failure is reported and stops the check, and the waveform's own check comes last.
    for (const char* name : {"DC", "AC_MAG", "AC_PHASE"})
        if (!checkFinite(u, name))
            return 0;
    if (S == Shape::None)
        return 1;
    const std::string why = waveProblem(S, waveParams(u), pointsOf<S>(u));
    return why.empty() ? 1 : refuse(u, why);
}

CComplex phasor(CModUser* u)
{
    // Example: magnitude 1 and phase 90 give roughly (0, 1).
    const double mag = u->GetValNode_nc("AC_MAG"), phase = u->GetValNode_nc("AC_PHASE") * kPi / 180.0;
    return CComplex(mag * std::cos(phase), mag * std::sin(phase));
}

// Voltage source: x2 is the current from N1 through the source to N2 (a
// source that delivers power carries a negative current, as in SPICE).
template <Shape S>
long Initialize_V(CModUser* u)
{
    // Row 2 sets x0 - x1 equal to the right-hand side written by Simulate_V. Rows 0 and 1 carry x2
    // out of N1 and into N2.
    entries(u, {{{0, 2}, 1.0}, {{1, 2}, -1.0}, {{2, 0}, 1.0}, {{2, 1}, -1.0}});
    return checkSource<S>(u);
}

template <Shape S>
long Simulate_V(CModUser* u)
{
    // AC returns early with complex outputs; DC and transient fall through to the shared real
    // outputs.
    switch (u->GetAnalysisType()) {
    case ANLS_AC:
        u->SetCplxRSEntry(2, phasor(u));
        outputs(u, acrossC(u), u->GetCplxSVVal(2));
        return 1;
    case ANLS_DC:
        u->SetRealRSEntry(2, dcValue<S>(u));
        break;
    case ANLS_TRANSIENT:
        u->SetRealRSEntry(2, transientValue<S>(u));
        break;
    }
    outputs(u, across(u), u->GetSVVal(2));
    return 1;
}

// Current source: its value flows from N1 through the source to N2.
template <Shape S>
long Simulate_I(CModUser* u)
{
    if (isAc(u)) {
        const CComplex i = phasor(u);
        // The current source's value enters the right-hand side with these signs, so it flows from
        // N1 through the source to N2.
        u->SetCplxRSEntry(0, -i);
        u->SetCplxRSEntry(1, i);
        outputs(u, acrossC(u), i);
        return 1;
    }
    // Any type other than DC that reaches here takes the transient value.
    const double i = u->GetAnalysisType() == ANLS_DC ? dcValue<S>(u) : transientValue<S>(u);
    u->SetRealRSEntry(0, -i);
    u->SetRealRSEntry(1, i);
    outputs(u, across(u), i);
    return 1;
}

struct SourceFunctions {
    UMODFct initializeV, simulateV, initializeI, simulateI;
};

template <Shape S>
constexpr SourceFunctions sourceFunctions()
{
    // The current source writes no matrix entries, so its initialize function is just the
    // parameter check.
    return {Initialize_V<S>, Simulate_V<S>, checkSource<S>, Simulate_I<S>};
}

// bind indexes this table by the integer value of Shape, so its order must follow that of the
// enumerators.
const SourceFunctions kSources[] = {sourceFunctions<Shape::None>(), sourceFunctions<Shape::Pulse>(),
    sourceFunctions<Shape::Sin>(), sourceFunctions<Shape::Pwl>()};

}  // namespace

std::string modelName(const Kind& kind)
{
    // Examples: {R, None} gives "native R", and {V, Pwl, 3} gives "native V PWL 3".
    std::string name = kPrefix;
    name += kind.letter;
    if (kind.shape != Shape::None)
        name += std::string(" ") + shapeWord(kind.shape);
    if (kind.shape == Shape::Pwl)
        name += " " + std::to_string(kind.points);
    return name;
}

bool kindOf(const char* model, Kind& kind)
{
    if (model == nullptr || std::strncmp(model, kPrefix, sizeof kPrefix - 1) != 0)
        return false;
    const char* rest = model + sizeof kPrefix - 1;
    if (rest[0] == '\0' || std::strchr("RCLVI", rest[0]) == nullptr)
        return false;
    Kind k;
    k.letter = rest[0];
    rest += 1;
    if (*rest != '\0') {
        // Only sources take a shape suffix, so "native R PULSE" is rejected.
        if (k.letter != 'V' && k.letter != 'I')
            return false;
        if (std::strcmp(rest, " PULSE") == 0) {
            k.shape = Shape::Pulse;
        } else if (std::strcmp(rest, " SIN") == 0) {
            k.shape = Shape::Sin;
        } else if (std::strncmp(rest, " PWL ", 5) == 0) {
            k.shape = Shape::Pwl;
            char* end = nullptr;
            const long n = std::strtol(rest + 5, &end, 10);
            // Rebuilding the name and comparing it rejects any spelling modelName would not
            // produce. Example: "native V PWL 03" parses as 3, but rebuilds as "native V PWL 3",
            // so it fails. Counts outside 1..kMostPwlPoints fail as well.
            if (end == rest + 5 || *end != '\0' || n < 1 || n > kMostPwlPoints
                || modelName(Kind{k.letter, Shape::Pwl, static_cast<int>(n)}) != model)
                return false;
            k.points = static_cast<int>(n);
        } else {
            return false;
        }
    }
    // `kind` is written only on success.
    kind = k;
    return true;
}

int waveParamCount(const Kind& kind)
{
    switch (kind.shape) {
    case Shape::Pulse:
        return kPulseParams;
    case Shape::Sin:
        return kSinParams;
    case Shape::Pwl:
        // Each point has one time and one value.
        return 2 * kind.points;
    case Shape::None:
        break;
    }
    return 0;
}

std::string waveParamName(const Kind& kind, int k)
{
    if (kind.shape == Shape::Pwl)
        return (k % 2 == 0 ? std::string("T") : std::string(1, kind.letter)) + std::to_string(k / 2 + 1);
    std::string name = (kind.shape == Shape::Pulse ? kPulse : kSin)[k].name;
    // Example: "*1" becomes "V1" for a voltage PULSE, and "*O" becomes "IO" for a current SIN.
    if (name[0] == '*')
        name[0] = kind.letter;
    return name;
}

bool isModel(const std::string& model)
{
    Kind k;
    return kindOf(model.c_str(), k);
}

bool bind(CModUser* u)
{
    Kind k;
    if (!kindOf(u->GetDefName(), k))
        return false;
    u->SetUMODPrepFct(Prepare);
    // Registers the first three values of eAnlsType as available.
    for (int a = 0; a < 3; ++a)
        u->AddAvailableAnalysisType(static_cast<eAnlsType>(a), nullptr);
    // The functions chosen depend on the analysis type set at binding time. An instance keeps them
    // until it is bound again.
    const eAnlsType a = u->GetAnalysisType();
    const bool tran = a == ANLS_TRANSIENT, dc = a == ANLS_DC;
    UMODFct initialize = nullptr, simulate = nullptr;
    switch (k.letter) {
    case 'R':
        // The resistor uses one pair for every analysis, because setEntry and isAc choose real or
        // complex at run time.
        initialize = Initialize_R;
        simulate = Simulate_R;
        break;
    case 'C':
        // Transient, then DC; every other type gets the AC variant.
        initialize = tran ? Initialize_C : dc ? Initialize_C_DC : Initialize_C_AC;
        simulate = tran ? Simulate_C : dc ? Simulate_C_DC : Simulate_C_AC;
        break;
    case 'L':
        initialize = tran ? Initialize_L : dc ? Initialize_L_DC : Initialize_L_AC;
        simulate = tran ? Simulate_L : dc ? Simulate_L_DC : Simulate_L_AC;
        break;
    default: {
        const SourceFunctions& f = kSources[static_cast<int>(k.shape)];
        initialize = k.letter == 'V' ? f.initializeV : f.initializeI;
        simulate = k.letter == 'V' ? f.simulateV : f.simulateI;
    }
    }
    u->SetUMODInitFct(initialize);
    u->SetUMODSimFct(simulate);
    u->SetUMODValidFct(Nothing);
    u->SetUMODCloseFct(Nothing);
    // Only capacitors and inductors in a transient save their end state, as IC.
    if (tran && (k.letter == 'C' || k.letter == 'L'))
        u->SetSpecFct_SaveInitVal(SaveInitVal_Storage);
    return true;
}

}  // namespace engine::electrical
