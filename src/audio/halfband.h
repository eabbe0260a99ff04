#pragma once

#include <array>
#include <cstddef>

// Building blocks of the polyphase IIR half-band filters: chains of first-order all-pass
// sections and the three coefficient sets shared by the interpolators and decimators.
namespace halfband {

// Added to filter inputs so that decaying states never reach the (slow) denormal range.
inline constexpr float kEpsilon = 1e-12f;

// T is float, or a vector of floats holding one channel per lane (the same arithmetic per lane).
template <std::size_t N, typename T = float> struct AllpassChain {
    std::array<T, N> s {};

    T run(T x, const std::array<float, N>& a)
    {
        for (std::size_t i = 0; i < N; ++i) {
            const T t = x - a[i] * s[i];
            x = a[i] * t + s[i];
            s[i] = t;
        }
        return x;
    }
    void reset() { s.fill(T {}); }
};

// The sharp set (at least 120 dB down from 0.585 pi of its higher rate), for the stage next to
// the base rate.
struct Kc3 {
    static constexpr std::array<float, 5> _kc3Upper {
        0.026872573f, 0.21186455f, 0.46822768f, 0.69777817f, 0.878509f};
    static constexpr std::array<float, 5> _kc3Lower {
        0.10211977f, 0.3389653f, 0.58941257f, 0.7931313f, 0.9592121f};
};
// The cheaper set for the middle stage (2x to 4x), whose input is already oversampled by 2.
struct Kc2 {
    static constexpr std::array<float, 2> _kc2Upper {0.04245471f, 0.3933199f};
    static constexpr std::array<float, 2> _kc2Lower {0.17073984f, 0.7457136f};
};
// The cheapest set for the outer stage (4x to 8x).
struct Kc1 {
    static constexpr std::array<float, 2> _kc1Upper {0.055907354f, 0.64715314f};
    static constexpr std::array<float, 1> _kc1Lower {0.24352963f};
};

} // namespace halfband
