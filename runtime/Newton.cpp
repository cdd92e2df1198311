// Newton on the analog system: the units' evaluation callbacks fill their
// residuals and update their non-constant entries, the runtime adds its
// source and hold rows, and KLU solves for the update.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Simulator.h"

namespace vhdlrun {

bool Simulator::newton(bool transparent_holds, std::string& error)
{
    const std::size_t n = unknowns_.size();
    bool updates_small = false;
    for (int iteration = 0; iteration < options_.maxiter; ++iteration) {
        ++statistics_.iterations;
        for (auto& instance : design_->instances)
            design_->evaluate(*instance, VHDL_EVAL_FILL_RHS | VHDL_EVAL_UPDATE_JACOBIAN);
        if (!check_units(error))
            return false;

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
            const bool follows = transparent_holds || h.period == 0.0;
            const double target = follows ? h.sampled->value : h.held;
            values_[static_cast<std::size_t>(h.diag_slot)] += 1.0;
            if (follows)
                values_[static_cast<std::size_t>(h.sample_slot)] -= 1.0;
            rhs_[static_cast<std::size_t>(h.row)] = h.hold->value - target;
            scale_[static_cast<std::size_t>(h.row)] = std::max(std::fabs(h.hold->value), std::fabs(target));
        }

        std::size_t worst = n;
        double worst_excess = 0.0;
        for (std::size_t row = 0; row < n; ++row) {
            const double excess = std::fabs(rhs_[row]) - (options_.reltol * scale_[row] + options_.abstol);
            if (!(excess <= 0.0) && (worst == n || !(excess <= worst_excess))) {
                worst = row;
                worst_excess = excess;
            }
        }
        if (iteration > 0 && worst == n && updates_small)
            return true;

        // The matrix of a design whose entries did not change is factored already.
        if (!factored_once_ || std::memcmp(values_.data(), factored_.data(), values_.size() * sizeof(double)) != 0) {
            if (!solver_->factor(values_.data())) {
                const int column = solver_->singular_column();
                error = "the design's matrix is singular at time " + std::to_string(design_->analog_time)
                    + (column >= 0
                            ? "; " + node_label(unknowns_[static_cast<std::size_t>(column)]) + " is not determined"
                            : std::string());
                factored_once_ = false;
                return false;
            }
            factored_ = values_;
            factored_once_ = true;
        }
        if (!solver_->solve(rhs_.data())) {
            error = "the sparse solver failed at time " + std::to_string(design_->analog_time);
            return false;
        }
        updates_small = true;
        for (std::size_t k = 0; k < n; ++k) {
            vhdl_node* node = unknowns_[k];
            const double next = node->value - rhs_[k];
            if (!std::isfinite(next)) {
                error = "the solution diverged at time " + std::to_string(design_->analog_time) + " in "
                    + node_label(node);
                return false;
            }
            if (!(std::fabs(rhs_[k]) <= options_.reltol * std::fabs(next) + options_.abstol))
                updates_small = false;
            node->value = next;
        }
        if (iteration + 1 == options_.maxiter) {
            error = "no convergence at time " + std::to_string(design_->analog_time) + " after "
                + std::to_string(options_.maxiter) + " iterations"
                + (worst < n ? "; the equation of " + node_label(row_node_[worst]) + " is not met" : std::string());
        }
    }
    if (error.empty())
        error = "no convergence at time " + std::to_string(design_->analog_time);
    return false;
}

}  // namespace vhdlrun
