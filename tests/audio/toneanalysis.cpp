#include "toneanalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace toneanalysis {
namespace {
constexpr std::size_t kFftSize = 16384;
constexpr int kToneBins = 12; // half-width of the Kaiser main lobe and a margin

void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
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
        const double t = 2.0 * static_cast<double>(i) / static_cast<double>(size - 1) - 1.0;
        const double w = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - t * t))) / denom;
        windowEnergy += w * w;
        a[i] = static_cast<double>(x[i]) * w;
    }
    fft(a);
    std::vector<double> p(size / 2 + 1);
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k] = 2.0 * std::norm(a[k]) / (static_cast<double>(size) * windowEnergy);
    return p;
}

double toDb(double ratio)
{
    return 10.0 * std::log10(std::max(ratio, 1e-30));
}
} // namespace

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
    return std::min(20000.0, std::min(inRate, outRate) / 2.0 * (20000.0 / 22050.0));
}

ToneResult measure(const Converter& convert, double inRate, double outRate, double frequency, double edge)
{
    const double amplitude = std::pow(10.0, -1.0 / 20.0);
    // Let every filter settle for 0.1 s of output before the analysed stretch.
    const std::size_t skip = static_cast<std::size_t>(0.1 * outRate);
    const std::size_t needed = skip + kFftSize;
    const std::size_t inCount
        = static_cast<std::size_t>(static_cast<double>(needed) * inRate / outRate) + 4096;
    const std::vector<float> out = convert(sine(frequency, inRate, inCount, amplitude));
    ToneResult result;
    if (out.size() < needed) {
        result.gainDb = -999.0;
        return result;
    }
    const std::vector<double> p = powerSpectrum(out.data() + skip);
    const double binHz = outRate / static_cast<double>(kFftSize);
    const long toneBin = std::lround(frequency / binHz);
    const bool toneInBand = frequency < outRate / 2.0;
    double tone = 0.0;
    double noise = 0.0;
    double all = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        const long distance = std::labs(static_cast<long>(k) - toneBin);
        const double f = static_cast<double>(k) * binHz;
        all += p[k];
        if (toneInBand && distance <= kToneBins)
            tone += p[k];
        else if (f >= 20.0 && f <= edge && static_cast<long>(k) > kToneBins)
            noise += p[k];
    }
    result.gainDb = toDb(tone / (amplitude * amplitude / 2.0));
    result.thdnDb = toDb(noise / std::max(tone, 1e-30));
    result.residueDbFs = toDb(all / 0.5);
    return result;
}

double sweepSpuriousDb(const Converter& convert, double inRate, double outRate, double edge, double seconds)
{
    constexpr std::size_t frame = 4096;
    constexpr double f0 = 20.0;
    const double amplitude = std::pow(10.0, -1.0 / 20.0);
    // f(t) = f0 e^(t / L) reaches the band edge at `seconds`.
    const double L = seconds / std::log(edge / f0);
    const auto inCount = static_cast<std::size_t>(seconds * inRate);
    std::vector<float> x(inCount);
    for (std::size_t i = 0; i < inCount; ++i) {
        const double t = static_cast<double>(i) / inRate;
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * f0 * L * std::expm1(t / L)));
    }
    const std::vector<float> y = convert(x);
    const double binHz = outRate / static_cast<double>(frame);
    const double frameSeconds = static_cast<double>(frame) / outRate;
    double worst = -999.0;
    // Frames half overlapped, from 0.1 s (the filters settled) while the sweep stays inside the
    // frame's band; the sweep passes the band in the frame, widened by the window's main lobe.
    for (std::size_t start = static_cast<std::size_t>(0.1 * outRate); start + frame <= y.size();
         start += frame / 2) {
        const double centre = (static_cast<double>(start) + frame / 2.0) / outRate;
        const double f = f0 * std::exp(centre / L);
        const double spread = std::exp(frameSeconds / (2.0 * L));
        if (f * spread > 0.995 * edge)
            break;
        const std::vector<double> p = powerSpectrum(y.data() + start, frame);
        const double low = f / spread - kToneBins * binHz;
        const double high = f * spread + kToneBins * binHz;
        double tone = 0.0;
        double spurious = 0.0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            const double fk = static_cast<double>(k) * binHz;
            if (fk >= low && fk <= high)
                tone += p[k];
            else if (fk >= f0 && fk <= edge)
                spurious += p[k];
        }
        worst = std::max(worst, toDb(spurious / std::max(tone, 1e-30)));
    }
    return worst;
}

} // namespace toneanalysis
