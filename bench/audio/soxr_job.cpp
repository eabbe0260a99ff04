// The peer of `loopdesk-cli convert` in bench_resampler: a file converted with libsoxr (very high
// quality) from 16-bit WAV to 16-bit WAV, as a process of its own that loads nothing else.
//
//   bench_soxr_job IN OUT RATE THREADS
#include <sndfile.h>
#include <soxr.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    constexpr long long kBlock = 32768;
    SF_INFO info {};
    SNDFILE* in = sf_open(argv[1], SFM_READ, &info);
    if (!in)
        return 1;
    const int outRate = std::atoi(argv[3]);
    const unsigned threads = static_cast<unsigned>(std::atoi(argv[4]));
    SF_INFO outInfo {};
    outInfo.samplerate = outRate;
    outInfo.channels = info.channels;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(argv[2], SFM_WRITE, &outInfo);
    if (!out)
        return 1;
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(threads);
    soxr_t s = soxr_create(
        info.samplerate, outRate, static_cast<unsigned>(info.channels), nullptr, &io, &quality, &runtime);
    const double ratio = static_cast<double>(outRate) / info.samplerate;
    const auto capacity = static_cast<std::size_t>(kBlock * ratio) + 4096;
    std::vector<float> inBuf(static_cast<std::size_t>(kBlock * info.channels));
    std::vector<float> outBuf(capacity * static_cast<std::size_t>(info.channels));
    for (;;) {
        const sf_count_t n = sf_readf_float(in, inBuf.data(), kBlock);
        std::size_t done = 0;
        soxr_process(s, n > 0 ? inBuf.data() : nullptr, static_cast<std::size_t>(n > 0 ? n : 0), nullptr,
            outBuf.data(), capacity, &done);
        sf_writef_float(out, outBuf.data(), static_cast<sf_count_t>(done));
        if (n < kBlock) {
            // Flush what the filters still hold.
            do {
                soxr_process(s, nullptr, 0, nullptr, outBuf.data(), capacity, &done);
                sf_writef_float(out, outBuf.data(), static_cast<sf_count_t>(done));
            } while (done > 0);
            break;
        }
    }
    soxr_delete(s);
    sf_close(in);
    return sf_close(out) == 0 ? 0 : 1;
}
