// Complex numbers of the host's model interface: AC phasors, AC element
// values and AC parameters.
#pragma once

// Value type with public components: a default-constructed value is zero, and every arithmetic
// operator is a constexpr friend or member that builds a new value from components.
class CComplex {
public:
    double re = 0.0;
    double im = 0.0;

    constexpr CComplex() = default;
    // Being implicit lets a real mix with complex operands, so 2.0 + z runs as (2, 0) + z.
    constexpr CComplex(double r) : re(r) { }  // NOLINT: implicit by design, as a real is a complex
    constexpr CComplex(double r, double i) : re(r), im(i) { }
    constexpr CComplex(const CComplex&) = default;
    constexpr CComplex& operator=(const CComplex&) = default;
    // Clears the imaginary part so no earlier imaginary value survives a real assignment.
    constexpr CComplex& operator=(double r)
    {
        re = r;
        im = 0.0;
        return *this;
    }

    constexpr double Real() const { return re; }
    constexpr double Imag() const { return im; }

    constexpr CComplex operator-() const { return {-re, -im}; }
    constexpr CComplex& operator+=(const CComplex& b)
    {
        re += b.re;
        im += b.im;
        return *this;
    }
    constexpr CComplex& operator-=(const CComplex& b)
    {
        re -= b.re;
        im -= b.im;
        return *this;
    }
    // Goes through the binary operator on a copy, so z *= z uses both old components of z.
    constexpr CComplex& operator*=(const CComplex& b) { return *this = *this * b; }
    constexpr CComplex& operator/=(const CComplex& b) { return *this = *this / b; }

    friend constexpr CComplex operator+(const CComplex& a, const CComplex& b) { return {a.re + b.re, a.im + b.im}; }
    friend constexpr CComplex operator-(const CComplex& a, const CComplex& b) { return {a.re - b.re, a.im - b.im}; }
    friend constexpr CComplex operator*(const CComplex& a, const CComplex& b)
    {
        // For example, (1, 2) * (3, 4) gives (3 - 8, 4 + 6) = (-5, 10).
        return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
    }
    friend constexpr CComplex operator*(const CComplex& a, double b) { return {a.re * b, a.im * b}; }
    friend constexpr CComplex operator*(double a, const CComplex& b) { return {a * b.re, a * b.im}; }
    // Smith's algorithm: no overflow for large components.
    friend constexpr CComplex operator/(const CComplex& a, const CComplex& b)
    {
        const double ar = b.re < 0 ? -b.re : b.re;
        const double ai = b.im < 0 ? -b.im : b.im;
        // Dividing by the larger component keeps |r| at most 1; for 1 / (0, 2) this takes the else
        // branch with r = 0 and d = 2, giving (0, -0.5).
        if (ar >= ai) {
            const double r = b.im / b.re;
            const double d = b.re + b.im * r;
            return {(a.re + a.im * r) / d, (a.im - a.re * r) / d};
        }
        const double r = b.re / b.im;
        const double d = b.re * r + b.im;
        return {(a.re * r + a.im) / d, (a.im * r - a.re) / d};
    }
    friend constexpr CComplex operator/(double a, const CComplex& b) { return CComplex(a) / b; }
    friend constexpr CComplex operator/(const CComplex& a, double b) { return {a.re / b, a.im / b}; }
    // Exact comparison with no tolerance, so -0.0 and 0.0 compare equal.
    friend constexpr bool operator==(const CComplex& a, const CComplex& b) { return a.re == b.re && a.im == b.im; }
};
