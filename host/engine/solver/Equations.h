// The equations of one analysis: unknowns (node across values, then each
// instance's internal variables), every declared entry resolved to its matrix
// slot, and assembly of the Newton matrix and the residual from what the
// models wrote. Row i: r_i = sum G_ij x_j + sum c_ij xdot_j - b_i, where a
// derivative entry holds v = c*D and contributes v*(x_j + w_j) with
// w = hist/D; Jacobian-only entries enter the matrix only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "circuit/Circuit.h"
#include "solver/SparseMatrix.h"
#include "solver/Workers.h"

namespace engine {

class Equations {
public:
    explicit Equations(Circuit& circuit) : circuit_(circuit) { }
    ~Equations();
    Equations(const Equations&) = delete;
    Equations& operator=(const Equations&) = delete;

    // Binds and initializes every instance, numbers the unknowns, builds the
    // pattern and resolves every entry to its slot. Complex for AC.
    Error setup(eAnlsType type);
    eAnlsType type() const { return type_; }
    // How many entry and right-hand-side values the instances wrote at the
    // last setup. Given to the next analysis' equations before their setup
    // (expect), its arrays start at that size instead of growing from
    // nothing by doubling.
    struct Counts {
        size_t entries = 0, rhs = 0;
    };
    Counts counts() const
    {
        return type_ == ANLS_AC
            ? Counts{released_ ? entryValues_ : valuesC_.size(), released_ ? rhsCount_ : rhsValuesC_.size()}
            : Counts{values_.size(), rhsValues_.size()};
    }
    void expect(Counts c) { expected_ = c; }

    int size() const { return n_; }  // unknowns; index size() is the reference (value 0)
    int nodes() const { return circuit_.nodeCount(); }
    const Pattern& pattern() const { return pattern_; }
    std::string unknownName(int u) const;       // "node a", "variable 2 of V1"
    std::string describeSingular(int u) const;  // what a singular column says about the network
    std::string elementsOf(int u) const;        // the elements on a node, or the owner of an internal variable
    Circuit& circuit() const { return circuit_; }
    int owner(int u) const { return u < nodes() ? -1 : owner_[static_cast<size_t>(u - nodes())]; }

    // Calls every simulate function; an error names the instance.
    Error simulate()
    {
        restoreValues();
        return callPhase(Phase::Simulate);
    }
    // The Newton system at the present point x, in the form A x_new = b:
    // A from every entry (nnz()+1 values, the last one the trash slot), and
    // b = right-hand sides + Jacobian-only entries times x - derivative
    // entries times hist/D (hist: the derivative history, D from the
    // context; hist may be null) (n+1 values). Both return false when a
    // model wrote a non-finite value.
    bool assembleMatrix(double* A) const;
    bool assembleRhs(const double* x, const double* hist, double* b) const;
    // What assembling the right-hand side can do on the way, range by
    // range: tell whether b equals `last` bit for bit (n values), and copy b
    // into `copy` (n+1 values), where the solver overwrites it; when b
    // equals `last` (`same`), `copy` is left as it was.
    struct RhsExtras {
        const double* last = nullptr;
        double* copy = nullptr;
        bool same = false;
    };
    bool assembleRhs(const double* x, const double* hist, double* b, RhsExtras& extras) const;
    // r = A x - b and the largest term of each row (n+1 values each).
    void residual(const double* A, const double* x, const double* b, double* r, double* scale) const;
    // True when a model wrote a new value into an entry since the matrix
    // was last assembled.
    bool matrixChanged() const { return circuit_.context().matrixChanged; }
    bool hasDegenerate() const { return !degenerate_.empty(); }
    // Per unknown, nonzero when it is integrated (the local error is
    // estimated on these): the column of a derivative entry, or an unknown
    // whose derivative a model reads from the host and writes into its
    // residual itself (a model with Jacobian-only entries). While watched,
    // every derivative read is noted; noteIntegratedReads adds the unknowns
    // such models read.
    const std::vector<char>& integrated() const { return integrated_; }
    void watchDerivativeReads(bool on);
    void noteIntegratedReads();
    bool assemble(CComplex* A, CComplex* b) const;  // AC: A x = b; false on a non-finite value
    // Where assembly adds each value: the matrix slot of every entry and the
    // row of every right-hand side, in instance order (empty while the AC
    // values are released).
    const std::vector<int32_t>& entrySlots() const { return entrySlot_; }
    const std::vector<int32_t>& rhsRows() const { return rhsRow_; }
    // Names the instance whose values made the system non-finite, and the
    // unknown whose equation it is: a value it wrote, a term of its row (an
    // entry times the present point or the derivative history), a history
    // that is itself beyond the range of numbers, or a row whose terms add
    // up beyond it. x and hist as given to assembleRhs (either may be null).
    Error nonFinite(double time, const double* x = nullptr, const double* hist = nullptr) const;
    // A solution that is not finite at unknown u: what is on it.
    Error nonFiniteSolution(int u, double time) const;

    // Internal variables that a stamp leaves without any equation keep their
    // value: their row gets a unit diagonal and x as right-hand side.
    bool pinDegenerate(const double* A);  // finds them; false when none is new
    void applyDegenerate(double* A, const double* x, double* b) const;

