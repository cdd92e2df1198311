// Numbering, pattern and assembly of the analog system, and its
// factorisations and solves by the engine's sparse solver.
#include "AnalogSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vhdlrun {

std::string nodeLabel(const vhdl_node* node)
{
    // A null node, which numberRows stores for an equation that no entry of its instance names,
    // labels as "?"; a node with a parent is prefixed by the parent's name.
    if (!node)
        return "?";
    if (node->parent)
        return node->parent->name + "." + node->name;
    return node->name;
}

// The unknowns in the order of the nodes, then the rows: the units'
// equations, the sources', the holds'; the row count.
int AnalogSystem::numberRows(Design& design)
{
    unknowns_.clear();
    for (auto& node : design.nodes) {
        // Each node's index is its column and its position in unknowns_; unusedQuantities,
        // declareEntries and update all index vectors by it, so this numbering must run first.
        node->index = static_cast<int>(unknowns_.size());
        unknowns_.push_back(node.get());
    }
    int rows = 0;
    rowNode_.clear();
    for (auto& instance : design.instances)
        for (auto& equation : instance->equations) {
            equation->row = rows++;
            // The first entry of the same instance that names this equation gives the node the row
            // is reported under; with no such entry the row stays about a null node.
            vhdl_node* about = nullptr;
            for (const JacobianEntry& entry : instance->entries)
                if (entry.equation == equation.get() && !about)
                    about = entry.node;
            rowNode_.push_back(about);
        }
    // Source and hold rows come after every unit equation. For example, instances with 2 and 3
    // equations, one source and one hold get rows 0 to 4, then 5, then 6, and 7 is returned.
    for (SourceRow& source : sources_) {
        source.row = rows++;
        rowNode_.push_back(source.node);
    }
    for (HoldRow& hold : holds_) {
        hold.row = rows++;
        rowNode_.push_back(hold.hold);
    }
    return rows;
}

// " A.x B.y" for the quantities no equation names.
std::string AnalogSystem::unusedQuantities(const Design& design) const
{
    std::vector<bool> used(unknowns_.size(), false);
    for (auto& instance : design.instances)
        for (const JacobianEntry& entry : instance->entries)
            used[static_cast<std::size_t>(entry.node->index)] = true;
    for (const SourceRow& s : sources_)
        used[static_cast<std::size_t>(s.node->index)] = true;
    for (const HoldRow& h : holds_)
        used[static_cast<std::size_t>(h.hold->index)] = used[static_cast<std::size_t>(h.sampled->index)] = true;
    std::string unused;
    for (vhdl_node* node : unknowns_)
        if (!used[static_cast<std::size_t>(node->index)])
            unused += " " + nodeLabel(node);
    return unused;
}

// Every declared entry into the pattern, then each its slot.
void AnalogSystem::declareEntries(Design& design)
{
    // build calls this only once the row count equals the unknown count, so every row and column
    // index fits the square pattern.
    pattern_.reset(static_cast<int>(unknowns_.size()));
    for (auto& instance : design.instances)
        for (const JacobianEntry& entry : instance->entries)
            pattern_.add(entry.equation->row, entry.node->index);
    for (const SourceRow& s : sources_)
        pattern_.add(s.row, s.node->index);
    for (const HoldRow& h : holds_) {
        pattern_.add(h.row, h.hold->index);
        pattern_.add(h.row, h.sampled->index);
    }
    // Slots are looked up only after finish has fixed the pattern; several entries may share one
    // slot.
    pattern_.finish();
    for (auto& instance : design.instances)
        for (JacobianEntry& entry : instance->entries)
            entry.slot = pattern_.slot(entry.equation->row, entry.node->index);
    for (SourceRow& s : sources_)
        s.slot = pattern_.slot(s.row, s.node->index);
    for (HoldRow& h : holds_) {
        h.diagSlot = pattern_.slot(h.row, h.hold->index);
        h.sampleSlot = pattern_.slot(h.row, h.sampled->index);
    }
}

