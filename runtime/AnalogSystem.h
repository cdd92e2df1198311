// The analog system of a design: one unknown per node, a row per equation of
// a unit, per source and per zero-order hold, the sparse pattern of every
// declared entry, and its factorisation by the engine's solver. Newton
// assembles, factors and solves it at each iteration; AC at each frequency.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Design.h"
#include "Result.h"
#include "SolverOptions.h"
#include "Waveform.h"
#include "hostapi/Complex.h"
#include "solver/SparseMatrix.h"

namespace vhdlrun {

// A refactorisation in the pivot order of the last factorisation with
// pivoting is kept while its least pivot over its largest stays above this;
// below it the matrix is factored afresh.
inline constexpr double kKeptOrderFloor = 1e-12;

// The runtime's row of a source on an input port: node = waveform(t).
struct SourceRow {
    vhdl_node* node;
    Waveform waveform;
    int row = -1, slot = -1;
    double target = 0.0;
};

// The runtime's row of a zero-order hold: hold = the sampled node's value
// at the last sample instant (or the node itself while the hold is
// transparent or has period 0).
struct HoldRow {
    vhdl_node* hold;
    vhdl_node* sampled;
    double period, delay;
    double held = 0.0;
    long nextSample = 0;  // index k of the next sample instant delay + k * period
    int row = -1, diagSlot = -1, sampleSlot = -1;
    double nextInstant() const { return delay + static_cast<double>(nextSample) * period; }
};

// "INSTANCE.NAME" of a node, or its name alone.
std::string nodeLabel(const vhdl_node* node);

class AnalogSystem {
public:
    std::vector<SourceRow>& sources() { return sources_; }
    const std::vector<SourceRow>& sources() const { return sources_; }
    std::vector<HoldRow>& holds() { return holds_; }
    const std::vector<HoldRow>& holds() const { return holds_; }
    // The unknowns, node k at index k (node->index), once built.
    const std::vector<vhdl_node*>& unknowns() const { return unknowns_; }
    bool built() const { return built_; }

    // Numbers the unknowns and the rows of the design (whose units have run
    // their setup), declares every entry, and analyses the pattern. An error
    // when equations and quantities do not pair up.
    Error build(Design& design);
    void setSourcesAt(double time);

    // Newton's linear part. Every entry, right-hand side and row scale at
    // the present iterate (transparent holds follow their node).
    void assemble(const Design& design, bool transparentHolds);
    // The row whose residual exceeds its tolerance most, or the row count.
    std::size_t worstRow(const SolverOptions& options) const;
    // Factors the matrix unless its entries are those factored last.
    Error factor(double time);
    Error solve(double time);
    // Moves every unknown by its update; small: every update within tolerance.
    Error update(const SolverOptions& options, double time, bool& small);
    // The node a row is about, for messages.
    std::string rowLabel(std::size_t row) const { return nodeLabel(rowNode_[row]); }

    // The small-signal system at one frequency, from the entries the AC
    // callbacks left, solved into x (a phasor per unknown).
    Error solveAc(const Design& design, engine::KluSolver& solver, double frequency, std::vector<CComplex>& x);
    const engine::Pattern& pattern() const { return pattern_; }

private:
    int numberRows(Design& design);
    std::string unusedQuantities(const Design& design) const;
    void declareEntries(Design& design);
    std::string undetermined(int column) const;  // "; NODE is not determined"

    std::vector<SourceRow> sources_;
    std::vector<HoldRow> holds_;
    std::vector<vhdl_node*> unknowns_;
    std::vector<vhdl_node*> rowNode_;  // a node each row is about, for messages
    engine::Pattern pattern_;
    std::unique_ptr<engine::KluSolver> solver_;
    std::vector<double> values_, factored_, rhs_, scale_;
    std::vector<CComplex> acValues_;
    bool built_ = false, factoredOnce_ = false;
};

}  // namespace vhdlrun
