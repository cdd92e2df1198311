// Newton iterations on the real equations of an analysis at one point (DC,
// or one time step with fixed D and history): evaluate the models, assemble,
// factor only when the matrix changed, solve for the update, and stop when
// both the update and the residual are within tolerance, or when the point
// satisfies every row to the rounding of the row's largest term: a storage
// row scaled by an integration coefficient of 1e9 or more cannot resolve the
// small unknowns it determines (a meter's flow) better than that, so their
// updates are rounding noise however small the absolute tolerance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "solver/Equations.h"
#include "solver/LeastChange.h"
#include "netlist/Options.h"

namespace engine {

struct NewtonStats {
    long iterations = 0;
    long solves = 0;
    long points = 0;
};

class Newton {
public:
    explicit Newton(Equations& eq) : eq_(eq), klu_(false) { }

    // After Equations::setup: sizes the vectors and analyses the pattern.
    Error prepare();
    // size()+1 values, the last one the reference (0); a solve may move
    // the point to another buffer: ask again after one.
    double* x() { return x_.data(); }
    int size() const { return eq_.size(); }

    // Iterates from x(). `hist` (the derivative history per unknown, with D
    // from the context: dx/dt = D x + hist) may be null; gmin is a
    // conductance from every node to the reference (DC fall-back).
    // converged false without an error: out of iterations.
    Error solve(const Options& opt, const double* hist, double gmin, double time, bool& converged);
    int lastIterations() const { return lastIterations_; }
    // After a solve that did not converge: the unknown whose last update
    // was largest against its tolerance, and what is on it ("node a
    // (elements: R1, D1)"); empty before any update.
    std::string unconverged() const;
    const NewtonStats& stats() const { return stats_; }
    const KluSolver& klu() const { return klu_; }

    // Singular systems. wasSingular: the last solve ended on a singular
    // factorisation (or a solution that was not finite). With least change
    // on, every system is solved for the point that satisfies it best and,
    // among those, changes the internal variables least from the present
    // point (LeastChange): an undetermined internal variable keeps its
    // value, and a consistent system is solved exactly. residualWithin:
    // whether the present point satisfies the system (models evaluated
    // afresh); conflictingRows: then, the unknowns whose rows it misses
    // most (four at most, in order).
    bool wasSingular() const { return singularHit_; }
    void setLeastChange(bool on) { leastChange_ = on; }
    Error residualWithin(const Options& opt, const double* hist, double time, bool& within);
    std::vector<int> conflictingRows(const Options& opt) const;
    // The internal variables whose column of the last assembled matrix holds
    // no value but 0: no equation of the present point contains them.
    std::vector<int> emptyColumns() const;

private:
    // The steps of an iteration.
    // Evaluates the models at x and assembles A (when it must be rebuilt) and b.
    // With `compare`, sameRhs tells whether b is the right-hand side x was solved from.
    Error assemble(const double* hist, double gmin, double time, bool compare, bool& rebuild, bool& sameRhs);
    // Residual at x and the largest ratio of a row's residual to its tolerance.
    double residualNorm(const Options& opt);
    bool residualIsRounding() const;  // every row's residual within the rounding of its terms
    // A diverging point goes back half the last update (true) instead of
    // being solved from.
    bool damp(double norm);
    Error solveLinear(bool rebuild, double time);  // factors when rebuilt; xNew becomes the new point
    // Whether every unknown's update is within tolerance; a non-finite update
    // is an error. With `take`, x becomes xNew unless it is an error.
    Error checkUpdate(const Options& opt, double time, bool take, bool& within);
    void takeUpdate();  // x becomes xNew (the two exchange their buffers)
    // The first iteration's update, when another iteration follows: x
    // becomes xNew by exchanging the two (an error when it is not finite).
    Error takeFirstUpdate(double time);
    Error singular(double time);
    Error solveLeastChange(double time);

    Equations& eq_;
    KluSolver klu_;
    // x: present point; b, bLast: right-hand sides of this and the last
    // system solved; xNew: b solved for (assembly copies b there on its
    // way when nothing is added to b afterwards: xNewIsB); r, scale:
    // residual at x and the largest term per row; last: the last update.
    std::vector<double> x_, b_, bLast_, xNew_, r_, scale_, A_, last_;
    bool xNewIsB_ = false;
    // What checkUpdate finds in each share of the unknowns, each on a
    // cache line of its own (the threads write them side by side).
    struct alignas(64) UpdateShare {
        double worst = 0.0;
        int at = -1;
        bool within = true, finite = true;
    };
    std::vector<UpdateShare> updateShares_;
    bool haveFactor_ = false;
    bool withAdditions_ = false;  // A_ holds gmin or pinned rows besides the models' entries
    double previousNorm_ = 0.0;   // of the last point not damped, in this solve
    int damping_ = 0;             // halvings since the last update taken
    bool leastChange_ = false;
    std::unique_ptr<LeastChange> leastChangeSolver_;  // made when first needed
    bool singularHit_ = false;
    int lastIterations_ = 0;
    int worst_ = -1;  // the unknown with the largest update against its tolerance, in the last iteration
    NewtonStats stats_;
};

}  // namespace engine
