// Test helpers: initialize an instance with a kernel routine of one's choice
// (the kernels are also driven on instances of models that bind others), and
// rebind an instance for another analysis type, keeping its DC hand-over.
#pragma once

#include "support/ModelHarness.h"

namespace models_test {

using testing_support::ModelHarness;

inline long InitializeWith(ModelHarness& h, long (*init)(CModUser*))
{
    hostlink::Instance& in = h.inst();
    in.beginInitialize(h.ctx.analysis);
    const long r = init(h.user());
    in.endInitialize();
    const int n = in.varCount();
    for (int i = 0; i < n; ++i)
        in.varMap()[i] = i;
    in.mapped();
    h.x.assign(static_cast<size_t>(n), 0.0);
    h.hist.assign(static_cast<size_t>(n), 0.0);
    h.xc.assign(static_cast<size_t>(n), CComplex());
    for (int i = 0; i < n; ++i)
        if (in.hasInitial(i))
            h.x[static_cast<size_t>(i)] = in.initial(i);
    return r;
}

// The same instance, bound for another analysis (as the host does before the
// AC analysis that follows a DC analysis).
inline void Rebind(ModelHarness& h, eAnlsType analysis)
{
    h.inst().beginBinding(analysis);
    RegisterUMODELFct(h.user());
    h.ctx.analysis = analysis;
}

inline bool Near(const CComplex& a, const CComplex& b, double tol = 1e-12)
{
    const double scale = 1.0 + std::abs(b.re) + std::abs(b.im);
    return std::abs(a.re - b.re) <= tol * scale && std::abs(a.im - b.im) <= tol * scale;
}

}  // namespace models_test