Error AnalogSystem::build(Design& design)
{
    const int rows = numberRows(design);
    const int n = static_cast<int>(unknowns_.size());
    // A mismatch stops before any pattern is built. For example, 5 equations for 6 quantities
    // returns an error listing the quantities that no equation uses.
    if (rows != n) {
        const std::string unused = unusedQuantities(design);
        return failure("the design has " + std::to_string(rows) + " equations for " + std::to_string(n) + " quantities"
            + (unused.empty() ? "" : "; in no equation:" + unused));
    }
    declareEntries(design);
    solver_ = std::make_unique<engine::KluSolver>(false);
    solver_->keepOrderAbove(kKeptOrderFloor);
    if (!solver_->analyze(pattern_))
        return failure("the sparse solver could not analyse the design's matrix");
    values_.assign(static_cast<std::size_t>(pattern_.nnz()) + 1, 0.0);  // the last: the pattern's trash slot
    rhs_.assign(static_cast<std::size_t>(n), 0.0);
    scale_.assign(static_cast<std::size_t>(n), 0.0);
    built_ = true;
    return {};
}

void AnalogSystem::setSourcesAt(double time)
{
    for (SourceRow& s : sources_)
        s.target = s.waveform.value(time);
}

void AnalogSystem::assemble(const Design& design, bool transparentHolds)
{
    // Everything is cleared because entries accumulate with +=, and entries sharing a slot are
    // summed.
    std::fill(values_.begin(), values_.end(), 0.0);
    std::fill(rhs_.begin(), rhs_.end(), 0.0);
    std::fill(scale_.begin(), scale_.end(), 0.0);
    for (auto& instance : design.instances) {
        for (const JacobianEntry& entry : instance->entries) {
            values_[static_cast<std::size_t>(entry.slot)] += entry.value;
            double& scale = scale_[static_cast<std::size_t>(entry.equation->row)];
            // The row's scale is the largest |coefficient × node value| in the row, so reltol is
            // measured against the size of the row's terms. For example, entries 2 and -3 on nodes
            // at 1 and 0.5 give a scale of max(2, 1.5) = 2.
            scale = std::max(scale, std::fabs(entry.value * entry.node->value));
        }
        for (auto& equation : instance->equations)
            rhs_[static_cast<std::size_t>(equation->row)] = equation->rhs;
    }
    for (const SourceRow& s : sources_) {
        values_[static_cast<std::size_t>(s.slot)] += 1.0;
        // The right-hand side is a residual: update subtracts the solved step, so a unit diagonal
        // with node - target moves the node exactly onto the target in one step.
        rhs_[static_cast<std::size_t>(s.row)] = s.node->value - s.target;
        scale_[static_cast<std::size_t>(s.row)] = std::max(std::fabs(s.node->value), std::fabs(s.target));
    }
    for (const HoldRow& h : holds_) {
        // A row that follows becomes hold - sampled with a -1 in the sampled column; otherwise the
        // hold is pinned to the value held at the last sample.
        const bool follows = transparentHolds || h.period == 0.0;
        const double target = follows ? h.sampled->value : h.held;
        values_[static_cast<std::size_t>(h.diagSlot)] += 1.0;
        if (follows)
            values_[static_cast<std::size_t>(h.sampleSlot)] -= 1.0;
        rhs_[static_cast<std::size_t>(h.row)] = h.hold->value - target;
        scale_[static_cast<std::size_t>(h.row)] = std::max(std::fabs(h.hold->value), std::fabs(target));
    }
}

std::size_t AnalogSystem::worstRow(const SolverOptions& options) const
{
    const std::size_t n = unknowns_.size();
    std::size_t worst = n;
    double worstExcess = 0.0;
    for (std::size_t row = 0; row < n; ++row) {
        // For example, with reltol 1e-3, a scale of 2, abstol 1e-6 and a residual of 0.01, the
        // excess is 0.01 - 0.002001 = 0.007999.
        const double excess = std::fabs(rhs_[row]) - (options.reltol * scale_[row] + options.abstol);
        // The negated comparisons make a NaN residual count as exceeding its tolerance and win
        // over finite excesses. On equal excesses, the earlier row is kept.
        if (!(excess <= 0.0) && (worst == n || !(excess <= worstExcess))) {
            worst = row;
            worstExcess = excess;
        }
    }
    return worst;
}

