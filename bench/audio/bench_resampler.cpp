// Sample-rate conversion, ours against libsoxr at its very high quality, measured in the same run:
//  - quality on sine tones and log sweeps, everything counted up to the output's Nyquist frequency;
//  - the whole job as the user runs it: a process that converts a long stereo 16-bit WAV file into a
//    16-bit WAV, `loopdesk-cli convert` against bench_soxr_job (libsndfile and libsoxr alone), at one
//    thread and at two: CPU time (user + system), wall time and peak memory, median of N runs.
//
//   bench_resampler [--seconds S] [--runs N] [--quality-only] [--speed-only]
#include "../../tests/audio/toneanalysis.h"
#include "audio/pairbundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sndfile.h>
#include <soxr.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {
// Stereo: the loop in writeSource fills two interleaved samples per frame, at indices 2*i and
// 2*i+1, and so relies on this being 2.
constexpr int kChannels = 2;
// Frames generated and written per sf_writef_float call; with two channels the block holds 65,536
// floats.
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
    // A fixed seed gives every run and every input rate the same noise sequence, so source files
    // written for different runs are alike.
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 0.02);
    // The frame count is truncated; 600 s at 44,100 Hz gives 26,460,000 frames.
    const long long frames = static_cast<long long>(seconds * rate);
    std::vector<float> block(static_cast<std::size_t>(kBlock * kChannels));
    for (long long pos = 0; pos < frames;) {
        // The last block holds only the remaining frames, so the file never gets more than
        // `frames` frames.
        const long long n = std::min(kBlock, frames - pos);
        for (long long i = 0; i < n; ++i) {
            const double t = static_cast<double>(pos + i) / rate;
            // The peak of the three tones is 0.2 + 0.1 + 0.05 = 0.35, and the noise's deviation is
            // 0.02, which keeps the 16-bit file far below full scale; the middle tone's frequency
            // swings around 3 kHz with sin(t).
            const double music = 0.2 * std::sin(2 * std::numbers::pi * 220.0 * t)
                + 0.1 * std::sin(2 * std::numbers::pi * (3000.0 + 500.0 * std::sin(t)) * t)
                + 0.05 * std::sin(2 * std::numbers::pi * 9000.0 * t);
            // Left and right each draw their own noise, so the channels are correlated through
            // `music` but never identical; the right is 0.8 times as loud.
            block[static_cast<std::size_t>(2 * i)] = static_cast<float>(music + noise(rng));
            block[static_cast<std::size_t>(2 * i + 1)] = static_cast<float>(0.8 * music + noise(rng));
        }
        // Writes n frames, that is 2*n floats, which libsndfile stores as 16-bit PCM.
        sf_writef_float(f, block.data(), n);
        pos += n;
    }
    return sf_close(f) == 0;
}

// Mono tone converters for the quality figures.
toneanalysis::Converter monoSoxr(double inRate, double outRate)
{
    // Rates are captured by value; each call converts one whole mono signal in a single libsoxr
    // one-shot call, so no state carries over between signals.
    return [=](const std::vector<float>& x) {
        // Room for the scaled length plus 4,096 samples; 48,000 input samples at 8,000 to 44,100
        // give 264,600 + 4,096.
        std::vector<float> y(
            static_cast<std::size_t>(static_cast<double>(x.size()) * outRate / inRate) + 4096);
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
        std::size_t done = 0;
        // `done` receives the number of samples actually written, and y is trimmed to it below.
        soxr_oneshot(inRate, outRate, 1, x.data(), x.size(), nullptr, y.data(), y.size(), &done, &io,
            &quality, nullptr);
        y.resize(done);
        return y;
    };
}

