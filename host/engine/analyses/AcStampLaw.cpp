// The law of the AC values over the frequency: finding each part's form and
// coefficient from two samples, checking it bit for bit, writing it.
#include "analyses/AcStampLaw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Equal bit for bit, but for the sign of a zero: assembly adds every value
// to a sum that starts at +0, where a zero of either sign changes nothing.
bool same(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || (a == 0.0 && b == 0.0);
}

// Ulps tried on either side of the coefficient that the division gives: the
// models' coefficient is among them when its product was rounded.
constexpr int kNeighbours = 2;

}  // namespace

StampLaw::StampLaw(std::vector<ValueSpan> spans, bool keepAll) : spans_(std::move(spans)), keepAll_(keepAll) { }

double StampLaw::valueOf(uint8_t form, double c, double w, double w2)
{
    switch (form) {
    case kLinear:
        return w * c;
    case kSquare:
        return w2 * c;
    case kInverse:
        return c / w;
    default:
        return c;
    }
}

namespace {

// The form and coefficient of one part from its values a0 at w0 and a1 at
// w1; false when none of the forms gives both bit for bit. The coefficient
// is estimated from each sample (the one whose frequency is larger in size
// first for w*c and w*w*c, the smaller for c/w) and the few ulps around
// each estimate are tried, nearest first: the models' own coefficient is
// among them, since each of their values is one rounding of it.
bool fit(double w0, double a0, double w1, double a1, uint8_t& form, double& c)
{
    if (same(a0, a1)) {
        form = StampLaw::kConstant;
        c = a0 == 0.0 ? 0.0 : a0;
        return true;
    }
    if (!std::isfinite(a0) || !std::isfinite(a1))
        return false;
    const bool firstLarger = std::fabs(w0) >= std::fabs(w1);
    for (const uint8_t f : {StampLaw::kLinear, StampLaw::kSquare, StampLaw::kInverse}) {
        const bool firstFirst = f == StampLaw::kInverse ? !firstLarger : firstLarger;
        for (const bool fromFirst : {firstFirst, !firstFirst}) {
            const double wr = fromFirst ? w0 : w1, ar = fromFirst ? a0 : a1;
            if (wr == 0.0)
                continue;
            const double estimate = f == StampLaw::kLinear ? ar / wr
                : f == StampLaw::kSquare                   ? ar / (wr * wr)
                                                           : ar * wr;
            double up = estimate, down = estimate;
            for (int k = 0; k <= 2 * kNeighbours; ++k) {
                double candidate = estimate;
                if (k > 0 && k % 2 == 1)
                    candidate = up = std::nextafter(up, std::numeric_limits<double>::infinity());
                else if (k > 0)
                    candidate = down = std::nextafter(down, -std::numeric_limits<double>::infinity());
                if (same(StampLaw::valueOf(f, candidate, w0, w0 * w0), a0)
                    && same(StampLaw::valueOf(f, candidate, w1, w1 * w1), a1)) {
                    form = f;
                    c = candidate;
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

void StampLaw::sample(double w)
{
    switch (state_) {
    case State::Empty: {
        size_t total = 0;
        for (const ValueSpan& s : spans_)
            total += s.count;
        if (total > std::numeric_limits<uint32_t>::max()) {
            abandon();
            return;
        }
        first_.reserve(total);
        for (const ValueSpan& s : spans_)
            first_.insert(first_.end(), s.data, s.data + s.count);
        w0_ = w;
        state_ = State::First;
        return;
    }
    case State::First: {
        uint32_t flat = 0;
        for (const ValueSpan& s : spans_)
            for (size_t i = 0; i < s.count; ++i, ++flat) {
                const CComplex v0 = first_[flat], v1 = s.data[i];
                Term t{flat, kConstant, kConstant, 0.0, 0.0};
                if (!fit(w0_, v0.re, w, v1.re, t.formRe, t.re) || !fit(w0_, v0.im, w, v1.im, t.formIm, t.im)) {
                    abandon();
                    return;
                }
                if (keepAll_ || t.formRe != kConstant || t.formIm != kConstant)
                    terms_.push_back(t);
            }
        terms_.shrink_to_fit();
        std::vector<CComplex>().swap(first_);
        w1_ = w;
        constants_ = constantsDigest();
        state_ = State::Learned;
        return;
    }
    case State::Learned:
        if (!settle(w) || constantsDigest() != constants_) {
            abandon();
            return;
        }
        state_ = State::Holds;
        return;
    case State::Holds:
        if (!reproduces(w))
            abandon();
        return;
    case State::Broken:
        return;
    }
}

void StampLaw::abandon()
{
    state_ = State::Broken;
    std::vector<CComplex>().swap(first_);
    std::vector<Term>().swap(terms_);
}

template <class F>
void StampLaw::forEachTerm(F f) const
{
    size_t span = 0;
    uint32_t begin = 0;  // flat index of the span's first value
    for (const Term& t : terms_) {
        while (t.flat >= begin + spans_[span].count)
            begin += static_cast<uint32_t>(spans_[span++].count);
        f(t, spans_[span].data[t.flat - begin]);
    }
}

// The kept terms against the law at w.
bool StampLaw::reproduces(double w) const
{
    const double w2 = w * w;
    bool ok = true;
    forEachTerm([&](const Term& t, const CComplex& v) {
        ok = ok && same(v.re, valueOf(t.formRe, t.re, w, w2)) && same(v.im, valueOf(t.formIm, t.im, w, w2));
    });
    return ok;
}

// The third sample: each kept part against its coefficient, or against a
// coefficient a few ulps away that gives the same values at the first two
// samples (two samples may leave a choice of coefficients; the third
// decides).
bool StampLaw::settle(double w)
{
    auto part = [&](uint8_t form, double& c, double v) {
        if (same(v, valueOf(form, c, w, w * w)))
            return true;
        if (form == kConstant)
            return false;
        const double v0 = valueOf(form, c, w0_, w0_ * w0_), v1 = valueOf(form, c, w1_, w1_ * w1_);
        double up = c, down = c;
        for (int k = 0; k < 2 * kNeighbours; ++k) {
            up = std::nextafter(up, std::numeric_limits<double>::infinity());
            down = std::nextafter(down, -std::numeric_limits<double>::infinity());
            for (const double candidate : {up, down})
                if (same(valueOf(form, candidate, w, w * w), v) && same(valueOf(form, candidate, w0_, w0_ * w0_), v0)
                    && same(valueOf(form, candidate, w1_, w1_ * w1_), v1)) {
                    c = candidate;
                    return true;
                }
        }
        return false;
    };
    bool ok = true;
    size_t span = 0;
    uint32_t begin = 0;
    for (Term& t : terms_) {
        while (t.flat >= begin + spans_[span].count)
            begin += static_cast<uint32_t>(spans_[span++].count);
        const CComplex v = spans_[span].data[t.flat - begin];
        ok = ok && part(t.formRe, t.re, v.re) && part(t.formIm, t.im, v.im);
    }
    return ok;
}

// A digest of the values not kept (constant ones), zeros of either sign
// alike: whether they are still the same at the third sample, without a
// copy of them all.
uint64_t StampLaw::constantsDigest() const
{
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](double v) {
        h ^= v == 0.0 ? 0 : std::bit_cast<uint64_t>(v);
        h *= 0x100000001b3ull;
        h ^= h >> 29;
    };
    auto term = terms_.begin();
    uint32_t flat = 0;
    for (const ValueSpan& s : spans_)
        for (size_t i = 0; i < s.count; ++i, ++flat) {
            if (term != terms_.end() && term->flat == flat) {
                ++term;
                continue;
            }
            mix(s.data[i].re);
            mix(s.data[i].im);
        }
    return h;
}

void StampLaw::apply(double w) const
{
    const double w2 = w * w;
    forEachTerm([&](const Term& t, CComplex& v) {
        v.re = valueOf(t.formRe, t.re, w, w2);
        v.im = valueOf(t.formIm, t.im, w, w2);
    });
}

bool StampLaw::matches(double w) const { return holds() && reproduces(w); }

LawSystem::LawSystem(
    const StampLaw& law, const std::function<void(const Visit&)>& destinations, size_t matrixValues, int rows)
    : rows_(rows)
{
    auto follows
        = [](const StampLaw::Term& t) { return t.formRe != StampLaw::kConstant || t.formIm != StampLaw::kConstant; };
    // The destinations that a followed value reaches, in order of slot and row.
    {
        auto term = law.terms_.begin();
        size_t f = 0;
        destinations([&](int32_t d) {
            while (term != law.terms_.end() && term->flat < f)
                ++term;
            if (term != law.terms_.end() && term->flat == f && follows(*term))
                (f < matrixValues ? slots_ : rhsRows_).push_back(d);
            ++f;
        });
    }
    for (std::vector<int32_t>* v : {&slots_, &rhsRows_}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
        v->shrink_to_fit();
    }
    const size_t slots = slots_.size();
    // Index of the f-th value's destination among those, or -1.
    auto indexOf = [&](size_t f, int32_t d) -> int64_t {
        const std::vector<int32_t>& v = f < matrixValues ? slots_ : rhsRows_;
        const auto it = std::lower_bound(v.begin(), v.end(), d);
        if (it == v.end() || *it != d)
            return -1;
        return static_cast<int64_t>(it - v.begin()) + (f < matrixValues ? 0 : static_cast<int64_t>(slots));
    };
    // Every value of those destinations becomes a part, in flat order
    // within its destination.
    first_.assign(slots + rhsRows_.size() + 1, 0);
    {
        size_t f = 0;
        destinations([&](int32_t d) {
            if (const int64_t i = indexOf(f, d); i >= 0)
                ++first_[static_cast<size_t>(i) + 1];
            ++f;
        });
    }
    for (size_t i = 1; i < first_.size(); ++i)
        first_[i] += first_[i - 1];
    parts_.resize(first_.back());
    std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
    // The other right-hand sides that are not 0, in flat order: they add
    // up to the fixed rows (a row of zeros only is +0, as assembled).
    std::vector<Row> others;
    {
        auto term = law.terms_.begin();
        auto span = law.spans_.begin();
        size_t f = 0, k = 0;
        destinations([&](int32_t d) {
            while (k == span->count) {
                ++span;
                k = 0;
            }
            const CComplex v = span->data[k++];
            while (term != law.terms_.end() && term->flat < f)
                ++term;
            const bool kept = term != law.terms_.end() && term->flat == f;
            if (const int64_t i = indexOf(f, d); i >= 0)
                parts_[fill[static_cast<size_t>(i)]++] = kept
                    ? Part{term->re, term->im, term->formRe, term->formIm}
                    : Part{v.re, v.im, StampLaw::kConstant, StampLaw::kConstant};
            else if (f >= matrixValues && d < rows && (v.re != 0.0 || v.im != 0.0))
                others.push_back({d, v});
            ++f;
        });
    }
    std::stable_sort(others.begin(), others.end(), [](const Row& a, const Row& b) { return a.row < b.row; });
    for (const Row& r : others) {
        if (fixedRhs_.empty() || fixedRhs_.back().row != r.row)
            fixedRhs_.push_back({r.row, CComplex()});
        fixedRhs_.back().value += r.value;
    }
}

CComplex LawSystem::sum(uint32_t first, uint32_t last, double w, double w2, double& poison) const
{
    // c, w*c and (w*w)*c as one product each (1*c is c exactly); c/w apart.
    const double factor[3] = {1.0, w, w2};
    CComplex s;
    for (uint32_t p = first; p < last; ++p) {
        const Part& part = parts_[p];
        const double re = part.formRe == StampLaw::kInverse ? part.re / w : factor[part.formRe] * part.re;
        const double im = part.formIm == StampLaw::kInverse ? part.im / w : factor[part.formIm] * part.im;
        s.re += re;
        s.im += im;
        poison += (re + im) * 0.0;
    }
    return s;
}

template <class Entry>
bool LawSystem::writeSystem(double w, const Entry& entry, CComplex* b) const
{
    const double w2 = w * w;
    double poison = 0.0;
    const size_t slots = slots_.size();
    for (size_t i = 0; i < slots; ++i)
        entry(i, sum(first_[i], first_[i + 1], w, w2, poison));
    std::fill(b, b + rows_ + 1, CComplex());
    for (const Row& r : fixedRhs_)
        b[r.row] = r.value;
    for (size_t i = 0; i < rhsRows_.size(); ++i)
        b[rhsRows_[i]] = sum(first_[slots + i], first_[slots + i + 1], w, w2, poison);
    b[rows_] = CComplex();
    return poison == 0.0;
}

bool LawSystem::write(double w, CComplex* A, CComplex* b) const
{
    return writeSystem(
        w, [&](size_t i, const CComplex& v) { A[slots_[i]] = v; }, b);
}

bool LawSystem::writeVarying(double w, CComplex* varying, CComplex* b) const
{
    return writeSystem(
        w, [varying](size_t i, const CComplex& v) { varying[i] = v; }, b);
}

}  // namespace engine
