#pragma once

#include <cstdint>
#include <vector>

// A rate change as an exact fraction, output rate over input rate. Rates are whole numbers, so the
// converter's read positions are exact too: an output never depends on how the input is divided
// into calls, and a loop of whole samples maps onto a whole number of output samples.
struct ConversionRatio {
    std::uint64_t uOut = 0;
    std::uint64_t uIn = 0;

    // Reduced; 0/0 when either is 0.
    static ConversionRatio of(std::uint64_t out, std::uint64_t in);
    // The closest fraction to `ratio` with terms below 2^24 (0/0 for a ratio that is zero,
    // negative or not finite).
    static ConversionRatio fromFloat(float ratio);
    bool isValid() const { return uOut > 0 && uIn > 0; }
    double value() const { return static_cast<double>(uOut) / static_cast<double>(uIn); }
    bool operator==(const ConversionRatio&) const = default;
};

// The stages a ratio needs, shared by the engines that run them on one channel or on pairs.
struct ConverterPlan {
    enum class Stage { None, Up2, Up4, Up8 };
    // A halving of the rate in front of the main path, with the anti-alias low-pass in front of it
    // where the half-band filter alone would let content fold into the output band.
    struct Halving {
        bool bPrefilter = false;
        float fStopRadians = 0.0f;
        float fPassRadians = 0.0f; // the low-pass must pass the output band up to here
    };

    bool bValid = false;
    ConversionRatio ratio;
    std::vector<Halving> lstHalvings;
    // The anti-alias low-pass of the main path: below the output's Nyquist frequency when the rate
    // goes down, below the input's when it goes up (so that nothing near the input's Nyquist
    // frequency leaves an image above it).
    bool bPrefilter = false;
    float fPrefilterStopRadians = 0.0f;
    float fPrefilterPassRadians = 0.0f;
    Stage eFirstStage = Stage::None;
    // The fractional stage, when uStepNum > 0: output k lies at (uStart + k * uStepNum) / uStepDen
    // samples of the stream it reads (the first stage's output).
    std::uint64_t uStepNum = 0;
    std::uint64_t uStepDen = 1;
    std::uint64_t uStart = 0;
    std::uint64_t uInputBlockLimit = 8192;

    static ConverterPlan forRatio(const ConversionRatio& ratio);

    bool hasFractional() const { return uStepNum > 0; }
    // 1, 2, 4 or 8.
    int firstStageFactor() const;
    // The samples a fresh converter gives for `frames` input samples.
    long long outputCount(long long frames) const;
};
