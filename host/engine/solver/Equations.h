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
#include "solver/Layout.h"
#include "solver/ModelCalls.h"
#include "solver/SparseMatrix.h"
#include "solver/Unknowns.h"

namespace engine {

class Equations {
public:
    explicit Equations(Circuit& circuit) : circuit_(circuit), unknowns_(circuit), calls_(circuit) { }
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
    const Pattern& pattern() const { return layout_.pattern; }
    const Unknowns& unknowns() const { return unknowns_; }
    std::string unknownName(int u) const { return unknowns_.name(u); }
    std::string describeSingular(int u) const { return unknowns_.describeSingular(u); }
    std::string elementsOf(int u) const { return unknowns_.elementsOf(u); }
    Circuit& circuit() const { return circuit_; }
    int owner(int u) const { return unknowns_.owner(u); }

    // Calls every simulate function; an error names the instance.
    Error simulate()
    {
        restoreValues();
        return calls_.call(ModelCalls::Phase::Simulate);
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
    const std::vector<char>& integrated() const { return layout_.integrated; }
    void watchDerivativeReads(bool on);
    void noteIntegratedReads() { layout_.noteIntegratedReads(circuit_); }
    bool assemble(CComplex* A, CComplex* b) const;  // AC: A x = b; false on a non-finite value
    // Where assembly adds each value: the matrix slot of every entry and the
    // row of every right-hand side, in instance order (empty while the AC
    // values are released).
    const std::vector<int32_t>& entrySlots() const { return layout_.entrySlot; }
    const std::vector<int32_t>& rhsRows() const { return layout_.rhsRow; }
    // The real entries' values, in instance order (entrySlots() says where
    // each goes): what the diagnosis of a non-finite system reads.
    const std::vector<double>& realValues() const { return values_; }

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
    Error validate() { return calls_.call(ModelCalls::Phase::Validate); }
    Error close() { return calls_.close(); }
    Error checkModels(const char* stage) const { return calls_.checkModels(stage); }

private:
    Error initializeAll();
    void gather();  // the layout's lists, and every instance's values moved into the one-sweep arrays
    // A range of the right-hand side's terms: right-hand sides [rhs[0],
    // rhs[1]) (through `order` when given), Jacobian-only and derivative
    // couplings by index.
    struct RhsTerms {
        const int32_t* order;
        int32_t rhs[2], jacobian[2], derivative[2];
    };
    void addRhsTerms(double* b, const RhsTerms& t, const double* x, const double* hist, double perD) const;
    bool parallel() const { return calls_.parallel(); }
    void restoreValues();  // after releaseValues(): each instance's values in place again (zero)

    Circuit& circuit_;
    eAnlsType type_ = ANLS_DC;
    Unknowns unknowns_;
    ModelCalls calls_;
    int n_ = 0;  // unknowns_.size()
    std::vector<int32_t> degenerate_;
    Layout layout_;

    // The entries and right-hand sides of all instances, in instance order
    // (the layout says where each goes), so that assembly is one sweep.
    std::vector<double> values_, rhsValues_;
    std::vector<CComplex> valuesC_, rhsValuesC_;  // AC
    // While the AC values are released: their counts, and the block the
    // instances write into meanwhile.
    bool released_ = false;
    size_t entryValues_ = 0, rhsCount_ = 0;
    std::vector<CComplex> parked_;
    Counts expected_;

    // AC: the instances' complex parameters, outputs and state nodes, in
    // mappings of their own, so that releaseValues gives them back to the
    // system before the factorisations take their memory.
    hostlink::Arena complexValues_;
    bool nodeValuesReleased_ = false;
};

}  // namespace engine
