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
// law.holds(): law.apply(w) writes the values at w.
#pragma once

#include <cstddef>
#include <cstdint>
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

}  // namespace engine
