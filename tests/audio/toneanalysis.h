#pragma once

#include <functional>
#include <vector>

// Measures a sample-rate converter with single sine tones: a windowed FFT (Kaiser, beta 20, side
// lobes far below -150 dB) of the settled output.
namespace toneanalysis {

using Converter = std::function<std::vector<float>(const std::vector<float>& input)>;

struct ToneResult {
    double gainDb = 0.0; // output tone level over input tone level
    double thdnDb = 0.0; // everything but the tone within [20 Hz, band edge], over the tone
    double residueDbFs = 0.0; // everything in the output band, over a full-scale sine
};

std::vector<float> sine(double frequency, double rate, std::size_t count, double amplitude);

// `bandEdge` limits the THD+N measurement (Hz at the output rate).
ToneResult measure(
    const Converter& convert, double inRate, double outRate, double frequency, double bandEdge);

// A logarithmic sweep at -1 dBFS from 20 Hz to `bandEdge` over `seconds`, converted and cut into
// windowed frames: in each frame, everything within [20 Hz, band edge] but outside the band the
// sweep crosses during the frame, over the sweep itself. Returns the worst frame in dB.
double sweepSpuriousDb(
    const Converter& convert, double inRate, double outRate, double bandEdge, double seconds = 4.0);

// Band edge of the passband checks: 20 kHz, or 20/22.05 of the lower Nyquist frequency.
double bandEdge(double inRate, double outRate);

} // namespace toneanalysis