// Ours through the pair path, which converts every file.
toneanalysis::Converter monoOwn(double inRate, double outRate)
{
    // Rates are truncated to integers and the ratio is built as output over input, for example
    // 44,100 over 48,000; the plan is made once and shared by every call.
    const ConverterPlan plan = ConverterPlan::forRatio(
        ConversionRatio::of(static_cast<std::uint64_t>(outRate), static_cast<std::uint64_t>(inRate)));
    return [plan](const std::vector<float>& x) {
        // A new bundle for each signal, so no filter state from an earlier signal leaks into the
        // measurement.
        PairBundle bundle(plan, 1, 1);
        // The plan's expected output length plus 64 samples of slack; Process returns the count
        // written, and y is cut to that.
        std::vector<float> y(
            static_cast<std::size_t>(plan.outputCount(static_cast<long long>(x.size()))) + 64);
        // Single-element arrays of channel pointers: one pointer per channel, here one.
        const float* in[] = {x.data()};
        float* out[] = {y.data()};
        y.resize(bundle.Process(in, static_cast<unsigned long>(x.size()), out));
        return y;
    };
}

// Alias figures only mean something when converting down (in > out), and image figures only when
// converting up, so the other column prints "-".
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

void quality()
{
    std::printf(
        "Quality on -1 dBFS tones and log sweeps, everything counted up to the output's Nyquist frequency,\n"
        "worst over the signals: passband error dB (to 20 kHz) / THD+N dB (1 to 20 kHz) / sweep's spurious\n"
        "products dB (to 96 %% of Nyquist) / down: alias dBFS of tones and a sweep above the output's "
        "Nyquist\n"
        "/ up: images dB of tones above 20 kHz (scaled below 44.1 kHz)\n");
    // Rates below 44,100 test conversion up, rates above it conversion down, and the last pair is
    // the one up-conversion from 44,100.
    const std::pair<double, double> pairs[] = {{8000.0, 44100.0}, {11025.0, 44100.0}, {16000.0, 44100.0},
        {22050.0, 44100.0}, {32000.0, 44100.0}, {48000.0, 44100.0}, {88200.0, 44100.0}, {96000.0, 44100.0},
        {176400.0, 44100.0}, {192000.0, 44100.0}, {384000.0, 44100.0}, {44100.0, 48000.0}};
    for (const auto& [in, out] : pairs) {
        std::printf("%6.0f->%-6.0f", in, out);
        printQuality("ours", toneanalysis::assess(monoOwn(in, out), in, out), in, out);
        printQuality("soxr VHQ", toneanalysis::assess(monoSoxr(in, out), in, out), in, out);
        std::printf("\n");
        // Flushed after each row so progress shows even when stdout is a pipe.
        std::fflush(stdout);
    }
}

struct Usage {
    double cpu = 0.0; // user + system seconds
    double wall = 0.0;
    double peakMiB = 0.0;
};

// Runs a program to its end and reads what it used.
Usage run(const std::vector<std::string>& args)
{
    Usage usage;
    // The clock starts before fork, so wall time includes starting the child process.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // The child builds argv from `args`, which its copy of memory still holds; execv wants
    // non-const char pointers, hence the cast.
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The measured program's output goes to /dev/null so it cannot mix into the table; if
        // /dev/null cannot be opened the child keeps the inherited streams.
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        // execv does no PATH search, so args[0] must be a full path; if it fails, exit code 127
        // makes the parent report a failure.
        execv(argv[0], argv.data());
        // _exit keeps the child from running exit handlers or flushing stdio buffers it copied
        // from the parent at fork.
        _exit(127);
    }
    int status = 0;
    rusage r {};
    // wait4 reaps the child and fills `r` with that child's usage only; a failed fork, a failed
    // wait, a signal or a nonzero exit code all yield the zero Usage.
    if (pid < 0 || wait4(pid, &status, 0, &r) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        return usage;
    }
    usage.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Seconds and microseconds are summed separately; 1 s 600,000 µs of user time plus 0 s 500,000
    // µs of system time gives 2.1 s.
    usage.cpu = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec)
        + static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    // On Linux ru_maxrss is in kilobytes, so dividing by 1,024 gives MiB.
    usage.peakMiB = static_cast<double>(r.ru_maxrss) / 1024.0;
    return usage;
}

