#pragma once

#include <QString>

#include <memory>
#include <vector>

// A small overview of a file's audio for drawing: the minimum and maximum sample of each channel
// in a fixed number of buckets, so that paints and resizes never read the samples again.
struct stEnvelope {
    int iChannels = 0;
    int iSampleRate = 0;
    long long iFrames = 0;
    int iBuckets = 0;
    // Indexed [channel * iBuckets + bucket]; full scale is ±1.
    std::vector<float> vMin;
    std::vector<float> vMax;

    bool isEmpty() const { return iChannels == 0 || iBuckets == 0; }
    double seconds() const { return iSampleRate > 0 ? static_cast<double>(iFrames) / iSampleRate : 0.0; }
    // Minimum and maximum of `iChannel` over the part of the file that column `iColumn` of
    // `iColumns` covers.
    void column(int iChannel, int iColumn, int iColumns, float& fMin, float& fMax) const;
};

namespace envelope {

// Enough for a full-screen pane without visible steps.
constexpr int kBuckets = 4096;

// Reads the file once; an empty overview when it cannot be opened or read.
stEnvelope compute(const QString& strPath, int iBuckets = kBuckets);

// The overview of a file, computed on first use and kept for its path, size and modification
// time. Thread-safe; callers on the GUI thread use `lookup` and compute elsewhere.
std::shared_ptr<const stEnvelope> cached(const QString& strPath);
// The kept overview, or null when it has not been computed for this file as it is now.
std::shared_ptr<const stEnvelope> lookup(const QString& strPath);
void clearCache();

} // namespace envelope
