// The system of an AC sweep at each frequency, written by the models or by
// the law they follow.
#include "analyses/AcSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "solver/NonFinite.h"

namespace engine {

// Every value the models write in AC: the entries and right-hand sides
// of the instances, in that order, each instance's after the one
// before. They live in storage the equations own (each instance was
// relocated there), so the law may write them as the models would.
template <class Entries, class Rhs>
void AcSystem::forEachRun(Entries entries, Rhs rhs) const
{
    Circuit& circuit = eq_.circuit();
    for (size_t i = 0; i < circuit.instanceCount(); ++i)
        if (circuit.instance(i).entryCount() > 0 && circuit.instance(i).entryValuesC() != nullptr)
            entries(circuit.instance(i));
    for (size_t i = 0; i < circuit.instanceCount(); ++i)
        if (circuit.instance(i).varCount() > 0 && circuit.instance(i).rhsC() != nullptr)
            rhs(circuit.instance(i));
}

std::vector<ValueSpan> AcSystem::valueSpans() const
{
    std::vector<ValueSpan> spans;
    auto add = [&spans](const CComplex* data, int count) {
        auto* d = const_cast<CComplex*>(data);
        if (!spans.empty() && spans.back().data + spans.back().count == d)
            spans.back().count += static_cast<size_t>(count);
        else
            spans.push_back({d, static_cast<size_t>(count)});
    };
    forEachRun([&](const hostlink::Instance& in) { add(in.entryValuesC(), in.entryCount()); },
        [&](const hostlink::Instance& in) { add(in.rhsC(), in.varCount()); });
    return spans;
}

// The system the law writes: where each of the values above goes (its
// matrix slot, or its row of the right-hand side), as assembly puts it:
// the equations' own lists, in the same order (every instance's values
// lie in their arrays, in instance order).
std::unique_ptr<LawSystem> AcSystem::makeLawSystem() const
{
    const std::vector<int32_t>& slots = eq_.entrySlots();
    const std::vector<int32_t>& rows = eq_.rhsRows();
    auto destinations = [&](const LawSystem::Visit& visit) {
        for (const int32_t d : slots)
            visit(d);
        for (const int32_t d : rows)
            visit(d);
    };
    return std::make_unique<LawSystem>(*law_, destinations, slots.size(), eq_.size());
}

void AcSystem::startLaw(size_t frequencies)
{
    if (frequencies >= kLawFrequencies)
        law_ = std::make_unique<StampLaw>(valueSpans(), needOutputs_);
}

void AcSystem::learn(AcSolver& s, const std::vector<double>& freqs)
{
    for (size_t k = 0; k < StampLaw::kSamples && !law_->broken(); ++k) {
        const double w = 2.0 * M_PI * freqs[k];
        ctx_.P = CComplex(0.0, w);
        std::fill(s.x.begin(), s.x.end(), CComplex());
        ctx_.xc = s.x.data();
        if (eq_.simulate()) {
            law_->abandon();
            return;
        }
        law_->sample(w);
    }
    if (!law_->holds())
        return;
    // Without outputs to record nothing reads the instances' complex
    // parameters, outputs and state nodes again: they go back before
    // the law's system is built.
    if (!needOutputs_)
        eq_.releaseNodeValues();
    // The entries that do not follow w, as the models wrote them.
    if (!eq_.assemble(s.A.data(), s.x.data())) {
        law_->abandon();
        return;
    }
    s.assembled = true;
    system_ = makeLawSystem();
    holds_ = true;
    if (!needOutputs_) {
        law_.reset();
        eq_.releaseValues();
    }
}

Error AcSystem::write(AcSolver& s, double f)
{
    const double w = 2.0 * M_PI * f;
    ctx_.P = CComplex(0.0, w);
    s.fromLaw = holds_ && s.assembled;
    if (s.fromLaw && system_->write(w, s.A.data(), s.x.data()))
        return Error{};
    s.fromLaw = false;
    std::fill(s.x.begin(), s.x.end(), CComplex());
    ctx_.xc = s.x.data();
    if (Error e = eq_.simulate())
        return e;
    if (!eq_.assemble(s.A.data(), s.x.data())) {
        Error e = nonFiniteSystem(eq_, 0.0);
        e.text += " at frequency " + std::to_string(f);
        return e;
    }
    s.assembled = true;
    return Error{};
}

void AcSystem::abandon()
{
    law_->abandon();
    holds_ = false;
}

}  // namespace engine