    // Vector work of the size of the system beside the model calls: runs
    // task(share, begin, end) over ranges of the unknowns [0, size()) that
    // cover them once, on the worker threads once the model calls are (a
    // large network), else as one share on the calling thread. A task must
    // give the same result however the unknowns are cut; shares() is the
    // number of ranges a call uses, numbered in the order of the unknowns.
    // The thread that calls a chunk of instances also works on the rows of
    // their nodes and internal variables, so that what the models read and
    // write stays in its core's cache.
    size_t shares() const;
    void forShares(const std::function<void(size_t, size_t, size_t)>& task) const;

    // AC, once the system is written without the instances' values: those
    // values and where each goes are given back (the instances then write
    // into a block they share, which nothing reads). simulate() makes them
    // again first.
    void releaseValues();
    // The same for the instances' complex parameters, outputs and state
    // nodes alone (releaseValues gives them back too); simulate() makes
    // them again from the real values first.
    void releaseNodeValues();
    Error validate() { return callPhase(Phase::Validate); }
    Error close();
    Error checkModels(const char* stage) const;  // faults and level-0 messages since the last check

private:
    enum class Phase { Simulate, Validate };
    Error initializeAll();
    void numberUnknowns();
    void buildPattern();  // and the slot of every entry
    void gather();        // moves every instance's entries into the one-sweep arrays
    void cutUnknowns();   // the unknowns of each chunk of instances
    void groupByRows();   // the right-hand side's terms by chunk
    // A range of the right-hand side's terms: right-hand sides [rhs[0],
    // rhs[1]) (through `order` when given), Jacobian-only and derivative
    // couplings by index.
    struct RhsTerms {
        const int32_t* order;
        int32_t rhs[2], jacobian[2], derivative[2];
    };
    void addRhsTerms(double* b, const RhsTerms& t, const double* x, const double* hist, double perD) const;
    bool parallel() const { return workers_ && workers_->threads() > 1; }
    // Calls the simulate or validate function of every instance (in shares
    // on the worker threads when the network is large); the lowest instance
    // whose call failed, or -1.
    long callAll(Phase phase);
    Error callPhase(Phase phase);  // callAll, and the failure it met
    // A model function that returned 0: what the model reported, or that it failed.
    Error failedCall(const hostlink::Instance& in, const char* stage) const;
    void detachLanes();
    void restoreValues();  // after releaseValues(): each instance's values in place again (zero)

    Circuit& circuit_;
    eAnlsType type_ = ANLS_DC;
    int n_ = 0;
    std::vector<int32_t> owner_;     // internal unknown -> instance
    std::vector<int16_t> ownerVar_;  // internal unknown -> local variable
    std::vector<int32_t> degenerate_;
    Pattern pattern_;

    // Real analyses: the entries and right-hand sides of all instances, in
    // instance order, with where each goes, so that assembly is one sweep.
    std::vector<double> values_, rhsValues_;
    std::vector<CComplex> valuesC_, rhsValuesC_;  // AC
    std::vector<int32_t> entrySlot_, rhsRow_;
    // While the AC values are released: their counts, and the block the
    // instances write into meanwhile.
    bool released_ = false;
    size_t entryValues_ = 0, rhsCount_ = 0;
    std::vector<CComplex> parked_;
    Counts expected_;
    // Derivative and Jacobian-only entries: index into values_, row, column.
    struct Coupling {
        int32_t entry, row, col;
    };
    std::vector<Coupling> derivative_, jacobianOnly_;
    // The unknowns of chunk c of the instances: the nodes [chunkNodes_[c],
    // chunkNodes_[c+1]) (those numbered after every node of an earlier
    // chunk's instances, up to the last node of its own) and the internal
    // variables [chunkInternals_[c], chunkInternals_[c+1]) (its instances').
    std::vector<int32_t> chunkNodes_, chunkInternals_;
    // The right-hand side is assembled chunk by chunk, over the rows of the
    // chunk's unknowns, each row summing its terms in the order of one
    // sweep over all of them (the right-hand sides in instance order, then
    // the Jacobian-only, then the derivative entries), so that a row's sum
    // does not depend on the threads. The couplings above are grouped by
    // chunk in that order; rhsOrder_ lists the right-hand sides so; *Share_
    // hold where each chunk's terms start.
    std::vector<int32_t> rhsOrder_, rhsShare_, jacobianShare_, derivativeShare_;
    std::vector<char> integrated_;

    // Parallel model calls: workers, and one lane per share once the first
    // serial pass has filled the name caches.
    std::unique_ptr<Workers> workers_;
    struct alignas(64) LaneSlot {  // a lane is written by one thread only: no line shared
        hostlink::Lane lane;
    };
    std::vector<LaneSlot> lanes_;
    // The instances and their functions of this analysis, side by side.
    std::vector<hostlink::Instance*> calls_;
    std::vector<UMODFct> simulateFns_, validateFns_;
    bool lanesAttached_ = false;
    // AC: the instances' complex parameters, outputs and state nodes, in
    // mappings of their own, so that releaseValues gives them back to the
    // system before the factorisations take their memory.
    hostlink::Arena complexValues_;
    bool nodeValuesReleased_ = false;
};

}  // namespace engine
