// Newton on the analog system: the units' evaluation callbacks fill their
// residuals and update their non-constant entries, the runtime adds its
// source and hold rows, and the engine's sparse solver solves for the
// update. The loop is the runtime's own (a residual test per row against
// its largest term, then an update test); the host's Newton, with its
// damping, gmin and regularisation, works on the host's equations.
#include "Simulator.h"

namespace vhdlrun {

Error Simulator::newton(bool transparentHolds)
{
    const std::size_t n = system_.unknowns().size();
    const double time = design_->analogTime;
    Error unmet;  // what the last iteration left unmet
    bool updatesSmall = false;
    for (int iteration = 0; iteration < options_.maxiter; ++iteration) {
        ++statistics_.iterations;
        for (auto& instance : design_->instances)
            design_->evaluate(*instance, VHDL_EVAL_FILL_RHS | VHDL_EVAL_UPDATE_JACOBIAN);
        if (Error e = checkUnits())
            return e;
        system_.assemble(*design_, transparentHolds);
        const std::size_t worst = system_.worstRow(options_);
        if (iteration > 0 && worst == n && updatesSmall)
            return {};
        if (Error e = system_.factor(time))
            return e;
        if (Error e = system_.solve(time))
            return e;
        if (Error e = system_.update(options_, time, updatesSmall))
            return e;
        if (iteration + 1 == options_.maxiter)
            unmet = failure("no convergence at time " + std::to_string(time) + " after "
                + std::to_string(options_.maxiter) + " iterations"
                + (worst < n ? "; the equation of " + system_.rowLabel(worst) + " is not met" : std::string()));
    }
    if (unmet)
        return unmet;
    return failure("no convergence at time " + std::to_string(time));
}

}  // namespace vhdlrun
