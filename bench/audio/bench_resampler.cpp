// Sample-rate conversion: seconds to convert long stereo 16-bit files through ConvertAudioFile, next
// to libsoxr (very high quality) doing the same file-to-file job in the same run with the same
// number of threads (1 and 2), as the median of several runs; and both converters' quality on
// sine tones.
//
//   bench_resampler [--seconds S] [--runs N] [--quality-only]
#include "../../tests/audio/toneanalysis.h"
#include "audio/channelbundle.h"
#include "audio/normlib.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int kChannels = 2;
constexpr long long kBlock = 32768;

// Something like music: a few tones, their movement, and noise, in both channels.
bool writeSource(const std::string& path, int rate, double seconds)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 0.02);
    const long long frames = static_cast<long long>(seconds * rate);
    std::vector<float> block(static_cast<std::size_t>(kBlock * kChannels));
    for (long long pos = 0; pos < frames;) {
        const long long n = std::min(kBlock, frames - pos);
        for (long long i = 0; i < n; ++i) {
            const double t = static_cast<double>(pos + i) / rate;
            const double music = 0.2 * std::sin(2 * std::numbers::pi * 220.0 * t)
                + 0.1 * std::sin(2 * std::numbers::pi * (3000.0 + 500.0 * std::sin(t)) * t)
                + 0.05 * std::sin(2 * std::numbers::pi * 9000.0 * t);
            block[static_cast<std::size_t>(2 * i)] = static_cast<float>(music + noise(rng));
            block[static_cast<std::size_t>(2 * i + 1)] = static_cast<float>(0.8 * music + noise(rng));
        }
        sf_writef_float(f, block.data(), n);
        pos += n;
    }
    return sf_close(f) == 0;
}

// A block converter for the file job: interleaved stereo in, interleaved out; `last` flushes.
using BlockConverter = std::function<long long(
    const float* in, long long frames, float* out, long long outCapacity, bool last)>;

// Reads `source`, converts to `outRate` and writes a 16-bit WAV, as ConvertAudioFile does.
double fileJob(const std::string& source, const std::string& target, int outRate, double ratio,
    const BlockConverter& convert)
{
    const auto start = std::chrono::steady_clock::now();
    SF_INFO info {};
    SNDFILE* in = sf_open(source.c_str(), SFM_READ, &info);
    SF_INFO outInfo {};
    outInfo.samplerate = outRate;
    outInfo.channels = kChannels;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(target.c_str(), SFM_WRITE, &outInfo);
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const long long capacity = static_cast<long long>(kBlock * ratio) + 4096;
    std::vector<float> inBuf(static_cast<std::size_t>(kBlock * kChannels));
    std::vector<float> outBuf(static_cast<std::size_t>(capacity * kChannels));
    for (;;) {
        const long long n = sf_readf_float(in, inBuf.data(), kBlock);
        const bool last = n < kBlock;
        const long long produced = convert(inBuf.data(), std::max(n, 0LL), outBuf.data(), capacity, last);
        sf_writef_float(out, outBuf.data(), produced);
        if (last)
            break;
    }
    sf_close(in);
    sf_close(out);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

BlockConverter soxrConverter(double inRate, double outRate, int threads)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(static_cast<unsigned>(threads));
    std::shared_ptr<soxr> s(
        soxr_create(inRate, outRate, kChannels, nullptr, &io, &quality, &runtime), soxr_delete);
    return [s](const float* in, long long frames, float* out, long long capacity, bool last) {
        long long total = 0;
        std::size_t used = 0;
        std::size_t done = 0;
        soxr_process(s.get(), in, static_cast<std::size_t>(frames), &used, out,
            static_cast<std::size_t>(capacity), &done);
        total += static_cast<long long>(done);
        if (last) {
            do {
                soxr_process(s.get(), nullptr, 0, nullptr, out + total * kChannels,
                    static_cast<std::size_t>(capacity - total), &done);
                total += static_cast<long long>(done);
            } while (done > 0 && total < capacity);
        }
        return total;
    };
}

// Mono tone converters for the quality figures.
toneanalysis::Converter monoSoxr(double inRate, double outRate)
{
    return [=](const std::vector<float>& x) {
        std::vector<float> y(
            static_cast<std::size_t>(static_cast<double>(x.size()) * outRate / inRate) + 4096);
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
        std::size_t done = 0;
        soxr_oneshot(inRate, outRate, 1, x.data(), x.size(), nullptr, y.data(), y.size(), &done, &io,
            &quality, nullptr);
        y.resize(done);
        return y;
    };
}

