// How the values the models write in AC (entries and right-hand sides)
// follow the frequency, learned from the values at the first frequencies so
// that the sweep need not call the models at the others.
//
// The stamps of AC are G + P*C (P*P*M for a mass in the position
// formulation, C/P for an integral) with P = j*w and element values that do
// not depend on w, so each real and imaginary part of a value is, in the
// models' own arithmetic, a constant c, w*c, (w*w)*c or c/w, each a single
// rounding. The law
// finds for every part the form and the coefficient that give the models'
// values bit for bit at the sampled frequencies; it then writes at any w
// what the models would write. Any part that none of the forms reproduces
// exactly at every sample (a delay, a value that follows w otherwise)
// leaves the law unusable, and the sweep calls the models at every
// frequency.
//
// Usage: StampLaw law(spans, keepAll); after the models wrote at each of
// the first frequencies w0, w1, w2 (in order): law.sample(w); then, when
// law.holds(): law.apply(w) writes the values at w, or a LawSystem built
// from the law writes the system itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "hostapi/Complex.h"

namespace engine {

// A run of values the models write (an instance's entries or right-hand
// side, or several such runs lying side by side).
struct ValueSpan {
    CComplex* data;
    size_t count;
};

class StampLaw {
public:
    // Samples the law needs before it holds.
    static constexpr int kSamples = 3;

    // keepAll: also keep the parts that do not change, so that matches()
    // can check them after another call of the models.
    StampLaw(std::vector<ValueSpan> spans, bool keepAll);

    // The models have just written their values at w: the first sample
    // records them, the second finds each part's form and coefficient, the
    // third checks that the law reproduces them exactly (the values not
    // kept through a digest of them).
    void sample(double w);
    bool holds() const { return state_ == State::Holds; }
    bool broken() const { return state_ == State::Broken; }
    void abandon();  // the models disagreed with the law: it holds no more

    // Writes every value as the models would write it at w (holds() only).
    void apply(double w) const;
    // True when the values the models wrote are exactly the law's at w
    // (holds() and keepAll only).
    bool matches(double w) const;

    size_t terms() const { return terms_.size(); }  // the parts kept

    // The forms of a part, in the models' arithmetic: c, w*c, (w*w)*c, c/w.
    enum Form : uint8_t { kConstant, kLinear, kSquare, kInverse };
    static double valueOf(uint8_t form, double c, double w, double w2);

private:
    friend class LawSystem;
    enum class State { Empty, First, Learned, Holds, Broken };
    // One value: where it is, and the form and coefficient of each part.
    struct Term {
        uint32_t flat;  // index over the spans one after the other
        uint8_t formRe, formIm;
        double re, im;
    };
    // Calls f(term, value) for every kept term, in order.
    template <class F>
    void forEachTerm(F f) const;
    bool reproduces(double w) const;
    bool settle(double w);
    uint64_t constantsDigest() const;

    std::vector<ValueSpan> spans_;
    bool keepAll_;
    State state_ = State::Empty;
    double w0_ = 0.0, w1_ = 0.0;
    std::vector<CComplex> first_;  // the values at w0 until the forms are found
    uint64_t constants_ = 0;       // digest of the values not kept, at w1
    std::vector<Term> terms_;
};

// The system at any frequency written straight from a law that holds,
// without the values of the instances: each matrix entry and right-hand-side
// row that a value following w reaches is summed from its values in the
// order assembly adds them, starting at +0, so that it is what assembling
// the values apply() writes would give, bit for bit. Matrix entries that no
// such value reaches do not change with the frequency and are left as the
// last assembly wrote them; the right-hand side is written whole.
class LawSystem {
public:
    // destinations(visit) calls visit(d) for every value over the law's
    // spans, in order, with where it goes: a matrix slot for the first
    // matrixValues of them, a right-hand-side row (0..rows, rows being the
    // reference) for the others. It is walked a few times instead of being
    // held, since the system is built while the factorisations take the
    // most memory. The values the law does not follow are read from the
    // spans now.
    using Visit = std::function<void(int32_t)>;
    LawSystem(
        const StampLaw& law, const std::function<void(const Visit&)>& destinations, size_t matrixValues, int rows);

    // The entries of A that follow w, and b (rows+1 values; the reference
    // row 0); false when a value is not finite, as assembly tells it.
    bool write(double w, CComplex* A, CComplex* b) const;
    // The same, with the entries of A that follow w in `varying` instead
    // (entries() values, varying[i] for slots()[i]).
    bool writeVarying(double w, CComplex* varying, CComplex* b) const;

    size_t entries() const { return slots_.size(); }              // matrix entries written
    const std::vector<int32_t>& slots() const { return slots_; }  // and which

private:
    struct Part {
        double re, im;
        uint8_t formRe, formIm;
    };
    // The sum of the parts [first, last) at w, in order; adds what assembly
    // would add to its finiteness test.
    CComplex sum(uint32_t first, uint32_t last, double w, double w2, double& poison) const;
    // write() with the i-th entry that follows w stored by entry(i, value).
    template <class Entry>
    bool writeSystem(double w, const Entry& entry, CComplex* b) const;

    int rows_;
    std::vector<int32_t> slots_, rhsRows_;  // destinations written, matrix then right-hand side
    std::vector<uint32_t> first_;           // per destination (slots_, then rhsRows_), its parts; one more at the end
    std::vector<Part> parts_;
    struct Row {
        int32_t row;
        CComplex value;
    };
    std::vector<Row> fixedRhs_;  // the right-hand-side rows that do not follow w and are not 0
};

}  // namespace engine
