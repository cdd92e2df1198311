// Cost of the model interface as the host's engine pays it: one simulate
// call of the thermal ladder's and the mechanical chain's models and of two
// sources, and one access by name to a parameter, a state node and an
// output.
#include <benchmark/benchmark.h>

#include <string>

#include "support/ModelHarness.h"

namespace {

using testing_support::ModelHarness;

// A transient instance mid-run: initialized, solution set, time stepping.
ModelHarness& Running(ModelHarness& h)
{
    h.initialize();
    for (size_t i = 0; i < h.x.size(); ++i)
        h.x[i] = 1.0 + static_cast<double>(i);
    h.at(1e-3, 1e-6, 1e6);
    h.ctx.x = h.x.data();
    h.ctx.hist = h.hist.data();
    return h;
}

void Simulate(benchmark::State& state, const char* model)
{
    ModelHarness h(model);
    if (!h.bound()) {
        state.SkipWithError((std::string(model) + " is not in the library").c_str());
        return;
    }
    Running(h);
    const UMODFct simulate = h.inst().simulateFn();
    CModUser* u = h.user();
    for (auto _ : state)
        benchmark::DoNotOptimize(simulate(u));
    if (!h.fault().empty())
        state.SkipWithError(h.fault().c_str());
}
BENCHMARK_CAPTURE(Simulate, RTH, "RTH");
BENCHMARK_CAPTURE(Simulate, CTH, "CTH");
BENCHMARK_CAPTURE(Simulate, MASS_TR, "MASS_TR");
BENCHMARK_CAPTURE(Simulate, SPRING_TR, "SPRING_TR");
BENCHMARK_CAPTURE(Simulate, DAMP_TR, "DAMP_TR");
BENCHMARK_CAPTURE(Simulate, P, "P");
BENCHMARK_CAPTURE(Simulate, PSINE, "PSINE");

void ParameterByName(benchmark::State& state)
{
    ModelHarness h("PSINE");
    Running(h);
    CModUser* u = h.user();
    for (auto _ : state)
        benchmark::DoNotOptimize(u->GetValNode_nc("DAMPING"));
}
BENCHMARK(ParameterByName);

void StateNodeByName(benchmark::State& state)
{
    ModelHarness h("PSINE");
    Running(h);
    CModUser* u = h.user();
    double v = 0;
    for (auto _ : state) {
        u->SetValNode_State("IACROSS", v);
        v += 1.0;
    }
    benchmark::DoNotOptimize(u->GetValNode_State("IACROSS"));
}
BENCHMARK(StateNodeByName);

void OutputByName(benchmark::State& state)
{
    ModelHarness h("PSINE");
    Running(h);
    CModUser* u = h.user();
    double v = 0;
    for (auto _ : state) {
        u->SetValNode_nc("Q", v);
        v += 1.0;
    }
}
BENCHMARK(OutputByName);

// The same parameter read with a name that is not a literal of a loaded
// image (a text on the stack): the fall-back look-up by text.
void ParameterByStackText(benchmark::State& state)
{
    ModelHarness h("PSINE");
    Running(h);
    CModUser* u = h.user();
    char name[16] = "DAMPING";
    benchmark::DoNotOptimize(name);
    for (auto _ : state)
        benchmark::DoNotOptimize(u->GetValNode_nc(name));
}
BENCHMARK(ParameterByStackText);

void MatrixEntryWrite(benchmark::State& state)
{
    ModelHarness h("P");
    Running(h);
    CModUser* u = h.user();
    double v = 0;
    for (auto _ : state) {
        u->SetRealGSEntry(3, 3, v);
        v += 1.0;
    }
    if (!h.fault().empty())
        state.SkipWithError(h.fault().c_str());
}
BENCHMARK(MatrixEntryWrite);

}  // namespace

BENCHMARK_MAIN();
