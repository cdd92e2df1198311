// model_reference: writes docs/models.md, the reference of every model of a
// model library, from what each model's prepare function declares, grouped
// by domain and family with an index.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Instance.h"
#include "circuit/ModelLibrary.h"
#include "SimContext.h"
#include "output/Units.h"

namespace {

// ---------------------------------------------------------------------------
// What the declarations do not say: the domain and family of each model and
// a line about what it is. A catalogue model missing here is an error, so
// that a new model cannot go undocumented.

enum class Family { Sources, Elements, Meters, Converters };

struct DomainInfo {
    const char* id;  // anchor
    const char* title;
    const char* intro;  // natures and quantities of the pins
};

const DomainInfo kDomains[] = {
    {"translational-position-force", "Translational mechanics, position-force formulation",
        "Pins of nature `TRANSLATIONAL` carry a displacement (m) as across quantity and a force (N) as through "
        "quantity. Model names end in `_TRB`."},
    {"rotational-position-force", "Rotational mechanics, position-force formulation",
        "Pins of nature `ROTATIONAL` carry an angle (rad) as across quantity and a torque (Nm) as through quantity. "
        "Model names end in `_ROTB`."},
    {"translational-velocity-force", "Translational mechanics, velocity-force formulation",
        "Pins of nature `TRANSLATIONAL_V` carry a velocity (m/s) as across quantity and a force (N) as through "
        "quantity; positions are kept inside the models that need them. Model names end in `_TR`."},
    {"rotational-velocity-force", "Rotational mechanics, velocity-force formulation",
        "Pins of nature `ROTATIONAL_V` carry an angular velocity (rad/s) as across quantity and a torque (Nm) as "
        "through quantity. Model names end in `_ROT`."},
    {"hydraulics", "Hydraulics",
        "Pins of nature `FLUIDIC` carry a pressure (Pa) as across quantity and a volume flow (m³/s) as through "
        "quantity."},
    {"thermal", "Thermal",
        "Pins of nature `THERMAL` carry a temperature (K) as across quantity and a heat flow (W) "
        "as through quantity."},
    {"magnetics", "Magnetics",
        "Pins of nature `MAGNETIC` carry a magnetomotive force (A) as across quantity and a magnetic flux (Vs) as "
        "through quantity."},
    {"converters", "Converters between domains",
        "Models whose pins belong to two domains, or that join nets of different natures."},
};
enum : int { kTrb, kRotb, kTr, kRot, kHyd, kTh, kMag, kConv };

const char* familyTitle(Family f)
{
    switch (f) {
    case Family::Sources:
        return "Sources";
    case Family::Elements:
        return "Elements";
    case Family::Meters:
        return "Meters";
    case Family::Converters:
        return "Converters";
    }
    return "";
}

// A kind of ideal source: the constant member is the kind's name, the six
// waveform members append the waveform.
struct SourceKindInfo {
    const char* name;
    int domain;
    const char* description;
};

const SourceKindInfo kSourceKinds[] = {
    {"S_TRB", kTrb, "Displacement source: imposes the displacement of `TRB1` relative to `TRB2`."},
    {"F_TRB", kTrb, "Force source: drives the force through the source from `TRB1` to `TRB2`."},
    {"V_TRB", kTrb,
        "Velocity source: imposes the rate of change of the displacement between its pins, starting from `S0`. In "
        "DC it holds `S0` and warns when its velocity is not zero."},
    {"S_ROTB", kRotb, "Angle source: imposes the angle of `ROTB1` relative to `ROTB2`."},
    {"F_ROTB", kRotb, "Torque source: drives the torque through the source from `ROTB1` to `ROTB2`."},
    {"V_ROTB", kRotb,
        "Angular-velocity source: imposes the rate of change of the angle between its pins, starting from `PHI0`. In "
        "DC it holds `PHI0` and warns when its angular velocity is not zero."},
    {"V_TR", kTr, "Velocity source: imposes the velocity of `TR1` relative to `TR2`."},
    {"F_TR", kTr, "Force source: drives the force through the source from `TR1` to `TR2`."},
    {"V_ROT", kRot, "Angular-velocity source: imposes the angular velocity of `ROT1` relative to `ROT2`."},
    {"F_ROT", kRot, "Torque source: drives the torque through the source from `ROT1` to `ROT2`."},
    {"P", kHyd, "Pressure source: imposes the pressure of `H1` relative to `H2`."},
    {"Q", kHyd,
        "Volume-flow source: drives the flow through the source from `H1` to `H2`; warns once when the pressure at a "
        "pin falls below -1E5 Pa."},
    {"T", kTh, "Temperature source: imposes the temperature of `TH1` relative to `TH2`."},
    {"H", kTh, "Heat-flow source: drives the heat flow through the source from `TH1` to `TH2`."},
    {"MMF", kMag, "Magnetomotive-force source: imposes the magnetic voltage of `MAG1` relative to `MAG2`."},
    {"FLUX", kMag, "Magnetic-flux source: drives the flux through the source from `MAG1` to `MAG2`."},
};

struct WaveformInfo {
    const char* suffix;
    const char* name;
};

const WaveformInfo kWaveforms[] = {
    {"", "constant"},
    {"PULSE", "pulse"},
    {"TRIANG", "triangle"},
    {"TRAPEZ", "trapezoid"},
    {"SINE", "sine"},
    {"ST_RISE", "rising ramp"},
    {"ST_FALL", "falling ramp"},
};

struct ModelInfo {
    const char* name;
    int domain;
    Family family;
    const char* description;
};

const ModelInfo kModels[] = {
    {"SPRING_TRB", kTrb, Family::Elements, "Spring: force `C` times the displacement between its pins."},
    {"DAMP_TRB", kTrb, Family::Elements, "Damper: force `DAMPING` times the velocity between its pins."},
    {"MASS_TRB", kTrb, Family::Elements,
        "Mass on one pin (its other side is the inertial reference), starting at `S0` and, when given, `V0`."},
    {"LIMIT_TRB", kTrb, Family::Elements,
        "Limit stop: free between the positions `SLL` and `SUL`, a spring `C` with damper `DAMPING` beyond them; "
        "steers the time step to its contacts."},
    {"SPACER_TRB", kTrb, Family::Elements, "Spacer: holds its two pins at the distance `LEN`."},
    {"SM_TRB", kTrb, Family::Meters, "Position meter: the displacement between its pins."},
    {"VM_TRB", kTrb, Family::Meters, "Velocity meter: the rate of change of the displacement between its pins."},
    {"FM_TRB", kTrb, Family::Meters, "Force meter: the force through the meter, in series."},
    {"WM_TRB", kTrb, Family::Meters,
        "Power meter: the velocity across `TRBV1`, `TRBV2` times the force through `TRBF1`, `TRBF2`."},

    {"SPRING_ROTB", kRotb, Family::Elements, "Torsion spring: torque `C` times the angle between its pins."},
    {"DAMP_ROTB", kRotb, Family::Elements,
        "Rotational damper: torque `DAMPING` times the angular velocity between its pins."},
    {"MASS_ROTB", kRotb, Family::Elements, "Inertia on one pin, starting at `PHI0` and, when given, `OMEGA0`."},
    {"LIMIT_ROTB", kRotb, Family::Elements,
        "Rotational limit stop: free between its angle limits, a torsion spring with damper beyond them."},
    {"SPACER_ROTB", kRotb, Family::Elements, "Rotational spacer: holds its two pins at a fixed angle."},
    {"SM_ROTB", kRotb, Family::Meters, "Angle meter: the angle between its pins."},
    {"VM_ROTB", kRotb, Family::Meters, "Angular-velocity meter: the rate of change of the angle between its pins."},
    {"FM_ROTB", kRotb, Family::Meters, "Torque meter: the torque through the meter, in series."},
    {"WM_ROTB", kRotb, Family::Meters,
        "Power meter: the angular velocity across `ROTBV1`, `ROTBV2` times the torque through `ROTBM1`, `ROTBM2`."},

    {"MASS_TR", kTr, Family::Elements, "Mass on one pin, starting at `V0` when given; keeps its position from `S0`."},
    {"SPRING_TR", kTr, Family::Elements,
        "Spring: force `C` times the displacement, the integral of the velocity between its pins."},
    {"DAMP_TR", kTr, Family::Elements, "Damper: force `DAMPING` times the velocity between its pins."},
    {"LIMIT_TR", kTr, Family::Elements,
        "Limit stop: free between the positions `SLL` and `SUL`, a spring `C` with damper `DAMPING` beyond them."},
    {"VM_TR", kTr, Family::Meters, "Velocity meter: the velocity between its pins."},
    {"FM_TR", kTr, Family::Meters, "Force meter: the force through the meter, in series."},
    {"SM_TR", kTr, Family::Meters, "Position meter: the integral of the velocity between its pins, from `S0`."},
    {"WM_TR", kTr, Family::Meters,
        "Power meter: the velocity across `TRV1`, `TRV2` times the force through `TRF1`, `TRF2`."},

    {"MASS_ROT", kRot, Family::Elements,
        "Inertia on one pin, starting at `OMEGA0` when given; keeps its angle from `PHI0`."},
    {"SPRING_ROT", kRot, Family::Elements,
        "Torsion spring: torque `C` times the angle, the integral of the angular velocity between its pins."},
    {"DAMP_ROT", kRot, Family::Elements,
        "Rotational damper: torque `DAMPING` times the angular velocity between its pins."},
    {"LIMIT_ROT", kRot, Family::Elements,
        "Rotational limit stop: free between its angle limits, a torsion spring with damper beyond them."},
    {"VM_ROT", kRot, Family::Meters, "Angular-velocity meter: the angular velocity between its pins."},
    {"FM_ROT", kRot, Family::Meters, "Torque meter: the torque through the meter, in series."},
    {"SM_ROT", kRot, Family::Meters,
        "Angle meter: the integral of the angular velocity between its pins, from `PHI0`."},
    {"WM_ROT", kRot, Family::Meters,
        "Power meter: the angular velocity across `ROTV1`, `ROTV2` times the torque through `ROTM1`, `ROTM2`."},

    {"RHYD", kHyd, Family::Elements, "Hydraulic resistance, given as the conductance `K`: flow `K` times pressure."},
    {"CHYD", kHyd, Family::Elements,
        "Compressible fluid volume `VOL` with bulk modulus `B` on one pin, starting at `P0`; warns below -1E5 Pa."},
    {"LHYD", kHyd, Family::Elements,
        "Pipe inertance: the fluid of density `RHO` in a pipe of diameter `DIA` and length `LEN`, starting at `Q0`."},
    {"PM", kHyd, Family::Meters, "Pressure meter: the pressure between its pins."},
    {"QM", kHyd, Family::Meters, "Flow meter: the volume flow through the meter, in series."},
    {"WM_HYD", kHyd, Family::Meters,
        "Hydraulic power meter: the pressure across `HP1`, `HP2` times the flow through `HQ1`, `HQ2`."},

    {"RTH", kTh, Family::Elements, "Thermal resistance `K`: heat flow is the temperature difference over `K`."},
    {"CTH", kTh, Family::Elements, "Thermal capacitance `C_TH` on one pin, starting at `T0`."},
    {"THM", kTh, Family::Meters, "Temperature meter: the temperature between its pins."},
    {"HFM", kTh, Family::Meters, "Heat-flow meter: the heat flow through the meter, in series."},

    {"RMAG", kMag, Family::Elements, "Magnetic reluctance `K`: magnetic voltage is `K` times the flux."},
    {"VM_MAG", kMag, Family::Meters, "Magnetic-voltage meter: the magnetomotive force between its pins."},
    {"FLUXM", kMag, Family::Meters, "Flux meter: the magnetic flux through the meter, in series."},
    {"WM_MAG", kMag, Family::Meters,
        "Magnetic power meter: the magnetic voltage across `MAGV1`, `MAGV2` times the rate of change of the flux "
        "through `MAGF1`, `MAGF2`."},

    {"ELTOMAG", kConv, Family::Converters,
        "Electromagnetic coil of `W` turns and winding resistance `R`: the current between `N1` and `N2` drives the "
        "magnetomotive force `W`·I between `MAG1` and `MAG2`, and the flux induces `W`·dΦ/dt on the electrical side."},
    {"TRB_TR", kConv, Family::Converters,
        "Joins a position-force net (`TRB1`) to a velocity-force net (`TR1`): the velocity is the rate of change of "
        "the position, the force passes unchanged. Holds the velocity at 0 in DC, with a warning."},
    {"ROTB_ROT", kConv, Family::Converters,
        "Joins a position-force rotational net (`ROTB1`) to a velocity-force one (`ROT1`): the angular velocity is "
        "the rate of change of the angle, the torque passes unchanged. Holds the angular velocity at 0 in DC."},
    {"D2D", kConv, Family::Converters,
        "Domain connector: joins a net of nature `NATURE_1` (pin `N1`) to one of nature `NATURE_2` (pin `N2`); the "
        "across values are equal and the through quantity passes. Two different mechanical natures cannot be joined."},
};

// ---------------------------------------------------------------------------
// The declarations of one model, read by preparing an instance of it.

struct Model {
    std::string name;
    std::vector<hostlink::Decl> decls;
};

bool prepare(const engine::ModelLibrary& library, const std::string& name, Model& model, std::string& why)
{
    hostlink::SimContext ctx;
    ctx.keepMessages = false;
    hostlink::Instance in(ctx, name, name);
    in.beginBinding(ANLS_DC);
    library.bind(&in);
    if (in.prepareFn() == nullptr) {
        why = "the library binds no prepare function for " + name;
        return false;
    }
    in.beginPrepare(nullptr);
    const long ok = in.prepareFn()(&in);
    const std::string fault = in.endPrepare();
    if (ok == 0 || !fault.empty()) {
        why = name + ": prepare " + (fault.empty() ? std::string("failed") : fault);
        return false;
    }
    model.name = name;
    model.decls = in.schema().decls;
    return true;
}

std::string number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Text for a table cell: a '|' would end the cell.
std::string cell(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

std::string unitOf(const hostlink::Decl& d)
{
    return d.hasUnit && !d.unit.empty() ? cell(engine::readableUnit(d.unit)) : "";
}

std::string quantityOf(const hostlink::Decl& d)
{
    return d.hasQuantityType && !d.quantityType.empty() ? "`" + d.quantityType + "`" : "";
}

std::string infoOf(const hostlink::Decl& d) { return d.hasInfo ? cell(d.info) : ""; }

bool isWaveformParameter(const std::string& name)
{
    static const char* const kNames[]
        = {"FREQ", "TPERIO", "AMPL", "PHASE", "PERIO", "OFF", "TDELAY", "TRISE", "TFALL", "PWIDTH", "DAMPING"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; });
}

// The declarations tables of a model; `skip` leaves some out.
template <typename Skip>
void writeDeclarations(std::ostream& out, const std::vector<hostlink::Decl>& decls, Skip skip)
{
    std::vector<const hostlink::Decl*> pins, params, outputs, texts, states;
    for (const hostlink::Decl& d : decls) {
        if (skip(d))
            continue;
        switch (d.kind) {
        case hostlink::DeclKind::Pin:
            pins.push_back(&d);
            break;
        case hostlink::DeclKind::Parameter:
            params.push_back(&d);
            break;
        case hostlink::DeclKind::Output:
            outputs.push_back(&d);
            break;
        case hostlink::DeclKind::Text:
            texts.push_back(&d);
            break;
        case hostlink::DeclKind::State:
            states.push_back(&d);
            break;
        }
    }
    out << "Pins, in netlist order: ";
    for (size_t i = 0; i < pins.size(); ++i)
        out << (i ? ", " : "") << "`" << pins[i]->name << "` ("
            << (pins[i]->nature.empty() ? std::string("nature from its text parameter") : pins[i]->nature) << ")";
    out << ".\n\n";
    if (!params.empty()) {
        out << "| Parameter | Default | Unit | Quantity | Meaning |\n|---|---|---|---|---|\n";
        for (const hostlink::Decl* d : params)
            out << "| `" << d->name << "` | " << number(d->defaultValue) << " | " << unitOf(*d) << " | "
                << quantityOf(*d) << " | " << infoOf(*d) << " |\n";
        out << "\n";
    }
    if (!texts.empty()) {
        out << "| Text parameter | Default |\n|---|---|\n";
        for (const hostlink::Decl* d : texts)
            out << "| `" << d->name << "` | \"" << cell(d->defaultText) << "\" |\n";
        out << "\n";
    }
    if (!outputs.empty()) {
        out << "| Output | Unit | Quantity | Meaning |\n|---|---|---|---|\n";
        for (const hostlink::Decl* d : outputs)
            out << "| `" << d->name << "` | " << unitOf(*d) << " | " << quantityOf(*d) << " | " << infoOf(*d) << " |\n";
        out << "\n";
    }
    if (!states.empty()) {
        out << "State nodes: ";
        for (size_t i = 0; i < states.size(); ++i)
            out << (i ? ", " : "") << "`" << states[i]->name << "`";
        out << ".\n\n";
    }
}

// Declarations of a source member other than those of its waveform.
std::vector<hostlink::Decl> withoutWaveform(const std::vector<hostlink::Decl>& decls)
{
    std::vector<hostlink::Decl> kept;
    for (const hostlink::Decl& d : decls)
        if (!(d.kind == hostlink::DeclKind::Parameter && (isWaveformParameter(d.name) || d.name == "VALUE"))) {
            hostlink::Decl c = d;
            c.slot = 0;
            kept.push_back(c);
        }
    return kept;
}

std::string anchor(const std::string& model) { return "<a id=\"" + model + "\"></a>"; }

std::string link(const std::string& model) { return "[`" + model + "`](#" + model + ")"; }

const char* kWaveformText = R"(## Waveforms

Every source kind has a constant member (the kind's name, value `VALUE`) and
six waveform members (the kind's name followed by `PULSE`, `TRIANG`,
`TRAPEZ`, `SINE`, `ST_RISE` or `ST_FALL`). In the transient analysis a
waveform member follows its waveform; in DC it imposes `OFF`; in AC every
member imposes the phasor `AC_MAG` at `AC_PHASE` degrees. The waveform
parameters have no unit of their own: amplitude and offset are in the
source's unit, times in seconds.

| Parameter | Default | Meaning | Declared by |
|---|---|---|---|
| `FREQ` | 50 | frequency (1/s); the period of every waveform but the trapezoid is 1/`FREQ` | all but `TRAPEZ` |
| `TPERIO` | 0.02 | repetition period (s): the waveform starts again every `TPERIO`; the trapezoid's period | all |
| `AMPL` | 326 | amplitude | all |
| `PHASE` | 0 | phase shift in degrees (a negative one is taken plus 360) | all |
| `PERIO` | 1 | 1 repeats the waveform every `TPERIO`; any other value runs one period only, then 0 | all |
| `OFF` | 0 | offset; also the value before the delay | all |
| `TDELAY` | 0 | delay (s) before the waveform starts | all |
| `DAMPING` | 0 | decay rate (1/s) of the sine's amplitude, restarting every period | `SINE` |
| `TRISE`, `PWIDTH`, `TFALL` | 0.005, 0.005, 0.01 | rise time, time at full amplitude, fall time (s) | `TRAPEZ` |

With τ the time within the period (phase shift included), A = `AMPL`, O = `OFF`, f = `FREQ`:

| Waveform | Value while active |
|---|---|
| `PULSE` | O + A for the first half period, O − A for the second |
| `TRIANG` | from O − A up to O + A at half period and back to O − A |
| `TRAPEZ` | rises from O to O + A in `TRISE`, stays `PWIDTH`, falls back to O in `TFALL`, then O until `TPERIO` ends |
| `SINE` | O + A·exp(−`DAMPING`·τ)·sin(2π·f·τ) |
| `ST_RISE` | a ramp from O − A to O + A over one period |
| `ST_FALL` | a ramp from O + A to O − A over one period |

The sine and the trapezoid end a time step on each half period or corner.

**`TPERIO` and `FREQ` go together.** With `PERIO` = 1 the waveform starts
again every `TPERIO` seconds, whatever `FREQ` is. When `TPERIO` is not a
whole number of periods 1/`FREQ`, the waveform restarts in mid-period: a
sine at `FREQ` = 60 with the default `TPERIO` of 0.02 s jumps back to its
start every 20 ms, after 1.2 periods. The source then says so once, at the
start of the transient analysis:

```
warning: V1: TPERIO = 0.02 s is not a whole number of periods 1/FREQ = 0.0166667 s; the waveform restarts every TPERIO
```

Set `TPERIO` to a whole number of periods (`TPERIO=50m` for 60 Hz: three
periods) for a waveform without jumps. The trapezoid (whose period is
`TPERIO`) and one-period runs (`PERIO` other than 1) are not concerned.

)";

const char* kHeadText = R"(# Model reference

Every model of the library, as its prepare function declares it: pins with
their natures, parameters with defaults, units and meanings, outputs and
state nodes. An element is written in a netlist as

```
NAME MODEL NODE... [PARAM=VALUE ...]
```

with one node per pin in the order given here and any parameter of the
tables (see [netlist.md](netlist.md)); `.print` items are `NAME.OUTPUT`.
State nodes are the model's own bookkeeping, listed for completeness.
`domsim --describe MODEL` prints the same declarations.

Find a model in the [index by domain](#index-by-domain) or the
[alphabetical list](#models-by-name); sources share their waveforms,
described under [Waveforms](#waveforms).

)";

struct Entry {
    std::string name;
    int domain;
    Family family;
    std::string description;
    std::string kind;  // sources: the kind's name
};

int run(const std::string& libraryPath, std::ostream& out)
{
    engine::ModelLibrary library;
    if (engine::Error e = library.load(libraryPath)) {
        std::fprintf(stderr, "model_reference: error: %s\n", e.format().c_str());
        return 2;
    }
    std::map<std::string, Model> models;
    std::vector<Entry> entries;
    std::vector<std::string> problems;
    for (const std::string& name : library.models()) {
        Model m;
        std::string why;
        if (!prepare(library, name, m, why)) {
            problems.push_back(why);
            continue;
        }
        models[name] = m;
        Entry e{name, -1, Family::Elements, "", ""};
        for (const ModelInfo& info : kModels)
            if (name == info.name)
                e = {name, info.domain, info.family, info.description, ""};
        for (const SourceKindInfo& kind : kSourceKinds)
            for (const WaveformInfo& w : kWaveforms)
                if (name == std::string(kind.name) + w.suffix)
                    e = {name, kind.domain, Family::Sources,
                        std::string(kind.description).substr(0, std::strcspn(kind.description, ":")) + ", " + w.name,
                        kind.name};
        if (e.domain < 0)
            problems.push_back(name + " has no domain and description in model_reference (host/tools)");
        entries.push_back(e);
    }
    for (const SourceKindInfo& kind : kSourceKinds)
        if (models.count(kind.name) == 0)
            problems.push_back(std::string("source kind ") + kind.name + " has no constant member in the catalogue");
    if (!problems.empty()) {
        for (const std::string& p : problems)
            std::fprintf(stderr, "model_reference: error: %s\n", p.c_str());
        return 1;
    }

    out << "<!-- Generated by model_reference (host/tools) from the model library; do not edit by hand.\n"
           "     Regenerate: cmake --build <build folder> --target models_md -->\n";
    out << kHeadText;
    out << "The library " << (library.version().empty() ? "" : "(version " + library.version() + ") ") << "holds "
        << entries.size() << " models.\n\n";

    // Index by domain and family.
    out << "## Index by domain\n\n";
    out << "| Domain | Sources (constant member) | Elements | Meters |\n|---|---|---|---|\n";
    for (int d = 0; d < static_cast<int>(std::size(kDomains)); ++d) {
        out << "| [" << kDomains[d].title << "](#" << kDomains[d].id << ") |";
        for (Family f : {Family::Sources, Family::Elements, Family::Meters}) {
            std::string list;
            for (const Entry& e : entries) {
                const bool inCell
                    = e.domain == d && (e.family == f || (f == Family::Elements && e.family == Family::Converters));
                if (!inCell || (f == Family::Sources && e.name != e.kind))
                    continue;
                list += (list.empty() ? " " : ", ") + link(e.name);
            }
            out << list << " |";
        }
        out << "\n";
    }
    out << "\n";

    // Alphabetical list.
    out << "## Models by name\n\n| Model | What it is | Domain |\n|---|---|---|\n";
    std::vector<const Entry*> sorted;
    for (const Entry& e : entries)
        sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->name < b->name; });
    for (const Entry* e : sorted) {
        // The description up to its colon or the end of its first sentence.
        std::string first = e->description;
        first = first.substr(0, std::min(first.find(':'), first.find(". ")));
        out << "| " << link(e->name) << " | " << cell(first) << " | " << kDomains[e->domain].title << " |\n";
    }
    out << "\n";

    out << kWaveformText;

    for (int d = 0; d < static_cast<int>(std::size(kDomains)); ++d) {
        out << "<a id=\"" << kDomains[d].id << "\"></a>\n\n## " << kDomains[d].title << "\n\n"
            << kDomains[d].intro << "\n\n";
        for (Family f : {Family::Sources, Family::Elements, Family::Meters, Family::Converters}) {
            const bool any = std::any_of(
                entries.begin(), entries.end(), [&](const Entry& e) { return e.domain == d && e.family == f; });
            if (!any)
                continue;
            if (f != Family::Converters)
                out << "### " << familyTitle(f) << "\n\n";
            for (const Entry& e : entries) {
                if (e.domain != d || e.family != f)
                    continue;
                if (f != Family::Sources) {
                    out << anchor(e.name) << "\n\n#### `" << e.name << "`\n\n" << e.description << "\n\n";
                    writeDeclarations(out, models[e.name].decls, [](const hostlink::Decl&) { return false; });
                    continue;
                }
                if (e.name != e.kind)
                    continue;  // a waveform member, written with its kind
                const SourceKindInfo* kind = nullptr;
                for (const SourceKindInfo& k : kSourceKinds)
                    if (e.kind == k.name)
                        kind = &k;
                std::string heading;
                for (const WaveformInfo& w : kWaveforms)
                    if (models.count(e.kind + w.suffix))
                        heading += anchor(e.kind + w.suffix);
                out << heading << "\n\n#### `" << e.kind << "` and its waveforms\n\n" << kind->description << "\n\n";
                const Model& constant = models[e.kind];
                writeDeclarations(out, constant.decls, [](const hostlink::Decl& x) {
                    return x.kind == hostlink::DeclKind::Parameter && x.name == "VALUE";
                });
                const std::vector<hostlink::Decl> shared = withoutWaveform(constant.decls);
                out << "| Model | Waveform | Source value parameters (defaults) |\n|---|---|---|\n";
                std::vector<const Model*> different;
                for (const WaveformInfo& w : kWaveforms) {
                    const auto it = models.find(e.kind + w.suffix);
                    if (it == models.end())
                        continue;
                    std::string params;
                    for (const hostlink::Decl& x : it->second.decls)
                        if (x.kind == hostlink::DeclKind::Parameter
                            && (isWaveformParameter(x.name) || x.name == "VALUE")) {
                            std::string u = unitOf(x);
                            params += (params.empty() ? "" : ", ") + ("`" + x.name + "` = " + number(x.defaultValue))
                                + (u.empty() ? "" : " " + u);
                        }
                    out << "| `" << it->first << "` | " << w.name << " | " << params << " |\n";
                    if (withoutWaveform(it->second.decls) != shared)
                        different.push_back(&it->second);
                }
                out << "\n";
                for (const Model* m : different) {
                    out << "`" << m->name << "` declares otherwise:\n\n";
                    writeDeclarations(out, m->decls, [](const hostlink::Decl&) { return false; });
                }
            }
        }
    }
    return out ? 0 : 1;
}

const char* kUsage = "usage: model_reference [--lib FILE] [-o FILE]\n"
                     "  --lib FILE   model library (default libDomains.so beside this program)\n"
                     "  -o FILE      write the reference to FILE (default standard output)\n";

}  // namespace

int main(int argc, char** argv)
{
    std::string library, output;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--lib" || a == "-o") && i + 1 < argc) {
            (a == "--lib" ? library : output) = argv[++i];
        } else if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "model_reference: error: unexpected argument %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (library.empty()) {
        std::string self = argv[0];
        const size_t slash = self.rfind('/');
        library = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/libDomains.so";
    }
    std::ostringstream text;
    const int status = run(library, text);
    if (status != 0)
        return status;
    if (output.empty()) {
        std::cout << text.str();
        return std::cout ? 0 : 1;
    }
    // Written whole under a temporary name, then renamed.
    const std::string temporary = output + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary);
        file << text.str();
        if (!file.flush()) {
            std::fprintf(stderr, "model_reference: error: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "model_reference: error: cannot write %s\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
