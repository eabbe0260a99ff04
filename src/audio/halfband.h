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

// Elliptic half-band designs. Each set's stop band is 136 dB or more down (with its coefficients
// rounded to float) from the edge named, so that an image or alias of anything up to 20 kHz, and
// of the anti-alias low-pass's transition band, stays below -125 dBFS after every later stage.

// The sharp set, for the stage next to the base rate: from 0.535 pi of its higher rate. The
// transition band must end below the image of the output's Nyquist frequency at 48 kHz
// (25.95 kHz at 96 kHz, 0.5406 pi) and of 20 kHz at 44.1 kHz (24.1 kHz at 88.2 kHz).
struct Kc3 {
    static constexpr double kStopBand = 0.535; // fraction of pi at the higher rate
    static constexpr std::array<float, 6> _kc3Upper {
        0.0218637437f, 0.176242098f, 0.402446061f, 0.616945505f, 0.785354435f, 0.914103329f};
    static constexpr std::array<float, 6> _kc3Lower {
        0.0838250294f, 0.286518395f, 0.51454246f, 0.707176685f, 0.853342593f, 0.971347809f};
};
// The middle stage (2x to 4x), whose input is already oversampled by 2: from 0.72 pi.
struct Kc2 {
    static constexpr std::array<float, 3> _kc2Upper {0.0222743303f, 0.197593331f, 0.553640246f};
    static constexpr std::array<float, 3> _kc2Lower {0.0884855613f, 0.350442618f, 0.825939894f};
};
// The outer stage (4x to 8x): from 0.86 pi.
struct Kc1 {
    static constexpr std::array<float, 2> _kc1Upper {0.0341146924f, 0.350204021f};
    static constexpr std::array<float, 2> _kc1Lower {0.142884701f, 0.716264725f};
};

// One chain of each set (upper and lower chains have the same length).
template <typename T = float> using Kc3Allpass = AllpassChain<Kc3::_kc3Upper.size(), T>;
template <typename T = float> using Kc2Allpass = AllpassChain<Kc2::_kc2Upper.size(), T>;
template <typename T = float> using Kc1Allpass = AllpassChain<Kc1::_kc1Upper.size(), T>;

} // namespace halfband
