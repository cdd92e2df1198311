// Drives one model instance of the model library the way the host does
// (bind, prepare, initialize, simulate, validate, close) with a solution
// vector the test sets by hand, and reads back its entries, right-hand side,
// outputs and state nodes.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Instance.h"
#include "domains/frame/Entry.h"

namespace testing_support {

// Owns one instance, created in the constructor's initializer from ctx. The tests read and write
// ctx, x, hist and xc directly between calls. Copying is not possible because of the unique_ptr
// member.
class ModelHarness {
public:
    // Binds the instance for the analysis and registers the kernel routines. Prepare runs only
    // when binding supplied a prepare routine. Otherwise prepareResult stays -1 and prepareError
    // stays empty.
    explicit ModelHarness(const std::string& model, eAnlsType analysis = ANLS_TRANSIENT, const std::string& name = "X1")
        : inst_(std::make_unique<hostlink::Instance>(ctx, model, name))
    {
        ctx.analysis = analysis;
        ctx.keepMessages = true;
        inst_->beginBinding(analysis);
        RegisterUMODELFct(inst_.get());
        // A non-null prepare routine is also what bound() reports.
        if (inst_->prepareFn() != nullptr) {
            inst_->beginPrepare(nullptr);
            prepareResult = inst_->prepareFn()(inst_.get());
            prepareError = inst_->endPrepare();
        }
    }

    hostlink::Instance& inst() { return *inst_; }
    CModUser* user() { return inst_.get(); }
    bool bound() const { return inst_->prepareFn() != nullptr; }

    // Parameters as the user gives them.
    void set(const std::string& name, double value) { lastError = inst_->setParameter(name, value); }

    // Returns -1 when no initialize routine is bound. Ending initialization and mapping happen
    // either way, so the vectors below are always sized to the instance's variable count.
    long initialize()
    {
        inst_->beginInitialize(ctx.analysis);
        const long r = inst_->initializeFn() ? inst_->initializeFn()(inst_.get()) : -1;
        inst_->endInitialize();
        const int n = inst_->varCount();
        // Identity mapping: variable i sits at solution index i. Rows and columns passed to
        // entry() and rhs() are therefore the instance's own variable numbers.
        for (int i = 0; i < n; ++i)
            inst_->varMap()[i] = i;
        inst_->mapped();
        // Calling initialize again discards any values set earlier in x, hist and xc.
        x.assign(static_cast<size_t>(n), 0.0);
        hist.assign(static_cast<size_t>(n), 0.0);
        xc.assign(static_cast<size_t>(n), CComplex());
        // Only variables that declare an initial value get one; the rest start at 0.
        for (int i = 0; i < n; ++i)
            if (inst_->hasInitial(i))
                x[static_cast<size_t>(i)] = inst_->initial(i);
        return r;
    }

    // Time base of a transient call: derivative of x is D*x + hist.
    void at(double time, double step, double D)
    {
        ctx.time = time;
        ctx.step = step;
        ctx.D = D;
    }

    // Points ctx at the vectors' data just before each call. Doing it here picks up buffers that
    // initialize() or a test may have reallocated. An absent routine gives -1 without a call.
    long call(UMODFct f)
    {
        ctx.x = x.data();
        ctx.hist = hist.data();
        ctx.xc = xc.data();
        return f ? f(inst_.get()) : -1;
    }
    long simulate() { return call(inst_->simulateFn()); }
    long validate() { return call(inst_->validateFn()); }
    long close() { return call(inst_->closeFn()); }

    // Linear search over the declared entries; the first match wins. For example, if entry 3 is at
    // row 1, column 2, then entryIndex(1, 2) is 3. An undeclared pair gives -1.
    int entryIndex(int row, int col) const
    {
        for (int k = 0; k < inst_->entryCount(); ++k)
            if (inst_->entryRow(k) == row && inst_->entryCol(k) == col)
                return k;
        return -1;
    }
    bool declared(int row, int col) const { return entryIndex(row, col) >= 0; }
    // -1 when the entry is not declared.
    long kind(int row, int col) const
    {
        const int k = entryIndex(row, col);
        return k < 0 ? -1 : inst_->entryKind(k);
    }
    // An undeclared entry reads as NaN, so any equality check on it fails.
    double entry(int row, int col) const
    {
        const int k = entryIndex(row, col);
        return k < 0 ? std::numeric_limits<double>::quiet_NaN() : inst_->entryValues()[k];
    }
    CComplex entryC(int row, int col) const
    {
        const int k = entryIndex(row, col);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return k < 0 ? CComplex(nan, nan) : inst_->entryValuesC()[k];
    }
    double rhs(int row) const { return inst_->rhs()[row]; }
    CComplex rhsC(int row) const { return inst_->rhsC()[row]; }

    double out(const char* name) { return inst_->GetValNode_nc(name); }
    CComplex outC(const char* name) { return inst_->GetValNode_ncCplx(name); }
    double state(const char* name) { return inst_->GetValNode_State(name); }
    CComplex stateC(const char* name) { return inst_->GetValNode_StateCplx(name); }
    std::string fault() const { return ctx.fault; }

    // Declared before inst_, so it is constructed first and is ready when the instance is built
    // from it.
    hostlink::SimContext ctx;
    std::vector<double> x;
    std::vector<double> hist;
    std::vector<CComplex> xc;
    // Stays -1 when prepare never ran.
    long prepareResult = -1;
    std::string prepareError;
    // Result of the latest set() only; each call overwrites it.
    std::string lastError;

private:
    std::unique_ptr<hostlink::Instance> inst_;
};

}  // namespace testing_support
