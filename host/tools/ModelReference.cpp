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
#include "domains/frame/Binding.h"
#include "output/Units.h"

namespace {

// ---------------------------------------------------------------------------
// What the declarations do not say is a column of the library's tables
// (domains/, compiled in): each model's domain, family and a line about what
// it is. Here are the domains' sections and the waveforms' names.

using domains::DocDomain;
using domains::DocFamily;

struct DomainInfo {
    DocDomain domain;
    const char* id;  // anchor
    const char* title;
    const char* intro;  // natures and quantities of the pins
};

constexpr DomainInfo kDomains[] = {
    {DocDomain::TranslationPosition, "translational-position-force",
        "Translational mechanics, position-force formulation",
        "Pins of nature `TRANSLATIONAL` carry a displacement (m) as across quantity and a force (N) as through "
        "quantity. Model names end in `_TRB`."},
    {DocDomain::RotationPosition, "rotational-position-force", "Rotational mechanics, position-force formulation",
        "Pins of nature `ROTATIONAL` carry an angle (rad) as across quantity and a torque (Nm) as through quantity. "
        "Model names end in `_ROTB`."},
    {DocDomain::TranslationVelocity, "translational-velocity-force",
        "Translational mechanics, velocity-force formulation",
        "Pins of nature `TRANSLATIONAL_V` carry a velocity (m/s) as across quantity and a force (N) as through "
        "quantity; positions are kept inside the models that need them. Model names end in `_TR`."},
    {DocDomain::RotationVelocity, "rotational-velocity-force", "Rotational mechanics, velocity-force formulation",
        "Pins of nature `ROTATIONAL_V` carry an angular velocity (rad/s) as across quantity and a torque (Nm) as "
        "through quantity. Model names end in `_ROT`."},
    {DocDomain::Hydraulics, "hydraulics", "Hydraulics",
        "Pins of nature `FLUIDIC` carry a pressure (Pa) as across quantity and a volume flow (m³/s) as through "
        "quantity."},
    {DocDomain::Thermal, "thermal", "Thermal",
        "Pins of nature `THERMAL` carry a temperature (K) as across quantity and a heat flow (W) "
        "as through quantity."},
    {DocDomain::Magnetics, "magnetics", "Magnetics",
        "Pins of nature `MAGNETIC` carry a magnetomotive force (A) as across quantity and a magnetic flux (Vs) as "
        "through quantity."},
    {DocDomain::Converters, "converters", "Converters between domains",
        "Models whose pins belong to two domains, or that join nets of different natures."},
};

// The sections are indexed by the domain.
constexpr bool InDomainOrder()
{
    for (size_t i = 0; i < std::size(kDomains); ++i)
        if (kDomains[i].domain != static_cast<DocDomain>(i))
            return false;
    return true;
}
static_assert(InDomainOrder() && std::size(kDomains) == static_cast<size_t>(DocDomain::Converters) + 1);

const char* familyTitle(DocFamily f)
{
    switch (f) {
    case DocFamily::Sources:
        return "Sources";
    case DocFamily::Elements:
        return "Elements";
    case DocFamily::Meters:
        return "Meters";
    case DocFamily::Converters:
        return "Converters";
    }
    return "";
}

// A kind of ideal source: the constant member is the kind's name, the six
// waveform members append the waveform's suffix.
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
    DocFamily family;
    std::string description;  // what it is; a source member: its kind and waveform
    std::string text;         // the paragraph under its heading; a source member: its kind's
    std::string kind;         // sources: the kind's name
};

bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A source member is the constant member of its kind (the kind's name) or
// the kind's name followed by a waveform's suffix; its row carries the kind's
// description. Says what is amiss, or "".
std::string nameSourceMember(Entry& e, const std::vector<Entry>& entries)
{
    const WaveformInfo* waveform = &kWaveforms[0];
    for (const WaveformInfo& w : kWaveforms)
        if (*w.suffix != '\0' && endsWith(e.name, w.suffix))
            waveform = &w;
    e.kind = e.name.substr(0, e.name.size() - std::strlen(waveform->suffix));
    const auto constant = std::find_if(entries.begin(), entries.end(),
        [&](const Entry& c) { return c.name == e.kind && c.family == DocFamily::Sources; });
    if (constant == entries.end())
        return "source kind " + e.kind + " has no constant member in the catalogue";
    if (constant->text != e.text)
        return e.name + " does not share the description of its kind " + e.kind;
    e.description = e.text.substr(0, e.text.find(':')) + ", " + waveform->name;
    return "";
}

// The index by domain and family: each family's models (a source kind by
// its constant member).
void writeIndex(std::ostream& out, const std::vector<Entry>& entries)
{
    out << "## Index by domain\n\n";
    out << "| Domain | Sources (constant member) | Elements | Meters |\n|---|---|---|---|\n";
    for (int d = 0; d < static_cast<int>(std::size(kDomains)); ++d) {
        out << "| [" << kDomains[d].title << "](#" << kDomains[d].id << ") |";
        for (DocFamily f : {DocFamily::Sources, DocFamily::Elements, DocFamily::Meters}) {
            std::string list;
            for (const Entry& e : entries) {
                const bool inCell = e.domain == d
                    && (e.family == f || (f == DocFamily::Elements && e.family == DocFamily::Converters));
                if (!inCell || (f == DocFamily::Sources && e.name != e.kind))
                    continue;
                list += (list.empty() ? " " : ", ") + link(e.name);
            }
            out << list << " |";
        }
        out << "\n";
    }
    out << "\n";
}

// Every model by name, with the start of its description.
void writeByName(std::ostream& out, const std::vector<Entry>& entries)
{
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
}

// A source kind: its constant member's declarations, then a row per
// waveform member, and what a member declares otherwise.
void writeSourceKind(std::ostream& out, const Entry& e, std::map<std::string, Model>& models)
{
    std::string heading;
    for (const WaveformInfo& w : kWaveforms)
        if (models.count(e.kind + w.suffix))
            heading += anchor(e.kind + w.suffix);
    out << heading << "\n\n#### `" << e.kind << "` and its waveforms\n\n" << e.text << "\n\n";
    const Model& constant = models[e.kind];
    writeDeclarations(out, constant.decls,
        [](const hostlink::Decl& x) { return x.kind == hostlink::DeclKind::Parameter && x.name == "VALUE"; });
    const std::vector<hostlink::Decl> shared = withoutWaveform(constant.decls);
    out << "| Model | Waveform | Source value parameters (defaults) |\n|---|---|---|\n";
    std::vector<const Model*> different;
    for (const WaveformInfo& w : kWaveforms) {
        const auto it = models.find(e.kind + w.suffix);
        if (it == models.end())
            continue;
        std::string params;
        for (const hostlink::Decl& x : it->second.decls)
            if (x.kind == hostlink::DeclKind::Parameter && (isWaveformParameter(x.name) || x.name == "VALUE")) {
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

// Each domain's section: its families and their models.
void writeDomains(std::ostream& out, const std::vector<Entry>& entries, std::map<std::string, Model>& models)
{
    for (int d = 0; d < static_cast<int>(std::size(kDomains)); ++d) {
        out << "<a id=\"" << kDomains[d].id << "\"></a>\n\n## " << kDomains[d].title << "\n\n"
            << kDomains[d].intro << "\n\n";
        for (DocFamily f : {DocFamily::Sources, DocFamily::Elements, DocFamily::Meters, DocFamily::Converters}) {
            const bool any = std::any_of(
                entries.begin(), entries.end(), [&](const Entry& e) { return e.domain == d && e.family == f; });
            if (!any)
                continue;
            if (f != DocFamily::Converters)
                out << "### " << familyTitle(f) << "\n\n";
            for (const Entry& e : entries) {
                if (e.domain != d || e.family != f)
                    continue;
                if (f != DocFamily::Sources) {
                    out << anchor(e.name) << "\n\n#### `" << e.name << "`\n\n" << e.description << "\n\n";
                    writeDeclarations(out, models[e.name].decls, [](const hostlink::Decl&) { return false; });
                } else if (e.name == e.kind) {  // a waveform member is written with its kind
                    writeSourceKind(out, e, models);
                }
            }
        }
    }
}

// The models of the library and their descriptions, or the problems that
// keep them from being written (false).
bool collect(const engine::ModelLibrary& library, std::map<std::string, Model>& models, std::vector<Entry>& entries)
{
    std::vector<std::string> problems;
    for (const std::string& name : library.models()) {
        Model m;
        std::string why;
        if (!prepare(library, name, m, why)) {
            problems.push_back(why);
            continue;
        }
        models[name] = m;
        const domains::ModelBinding* row = domains::FindBinding(name.c_str());
        if (row == nullptr || row->doc.description == nullptr) {
            problems.push_back(name + " has no description in its family's table (domains/)");
            continue;
        }
        const domains::ModelDoc& doc = row->doc;
        entries.push_back({name, static_cast<int>(doc.domain), doc.family, doc.description, doc.description, ""});
    }
    for (Entry& e : entries)
        if (e.family == DocFamily::Sources)
            if (std::string why = nameSourceMember(e, entries); !why.empty())
                problems.push_back(why);
    for (const std::string& p : problems)
        std::fprintf(stderr, "model_reference: error: %s\n", p.c_str());
    return problems.empty();
}

int run(const std::string& libraryPath, std::ostream& out)
{
    engine::ModelLibrary library;
    if (engine::Error e = library.load(libraryPath)) {
        std::fprintf(stderr, "model_reference: error: %s\n", e.format().c_str());
        return 2;
    }
    std::map<std::string, Model> models;
    std::vector<Entry> entries;
    if (!collect(library, models, entries))
        return 1;
    out << "<!-- Generated by model_reference (host/tools) from the model library; do not edit by hand.\n"
           "     Regenerate: cmake --build <build folder> --target models_md -->\n";
    out << kHeadText;
    out << "The library " << (library.version().empty() ? "" : "(version " + library.version() + ") ") << "holds "
        << entries.size() << " models.\n\n";
    writeIndex(out, entries);
    writeByName(out, entries);
    out << kWaveformText;
    writeDomains(out, entries, models);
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
