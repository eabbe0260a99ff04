#pragma once

#include <functional>
#include <vector>

// Measures a sample-rate converter with sine tones and log sweeps: a windowed FFT (Kaiser, beta 20,
// side lobes far below -150 dB) of the settled output. Everything that is not the signal counts, from
// 0 Hz up to the output's Nyquist frequency: harmonics, noise, images and aliases alike.
namespace toneanalysis {

using Converter = std::function<std::vector<float>(const std::vector<float>& input)>;

// The level of every test signal, -1 dBFS.
double amplitude();

struct ToneResult {
    double gainDb = 0.0; // output tone level over input tone level
    double thdnDb = 0.0; // everything but the tone, over the output tone
    double spuriousDb = 0.0; // everything but the tone, over the input tone
    double residueDbFs = 0.0; // everything in the output, over a full-scale sine
};

std::vector<float> sine(double frequency, double rate, std::size_t count, double amplitude);

ToneResult measure(const Converter& convert, double inRate, double outRate, double frequency);

// A logarithmic sweep at -1 dBFS from 20 Hz to `top` over `seconds`, converted and cut into windowed
// frames: in each frame, everything outside the band the sweep crosses during the frame, over the
// input sweep's level. Returns the worst frame in dB.
double sweepSpuriousDb(
    const Converter& convert, double inRate, double outRate, double top, double seconds = 4.0);

// A logarithmic sweep at -1 dBFS from `from` to `to`, both above the output's Nyquist frequency:
// the loudest frame of the output, over a full-scale sine.
double sweepResidueDbFs(
    const Converter& convert, double inRate, double outRate, double from, double to, double seconds = 2.0);

// The worst figures of one converter on one rate pair.
struct Quality {
    double passbandDb = 0.0; // largest gain error of tones up to the band edge
    double thdnDb = -999.0; // THD+N of tones from 1 kHz to the band edge (scaled below 44.1 kHz)
    double sweepDb = -999.0; // spurious products of a log sweep up to 96 % of the lower Nyquist
    double aliasDbFs = -999.0; // down: tones and a sweep above the output's Nyquist frequency
    double imageDb = -999.0; // up: everything but the tone, over the input, for tones above the band edge
};
Quality assess(const Converter& convert, double inRate, double outRate);

// 20 kHz, or 20/22.05 of the lower Nyquist frequency: the top of the band that passes unchanged.
double bandEdge(double inRate, double outRate);

} // namespace toneanalysis