// Takes a copy because pick sorts it; each field's median is chosen on its own, so cpu, wall and
// memory may come from different runs.
Usage median(std::vector<Usage> v)
{
    auto pick = [&](double Usage::*field) {
        std::sort(v.begin(), v.end(), [&](const Usage& a, const Usage& b) { return a.*field < b.*field; });
        // With 3 runs this is the second smallest; with an even count, the upper of the two middle
        // values; v must not be empty.
        return v[v.size() / 2].*field;
    };
    Usage m;
    m.cpu = pick(&Usage::cpu);
    m.wall = pick(&Usage::wall);
    m.peakMiB = pick(&Usage::peakMiB);
    return m;
}

int speed(const std::string& binDir, double seconds, int runs)
{
    // The directory and the source and target files in it are removed when speed returns.
    QTemporaryDir dir;
    std::printf("\nThe whole job: %.0f s of stereo 16-bit WAV to 16-bit WAV, one process each, median of %d "
                "runs.\nCPU = user + system seconds; ratio = soxr / ours (above 1: we use less).\n",
        seconds, runs);
    std::printf("%-14s %7s | %8s %8s %6s | %8s %8s %6s | %9s %9s\n", "pair", "threads", "ours CPU",
        "soxr CPU", "ratio", "ours wall", "soxr wall", "ratio", "ours MiB", "soxr MiB");
    const std::pair<int, int> pairs[]
        = {{48000, 44100}, {96000, 44100}, {192000, 44100}, {22050, 44100}, {8000, 44100}, {44100, 48000}};
    // The same two paths serve every pair: the source is rewritten for each input rate, and each
    // run overwrites the target.
    const std::string source = dir.filePath(QStringLiteral("source.wav")).toStdString();
    const std::string target = dir.filePath(QStringLiteral("target.wav")).toStdString();
    for (const auto& [in, out] : pairs) {
        // The source is generated outside any timed run.
        if (!writeSource(source, in, seconds)) {
            std::fprintf(stderr, "cannot write %s\n", source.c_str());
            return 1;
        }
        for (int threads : {1, 2}) {
            std::vector<Usage> ours;
            std::vector<Usage> soxr;
            // The two programs alternate within each run, so a change in the machine's load
            // affects both alike.
            for (int r = 0; r < runs; ++r) {
                ours.push_back(run({binDir + "/loopdesk-cli", "convert", source, target, "--rate",
                    std::to_string(out), "--bits", "16", "--threads", std::to_string(threads)}));
                soxr.push_back(run({binDir + "/bench_soxr_job", source, target, std::to_string(out),
                    std::to_string(threads)}));
            }
            const Usage o = median(ours);
            const Usage s = median(soxr);
            // Ratios are soxr over ours; 3.0 s against 2.0 s of CPU prints 1.50, meaning ours used
            // less.
            std::printf("%6d->%-6d %7d | %8.2f %8.2f %6.2f | %8.2f %8.2f %6.2f | %9.1f %9.1f\n", in, out,
                threads, o.cpu, s.cpu, s.cpu / o.cpu, o.wall, s.wall, s.wall / o.wall, o.peakMiB, s.peakMiB);
            std::fflush(stdout);
        }
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // The application object is needed for applicationDirPath, which locates the helper programs
    // below.
    QCoreApplication app(argc, argv);
    double seconds = 600.0;
    int runs = 3;
    bool qualityOnly = false;
    bool speedOnly = false;
    for (int i = 1; i < argc; ++i) {
        // An option that takes a value is honoured only when a next argument exists; unknown
        // arguments are ignored, and a non-numeric value reads as 0.
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--quality-only") == 0)
            qualityOnly = true;
        else if (std::strcmp(argv[i], "--speed-only") == 0)
            speedOnly = true;
    }
    // Given both flags, the quality part is skipped and the speed part returns early, so neither
    // runs.
    if (!speedOnly)
        quality();
    if (qualityOnly)
        return 0;
    // Both measured programs are expected in this executable's own directory.
    return speed(QCoreApplication::applicationDirPath().toStdString(), seconds, runs);
}
