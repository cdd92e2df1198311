// Newton iterations on the real equations of an analysis at one point (DC,
// or one time step with fixed D and history): evaluate the models, assemble,
// factor only when the matrix changed, solve for the update, and stop when
// both the update and the residual are within tolerance, or when the point
// satisfies every row to the rounding of the row's largest term: a storage
// row scaled by an integration coefficient of 1e9 or more cannot resolve the
// small unknowns it determines (a meter's flow) better than that, so their
// updates are rounding noise however small the absolute tolerance.
#pragma once

#include <vector>

#include "solver/Equations.h"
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
    // factorisation whose singular column is an internal variable's. With a regularisation eps > 0, every internal
    // variable's row gets eps times its largest entry on the diagonal and the
    // same times its present value on the right-hand side: an undetermined
    // variable keeps its value, and at a converged point the addition
    // vanishes. residualWithin: whether the present point satisfies the
    // system without any addition (models evaluated afresh).
    bool wasSingular() const { return singularHit_; }
    void setRegularisation(double eps) { regularisation_ = eps; }
    Error residualWithin(const Options& opt, const double* hist, double time, bool& within);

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
    void regularise(double* A, double* b) const;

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
    int damping_ = 0;
    double regularisation_ = 0.0;
    bool singularHit_ = false;  // halvings since the last update taken
    int lastIterations_ = 0;
    int worst_ = -1;  // the unknown with the largest update against its tolerance, in the last iteration
    NewtonStats stats_;
};

}  // namespace engine