std::string AnalogSystem::undetermined(int column) const
{
    const std::size_t n = unknowns_.size();
    // A column outside 0..n-1, such as a negative one, falls back to unknown 0.
    const std::size_t k = column >= 0 && static_cast<std::size_t>(column) < n ? static_cast<std::size_t>(column) : 0;
    return "; " + nodeLabel(unknowns_[k]) + " is not determined";
}

// The matrix of a design whose entries did not change is factored already.
Error AnalogSystem::factor(double time)
{
    // The comparison is bitwise, so only an exactly identical matrix skips the factorisation. A
    // failed factorisation clears factoredOnce_, so the next call factors again.
    if (factoredOnce_ && std::memcmp(values_.data(), factored_.data(), values_.size() * sizeof(double)) == 0)
        return {};
    if (solver_->factor(values_.data()) != engine::Factor::Ok) {
        factoredOnce_ = false;
        return failure("the design's matrix is singular at time " + std::to_string(time)
            + undetermined(solver_->singularColumn()));
    }
    factored_ = values_;
    factoredOnce_ = true;
    return {};
}

Error AnalogSystem::solve(double time)
{
    // The solve overwrites rhs_ with the Newton step, which update then reads. A factor call must
    // therefore follow each assemble before this solve.
    if (!solver_->solve(rhs_.data()))
        return failure("the sparse solver failed at time " + std::to_string(time));
    return {};
}

Error AnalogSystem::update(const SolverOptions& options, double time, bool& small)
{
    small = true;
    for (std::size_t k = 0; k < unknowns_.size(); ++k) {
        vhdl_node* node = unknowns_[k];
        const double next = node->value - rhs_[k];
        // A non-finite value returns before this node is written, but the nodes earlier in the
        // loop have already moved.
        if (!std::isfinite(next))
            return failure("the solution diverged at time " + std::to_string(time) + " in " + nodeLabel(node));
        // An update is small when |step| <= reltol·|next| + abstol. For example, with reltol 1e-3,
        // abstol 1e-6 and next = 2, the bound is 0.002001.
        if (!(std::fabs(rhs_[k]) <= options.reltol * std::fabs(next) + options.abstol))
            small = false;
        node->value = next;
    }
    return {};
}

Error AnalogSystem::solveAc(const Design& design, engine::KluSolver& solver, double frequency, std::vector<CComplex>& x)
{
    // The complex values are rebuilt from zero at every frequency. Constant entries use their real
    // value; the others use the ac value left by the AC callbacks.
    acValues_.assign(static_cast<std::size_t>(pattern_.nnz()) + 1, CComplex());
    x.assign(unknowns_.size(), CComplex());
    for (auto& instance : design.instances)
        for (const JacobianEntry& entry : instance->entries)
            acValues_[static_cast<std::size_t>(entry.slot)]
                += entry.constant ? CComplex(entry.value) : CComplex(entry.ac.real(), entry.ac.imag());
    // The runtime's rows hold real ones: their imaginary parts stay as they are.
    for (const SourceRow& s : sources_) {
        acValues_[static_cast<std::size_t>(s.slot)].re += 1.0;
        // x carries the right-hand side in: source rows get their waveform's AC phasor, every
        // other row is zero, and the solve replaces x with the phasors.
        x[static_cast<std::size_t>(s.row)] = CComplex(s.waveform.ac.real(), s.waveform.ac.imag());
    }
    for (const HoldRow& h : holds_) {
        // Hold rows always enter as hold - sampled with a zero right-hand side, so in the
        // small-signal system every hold follows its sampled node.
        acValues_[static_cast<std::size_t>(h.diagSlot)].re += 1.0;
        acValues_[static_cast<std::size_t>(h.sampleSlot)].re -= 1.0;
    }
    if (solver.factor(acValues_.data()) != engine::Factor::Ok)
        return failure("the small-signal matrix is singular at " + std::to_string(frequency) + " Hz"
            + undetermined(solver.singularColumn()));
    solver.solve(x.data());
    return {};
}

}  // namespace vhdlrun
