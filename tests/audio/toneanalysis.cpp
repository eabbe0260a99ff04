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
std::vector<double> powerSpectrum(const float* x)
{
    constexpr double beta = 20.0;
    std::vector<std::complex<double>> a(kFftSize);
    double windowEnergy = 0.0;
    const double denom = besselI0(beta);
    for (std::size_t i = 0; i < kFftSize; ++i) {
        const double t = 2.0 * static_cast<double>(i) / static_cast<double>(kFftSize - 1) - 1.0;
        const double w = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - t * t))) / denom;
        windowEnergy += w * w;
        a[i] = static_cast<double>(x[i]) * w;
    }
    fft(a);
    std::vector<double> p(kFftSize / 2 + 1);
    for (std::size_t k = 0; k < p.size(); ++k)
        p[k] = 2.0 * std::norm(a[k]) / (static_cast<double>(kFftSize) * windowEnergy);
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

} // namespace toneanalysis
