/*
 * Measures a sample-rate converter by feeding it generated sines and logarithmic sweeps and
 * reading the converted output through a Kaiser-windowed FFT. measure and the two sweep functions
 * each build an input at inRate and call the Converter once. They skip the settling span that
 * settled() gives, then split each spectrum's power into the signal and everything else. assess
 * runs measure over tones scaled to bandEdge and a sweep. It then adds alias checks when the rate
 * goes down and image checks when it goes up. Every level is relative to amplitude(), so powers
 * compare against amplitude squared over two.
 */
#include "toneanalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace toneanalysis {
namespace {
// Tone FFT length; at a 44.1 kHz output one bin is 44100 / 16384 ≈ 2.69 Hz.
constexpr std::size_t kFftSize = 16384;
constexpr int kToneBins = 12; // half-width of the Kaiser main lobe and a margin
constexpr double kF0 = 20.0; // sweeps start here

// In-place forward radix-2 FFT without 1/n scaling; the size must be a power of two (16384 and
// 4096 here), since the reversal and the stages halve and double n.
void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // Bit-reversal permutation: j holds the reversed index of i, advanced by carrying from the top
    // bit down; swapping only when i < j swaps each pair once.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Butterfly stages of width 2, 4, ..., n, with twiddle e^(-2πik/len).
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Power series of the order-zero modified Bessel function: each term is the last times (x / 2k)^2,
// stopping once a term drops below 1e-20 of the sum or after 199 terms.
double besselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 200 && term > 1e-20 * sum; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// Power per bin, scaled so that the bins of a sine of amplitude A sum to A^2 / 2.
std::vector<double> powerSpectrum(const float* x, std::size_t size = kFftSize)
{
    constexpr double beta = 20.0;
    std::vector<std::complex<double>> a(size);
    double windowEnergy = 0.0;
    const double denom = besselI0(beta);
    for (std::size_t i = 0; i < size; ++i) {
        // t runs from -1 at the first sample to +1 at the last, so the window is symmetric with
        // both ends at 1 / I0(beta).
        const double t = 2.0 * static_cast<double>(i) / static_cast<double>(size - 1) - 1.0;
        const double w = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - t * t))) / denom;
        // By Parseval, the whole spectrum sums to N·Σ(xw)² ≈ N·E·A²/2, so doubling the half
        // spectrum and dividing by N·E leaves A²/2.
        windowEnergy += w * w;
        a[i] = static_cast<double>(x[i]) * w;
    }
    fft(a);
    std::vector<double> p(size / 2 + 1);
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k] = 2.0 * std::norm(a[k]) / (static_cast<double>(size) * windowEnergy);
    return p;
}

// Where the analysis starts: 0.1 s, or 8192 input samples when that is longer (the anti-alias
// low-pass rings at its band edge for some 7,000 samples after a tone starts).
std::size_t settled(double inRate, double outRate)
{
    // 44.1 kHz in, 48 kHz out: 8192 / 44100 ≈ 0.186 s beats 0.1 s, so about 8916 output samples
    // are skipped; at 192 kHz in, 0.1 s wins.
    return static_cast<std::size_t>(std::max(0.1, 8192.0 / inRate) * outRate);
}

double toDb(double ratio)
{
    // The floor turns zero power into -300 dB rather than minus infinity.
    return 10.0 * std::log10(std::max(ratio, 1e-30));
}

// f(t) = f0 e^(t / L) goes from f0 to `to` in `seconds`.
std::vector<float> logSweep(double f0, double to, double rate, double seconds)
{
    // L solves f0 e^(seconds / L) = to; the phase is the integral 2π f0 L (e^(t/L) − 1), and expm1
    // keeps it exact near t = 0.
    const double L = seconds / std::log(to / f0);
    const auto count = static_cast<std::size_t>(seconds * rate);
    std::vector<float> x(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        x[i]
            = static_cast<float>(amplitude() * std::sin(2.0 * std::numbers::pi * f0 * L * std::expm1(t / L)));
    }
    return x;
}
} // namespace

double amplitude()
{
    // -1 dBFS as a linear amplitude, about 0.891.
    return std::pow(10.0, -1.0 / 20.0);
}

std::vector<float> sine(double frequency, double rate, std::size_t count, double amplitude)
{
    std::vector<float> x(count);
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    for (std::size_t i = 0; i < count; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(w * static_cast<double>(i)));
    return x;
}

double bandEdge(double inRate, double outRate)
{
    // 48k→44.1k: 22050 · 20000/22050 = 20000 Hz; 32k→44.1k: 16000 · 0.907 ≈ 14512 Hz; 96k→96k:
    // 43537 capped at 20000.
    return std::min(20000.0, std::min(inRate, outRate) / 2.0 * (20000.0 / 22050.0));
}

ToneResult measure(const Converter& convert, double inRate, double outRate, double frequency)
{
    const double a = amplitude();
    const std::size_t skip = settled(inRate, outRate);
    const std::size_t needed = skip + kFftSize;
    // Input for the needed output length, with 4096 extra samples so the converter's delay and
    // edge losses still leave enough.
    const std::size_t inCount
        = static_cast<std::size_t>(static_cast<double>(needed) * inRate / outRate) + 4096;
    const std::vector<float> out = convert(sine(frequency, inRate, inCount, a));
    ToneResult result;
    // Too short an output: -999 dB gain marks the failure, and the other fields stay 0.
    if (out.size() < needed) {
        result.gainDb = -999.0;
        return result;
    }
    const std::vector<double> p = powerSpectrum(out.data() + skip);
    const double binHz = outRate / static_cast<double>(kFftSize);
    // 1 kHz at 44.1 kHz: 1000 / 2.69165 ≈ 371.5, bin 372, so bins 360 to 384 count as the tone.
    const long toneBin = std::lround(frequency / binHz);
    // A tone at or above the output Nyquist frequency has no bins of its own: all power goes to
    // rest, as the alias checks need.
    const bool toneInBand = frequency < outRate / 2.0;
    double tone = 0.0;
    double rest = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        if (toneInBand && std::labs(static_cast<long>(k) - toneBin) <= kToneBins)
            tone += p[k];
        else
            rest += p[k];
    }
    const double input = a * a / 2.0;
    result.gainDb = toDb(tone / input);
    result.thdnDb = toDb(rest / std::max(tone, 1e-30));
    result.spuriousDb = toDb(rest / input);
    // A full-scale sine has power 1² / 2.
    result.residueDbFs = toDb((tone + rest) / 0.5);
    return result;
}

