// Newton on the analog system: the units' evaluation callbacks fill their
// residuals and update their non-constant entries, the runtime adds its
// source and hold rows, and the engine's sparse solver solves for the
// update. The loop is the runtime's own (a residual test per row against
// its largest term, then an update test); the host's Newton, with its
// damping, gmin and regularisation, works on the host's equations.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Simulator.h"

namespace vhdlrun {

// Every entry, right-hand side and row scale at the present iterate: the
// units' (evaluated), then the sources' and the holds' rows.
void Simulator::assembleSystem(bool transparentHolds)
{
    std::fill(values_.begin(), values_.end(), 0.0);
    std::fill(rhs_.begin(), rhs_.end(), 0.0);
    std::fill(scale_.begin(), scale_.end(), 0.0);
    for (auto& instance : design_->instances) {
        for (const JacobianEntry& entry : instance->entries) {
            values_[static_cast<std::size_t>(entry.slot)] += entry.value;
            double& scale = scale_[static_cast<std::size_t>(entry.equation->row)];
            scale = std::max(scale, std::fabs(entry.value * entry.node->value));
        }
        for (auto& equation : instance->equations)
            rhs_[static_cast<std::size_t>(equation->row)] = equation->rhs;
    }
    for (const SourceRow& s : sources_) {
        values_[static_cast<std::size_t>(s.slot)] += 1.0;
        rhs_[static_cast<std::size_t>(s.row)] = s.node->value - s.target;
        scale_[static_cast<std::size_t>(s.row)] = std::max(std::fabs(s.node->value), std::fabs(s.target));
    }
    for (const HoldRow& h : holds_) {
        const bool follows = transparentHolds || h.period == 0.0;
        const double target = follows ? h.sampled->value : h.held;
        values_[static_cast<std::size_t>(h.diagSlot)] += 1.0;
        if (follows)
            values_[static_cast<std::size_t>(h.sampleSlot)] -= 1.0;
        rhs_[static_cast<std::size_t>(h.row)] = h.hold->value - target;
        scale_[static_cast<std::size_t>(h.row)] = std::max(std::fabs(h.hold->value), std::fabs(target));
    }
}

// The row whose residual exceeds its tolerance the most, or the row count
// when every row is met.
std::size_t Simulator::worstRow() const
{
    const std::size_t n = unknowns_.size();
    std::size_t worst = n;
    double worstExcess = 0.0;
    for (std::size_t row = 0; row < n; ++row) {
        const double excess = std::fabs(rhs_[row]) - (options_.reltol * scale_[row] + options_.abstol);
        if (!(excess <= 0.0) && (worst == n || !(excess <= worstExcess))) {
            worst = row;
            worstExcess = excess;
        }
    }
    return worst;
}

std::string Simulator::undetermined(int column) const
{
    const std::size_t n = unknowns_.size();
    const std::size_t k = column >= 0 && static_cast<std::size_t>(column) < n ? static_cast<std::size_t>(column) : 0;
    return "; " + nodeLabel(unknowns_[k]) + " is not determined";
}

// The matrix of a design whose entries did not change is factored already.
Error Simulator::factorIfChanged()
{
    if (factoredOnce_ && std::memcmp(values_.data(), factored_.data(), values_.size() * sizeof(double)) == 0)
        return {};
    if (solver_->factor(values_.data()) != engine::Factor::Ok) {
        factoredOnce_ = false;
        return failure("the design's matrix is singular at time " + std::to_string(design_->analogTime)
            + undetermined(solver_->singularColumn()));
    }
    factored_ = values_;
    factoredOnce_ = true;
    return {};
}

// Moves every unknown by its update (in rhs_); small tells whether every
// update was within tolerance.
Error Simulator::takeUpdate(bool& small)
{
    small = true;
    for (std::size_t k = 0; k < unknowns_.size(); ++k) {
        vhdl_node* node = unknowns_[k];
        const double next = node->value - rhs_[k];
        if (!std::isfinite(next))
            return failure(
                "the solution diverged at time " + std::to_string(design_->analogTime) + " in " + nodeLabel(node));
        if (!(std::fabs(rhs_[k]) <= options_.reltol * std::fabs(next) + options_.abstol))
            small = false;
        node->value = next;
    }
    return {};
}

Error Simulator::newton(bool transparentHolds)
{
    const std::size_t n = unknowns_.size();
    Error unmet;  // what the last iteration left unmet
    bool updatesSmall = false;
    for (int iteration = 0; iteration < options_.maxiter; ++iteration) {
        ++statistics_.iterations;
        for (auto& instance : design_->instances)
            design_->evaluate(*instance, VHDL_EVAL_FILL_RHS | VHDL_EVAL_UPDATE_JACOBIAN);
        if (Error e = checkUnits())
            return e;
        assembleSystem(transparentHolds);
        const std::size_t worst = worstRow();
        if (iteration > 0 && worst == n && updatesSmall)
            return {};
        if (Error e = factorIfChanged())
            return e;
        if (!solver_->solve(rhs_.data()))
            return failure("the sparse solver failed at time " + std::to_string(design_->analogTime));
        if (Error e = takeUpdate(updatesSmall))
            return e;
        if (iteration + 1 == options_.maxiter)
            unmet = failure("no convergence at time " + std::to_string(design_->analogTime) + " after "
                + std::to_string(options_.maxiter) + " iterations"
                + (worst < n ? "; the equation of " + nodeLabel(rowNode_[worst]) + " is not met" : std::string()));
    }
    if (unmet)
        return unmet;
    return failure("no convergence at time " + std::to_string(design_->analogTime));
}

}  // namespace vhdlrun
