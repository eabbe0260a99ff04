#pragma once

#include <functional>

// File-to-file audio operations: format, rate, channel and bit-depth conversion; appending copies
// of a loop with fades at the joins; normalizing or applying a gain. Each returns one of the
// result codes below and, on any failure, leaves no output file behind.
namespace NormLibResult {
enum Enum {
    Success = 0,
    InputMissing = 1, // the input path names nothing that exists
    NoReader = 2, // the input cannot be read as audio
    OutputNotWritable = 3, // the output cannot be opened or written
    FormatProblem = 4, // unknown extension, 0 bits per sample, unsupported rate or no writer
    Cancelled = 5, // the progress callback asked to stop
};
}

namespace NormLibLevelFunction {
enum Enum {
    Normalize = 0, // scale so that the peak reaches the level
    Attenuate = 1, // apply the level as a fixed gain
};
}

// Receives the percentage done; returns false to stop.
using NormLibProgress = std::function<bool(int iPercent)>;

struct NormLibConvertOptions {
    // The input is a loop: converted as an endless repetition of itself, so that the output's end
    // meets its start as the input's did (see loopconversion.h). The length is that of a plain
    // conversion.
    bool bLoop = false;
    // Threads the conversion may use: 0 for the process's default (NormLibSetThreadLimit).
    int iThreads = 0;
};

// Paths are UTF-8. `channels` 0 keeps the input's channels and bit depth; `sampleRate` 0 keeps the
// input's rate. `mixToMono` averages all input channels into a one-channel output.
int ConvertAudioFile(const char* inputPath, const char* outputPath, int channels, bool mixToMono,
    int bitsPerSample, unsigned int sampleRate, const NormLibProgress& progress = {});
int ConvertAudioFile(const char* inputPath, const char* outputPath, int channels, bool mixToMono,
    int bitsPerSample, unsigned int sampleRate, const NormLibProgress& progress,
    const NormLibConvertOptions& options);

// The input followed by `copies` further copies of itself, with 12 ms fades at the joins.
int CopyAndAppendAudioFile(
    const char* inputPath, const char* outputPath, int copies, const NormLibProgress& progress = {});

int LevelAudioFile(NormLibLevelFunction::Enum mode, const char* inputPath, const char* outputPath,
    const NormLibProgress& progress, float levelDb);

// Receives each block of interleaved frames, with the position of its first frame in the file, and
// changes it in place.
using NormLibEdit
    = std::function<void(float* interleaved, long long firstFrame, long long frames, int channels)>;

// The input passed through `edit`. OUT keeps IN's rate, channels and bit depth; its extension picks
// the format. The building block of the gain and join edits.
int EditAudioFile(
    const char* inputPath, const char* outputPath, const NormLibProgress& progress, const NormLibEdit& edit);

// The operations write short diagnostic lines on standard error; a program with messages of its
// own (the command-line tool) turns them off.
void NormLibSetDiagnostics(bool bEnabled);

// The default for the operations that take a thread count: at most `threads` threads per
// operation (0: as many as help). Read when an operation starts.
void NormLibSetThreadLimit(int threads);

// sampleRate * milliseconds / 1000 in integer arithmetic.
unsigned int getSampleCountForTime(int sampleRate, int milliseconds);