double sweepSpuriousDb(const Converter& convert, double inRate, double outRate, double top, double seconds)
{
    constexpr std::size_t frame = 4096;
    // The same L as logSweep, so the sweep frequency can be read from output time.
    const double L = seconds / std::log(top / kF0);
    const std::vector<float> y = convert(logSweep(kF0, top, inRate, seconds));
    const double binHz = outRate / static_cast<double>(frame);
    const double frameSeconds = static_cast<double>(frame) / outRate;
    const double input = amplitude() * amplitude() / 2.0;
    double worst = -999.0;
    // Frames half overlapped, from 0.1 s (the filters settled) while the sweep stays inside the
    // frame; the sweep passes the band in the frame, widened by the window's main lobe.
    for (std::size_t start = settled(inRate, outRate); start + frame <= y.size(); start += frame / 2) {
        const double centre = (static_cast<double>(start) + frame / 2.0) / outRate;
        const double f = kF0 * std::exp(centre / L);
        // The factor by which the frequency moves in half a frame: a 4 s sweep from 20 Hz to 20
        // kHz has L ≈ 0.579 s, and a 4096 frame at 44.1 kHz gives e^0.0802 ≈ 1.084.
        const double spread = std::exp(frameSeconds / (2.0 * L));
        // Stop once the frame would reach past the sweep's end.
        if (f * spread > top)
            break;
        const std::vector<double> p = powerSpectrum(y.data() + start, frame);
        // Widen by the main lobe: with 4096 bins at 44.1 kHz, 12 · 10.77 ≈ 129 Hz on each side.
        const double low = f / spread - kToneBins * binHz;
        const double high = f * spread + kToneBins * binHz;
        double spurious = 0.0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            const double fk = static_cast<double>(k) * binHz;
            if (fk < low || fk > high)
                spurious += p[k];
        }
        worst = std::max(worst, toDb(spurious / input));
    }
    return worst;
}

double sweepResidueDbFs(
    const Converter& convert, double inRate, double outRate, double from, double to, double seconds)
{
    constexpr std::size_t frame = 4096;
    const std::vector<float> y = convert(logSweep(from, to, inRate, seconds));
    double worst = -999.0;
    // The input lies wholly above the output's Nyquist frequency, so every bin of every frame
    // counts.
    for (std::size_t start = settled(inRate, outRate); start + frame <= y.size(); start += frame / 2) {
        const std::vector<double> p = powerSpectrum(y.data() + start, frame);
        double all = 0.0;
        for (double v : p)
            all += v;
        worst = std::max(worst, toDb(all / 0.5));
    }
    return worst;
}

Quality assess(const Converter& convert, double inRate, double outRate)
{
    Quality q;
    const double edge = bandEdge(inRate, outRate);
    // 1, 5, 10, 15, 19 and 20 kHz, moved down in proportion where the band ends below 20 kHz.
    const double scale = edge / 20000.0;
    // 32k→44.1k: the scale is ≈ 0.726, giving tones of 20, 726, 3628, 7256, 10884, 13787 and 14512
    // Hz.
    for (double f :
        {20.0, 1000.0 * scale, 5000.0 * scale, 10000.0 * scale, 15000.0 * scale, 19000.0 * scale, edge}) {
        const ToneResult r = measure(convert, inRate, outRate, f);
        // The absolute gain counts both loss and boost.
        q.passbandDb = std::max(q.passbandDb, std::abs(r.gainDb));
        // THD+N leaves out the 20 Hz tone.
        if (f >= 1000.0 * scale)
            q.thdnDb = std::max(q.thdnDb, r.thdnDb);
    }
    const double nyquistIn = inRate / 2.0;
    const double nyquistOut = outRate / 2.0;
    q.sweepDb = sweepSpuriousDb(convert, inRate, outRate, 0.96 * std::min(nyquistIn, nyquistOut));
    if (inRate > outRate) {
        // 48k→44.1k: 22116, 22932 and 23520 Hz are measured; 28665 and 43100 lie at or above 24000
        // Hz, the input's Nyquist frequency, and are skipped.
        for (double f : {1.003 * nyquistOut, 1.04 * nyquistOut, 1.3 * nyquistOut, 2.0 * nyquistOut - 1000.0,
                 0.98 * nyquistIn}) {
            if (f < nyquistIn)
                q.aliasDbFs = std::max(q.aliasDbFs, measure(convert, inRate, outRate, f).residueDbFs);
        }
        q.aliasDbFs = std::max(
            q.aliasDbFs, sweepResidueDbFs(convert, inRate, outRate, 1.003 * nyquistOut, 0.98 * nyquistIn));
    } else if (inRate < outRate) {
        // Upsampling: tones close to the input's Nyquist frequency, whose images land just above
        // it.
        for (double f : {0.92, 0.94, 0.95, 0.96, 0.98, 0.995})
            q.imageDb = std::max(q.imageDb, measure(convert, inRate, outRate, f * nyquistIn).spuriousDb);
    }
    return q;
}

} // namespace toneanalysis