// Ours through the pair path, which converts every file of one or two channels.
toneanalysis::Converter monoOwn(double inRate, double outRate)
{
    const float ratio = static_cast<float>(outRate / inRate);
    return [ratio](const std::vector<float>& x) {
        ChannelBundle bundle(ratio, 1);
        std::vector<float> y(static_cast<std::size_t>(static_cast<double>(x.size()) * ratio) + 64);
        const float* in[] = {x.data()};
        float* out[] = {y.data()};
        y.resize(bundle.Process(in, static_cast<unsigned long>(x.size()), out));
        return y;
    };
}

double timed(const std::function<void()>& job)
{
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printQuality(const char* name, const toneanalysis::Quality& q, double in, double out)
{
    char alias[32] = "-";
    if (in > out)
        std::snprintf(alias, sizeof alias, "%.1f", q.aliasDbFs);
    char image[32] = "-";
    if (in < out)
        std::snprintf(image, sizeof image, "%.1f", q.imageDb);
    std::printf(" | %s %.3f / %.1f / %.1f / %s / %s", name, q.passbandDb, q.thdnDb, q.sweepDb, alias, image);
}
} // namespace

int main(int argc, char** argv)
{
    double seconds = 600.0;
    int runs = 3;
    bool qualityOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--quality-only") == 0)
            qualityOnly = true;
    }
    NormLibSetDiagnostics(false);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); // no trace lines
    const std::pair<double, double> pairs[] = {
        {48000.0, 44100.0}, {96000.0, 44100.0}, {192000.0, 44100.0}, {22050.0, 44100.0}, {44100.0, 48000.0}};

    std::printf(
        "Quality on -1 dBFS tones and log sweeps, everything counted up to the output's Nyquist frequency,\n"
        "worst over the signals: passband error dB (to 20 kHz) / THD+N dB (1 to 20 kHz) / sweep's spurious\n"
        "products dB (to 96 %% of Nyquist) / down: alias dBFS of tones and a sweep above the output's Nyquist\n"
        "/ up: images dB of tones above 20 kHz (scaled below 44.1 kHz)\n");
    const std::pair<double, double> qualityPairs[] = {{8000.0, 44100.0}, {11025.0, 44100.0},
        {16000.0, 44100.0}, {22050.0, 44100.0}, {32000.0, 44100.0}, {48000.0, 44100.0}, {88200.0, 44100.0},
        {96000.0, 44100.0}, {176400.0, 44100.0}, {192000.0, 44100.0}, {384000.0, 44100.0}, {44100.0, 48000.0}};
    for (const auto& [in, out] : qualityPairs) {
        std::printf("%6.0f->%-6.0f", in, out);
        printQuality("ours", toneanalysis::assess(monoOwn(in, out), in, out), in, out);
        printQuality("soxr VHQ", toneanalysis::assess(monoSoxr(in, out), in, out), in, out);
        std::printf("\n");
    }
    if (qualityOnly)
        return 0;

    QTemporaryDir dir;
    std::printf(
        "\nSeconds to convert %.0f s of stereo 16-bit WAV to 16-bit WAV, file to file, median of %d runs;\n"
        "ratio = soxr time / our time (above 1: we are faster)\n",
        seconds, runs);
    std::printf("%-14s %9s %9s %7s   %9s %9s %7s\n", "pair", "ours 1t", "soxr 1t", "ratio", "ours 2t",
        "soxr 2t", "ratio");
    const std::string source = dir.filePath(QStringLiteral("source.wav")).toStdString();
    const std::string target = dir.filePath(QStringLiteral("target.wav")).toStdString();
    for (const auto& [in, out] : pairs) {
        if (!writeSource(source, static_cast<int>(in), seconds)) {
            std::fprintf(stderr, "cannot write %s\n", source.c_str());
            return 1;
        }
        const double ratio = out / in;
        std::vector<double> t[4];
        for (int r = 0; r < runs; ++r) {
            for (int threads : {1, 2}) {
                NormLibSetThreadLimit(threads);
                t[threads == 1 ? 0 : 2].push_back(timed([&] {
                    ConvertAudioFile(
                        source.c_str(), target.c_str(), 2, false, 16, static_cast<unsigned>(out));
                }));
                t[threads == 1 ? 1 : 3].push_back(
                    fileJob(source, target, static_cast<int>(out), ratio, soxrConverter(in, out, threads)));
            }
        }
        NormLibSetThreadLimit(0);
        const double m[4] = {median(t[0]), median(t[1]), median(t[2]), median(t[3])};
        std::printf("%6.0f->%-6.0f %9.2f %9.2f %7.2f   %9.2f %9.2f %7.2f\n", in, out, m[0], m[1], m[1] / m[0],
            m[2], m[3], m[3] / m[2]);
        std::fflush(stdout);
        QFile::remove(QString::fromStdString(target));
    }
    return 0;
}
