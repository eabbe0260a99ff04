/*
 * Writes interleaved float samples to audio files. WAV matching the pedal's bits and rate with one
 * or two channels goes through a stdio writer that builds its own 16-bit PCM header; every other
 * case goes through libsndfile. create picks the path; callers then call write any number of times
 * and finish once. finish patches the header sizes or syncs, then closes the file. Both writers
 * clip to full scale, and after a failed write the stdio writer refuses every later write and
 * finish reports false.
 */
#include "audio/audiowriter.h"

#include "audio/pedalwav.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pcm {
// For bits = 24, full = 8388608: x = 0.5 scales to 4194304, and shifting left by 8 gives
// 1073741824, with the sample in the top 24 bits of an int. x = 1.0 clamps to 8388607.
int toLeftAlignedInt(float x, int bits)
{
    // Scaling by a power of two is exact in float; lrint rounds to the nearest step.
    // Clamped before rounding: llrint of a value beyond the 64-bit range (a huge sample, +inf)
    // gives the lowest value, which would turn a positive overload into negative full scale.
    // NaN gives the lowest step.
    const double full = static_cast<double>(1LL << (bits - 1));
    const double scaled = static_cast<double>(x) * full;
    const long long clipped = std::isnan(scaled) ? static_cast<long long>(-full)
                                                 : std::llrint(std::clamp(scaled, -full, full - 1.0));
    // bits must lie in 1..32 for both shifts; shifting as unsigned keeps a negative value from
    // being shifted while signed.
    return static_cast<int>(static_cast<unsigned int>(clipped) << (32 - bits));
}

void toLeftAlignedInts(const float* x, std::size_t count, int bits, int* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four samples at a time in double precision, as above: the scaling is exact, clamping before
    // the conversion gives the clipped value (and the lowest step for NaN, as max returns its
    // second operand), and the conversion rounds to nearest even as llrint does.
    const __m128d full = _mm_set1_pd(static_cast<double>(1LL << (bits - 1)));
    const __m128d lowest = _mm_set1_pd(-static_cast<double>(1LL << (bits - 1)));
    const __m128d highest = _mm_set1_pd(static_cast<double>((1LL << (bits - 1)) - 1));
    const __m128i shift = _mm_cvtsi32_si128(32 - bits);
    // Four floats become two pairs of doubles; each _mm_cvtpd_epi32 leaves two ints in its low
    // half, and unpacklo joins them into four for a single shift.
    for (; i + 4 <= count; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        const __m128d lo = _mm_mul_pd(_mm_cvtps_pd(v), full);
        const __m128d hi = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), full);
        const __m128i qlo = _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(lo, lowest), highest));
        const __m128i qhi = _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(hi, lowest), highest));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + i), _mm_sll_epi32(_mm_unpacklo_epi64(qlo, qhi), shift));
    }
#endif
    // The remainder, or every sample without SSE2, goes one by one.
    for (; i < count; ++i)
        out[i] = toLeftAlignedInt(x[i], bits);
}
} // namespace pcm

namespace {
// The stdio buffer size, so the header and samples go out in large blocks.
constexpr std::size_t kWriteBuffer = 32768;

void putLe(unsigned char* p, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

class CanonicalWavWriter : public AudioWriter {
public:
    // The header goes out first with zero sizes so that the data follows it, and finish rewrites
    // it. A failed header write marks the writer failed from the start.
    CanonicalWavWriter(std::FILE* file, int channels)
        : m_pFile(file)
        , m_iChannels(channels)
    {
        std::setvbuf(m_pFile, nullptr, _IOFBF, kWriteBuffer);
        unsigned char header[pedalwav::kHeaderSize] {};
        fillHeader(header, 0);
        m_bOk = std::fwrite(header, 1, sizeof header, m_pFile) == sizeof header;
    }
    ~CanonicalWavWriter() override
    {
        if (m_pFile)
            std::fclose(m_pFile);
    }
    CanonicalWavWriter(const CanonicalWavWriter&) = delete;
    CanonicalWavWriter& operator=(const CanonicalWavWriter&) = delete;

    bool write(const float* interleaved, long long frames) override
    {
        const long long samples = frames * m_iChannels;
        // The data size must fit the 32-bit RIFF fields.
        if (!m_bOk || m_uDataBytes + static_cast<unsigned long long>(samples) * 2 > 0xFFFFFFFFull - 36) {
            m_bOk = false;
            return false;
        }
        unsigned char buffer[4096];
        long long done = 0;
        while (done < samples) {
            // buffer holds 2048 16-bit samples, so each call goes out in pieces of at most that
            // many.
            const long long n = std::min<long long>(samples - done, sizeof buffer / 2);
            long long i = 0;
#if defined(__SSE2__)
            // Eight samples at a time: clamping in float first and then converting (which rounds
            // to nearest even, as lrint does) gives the values of the loop below, NaN included
            // (max returns the bound); x86 stores the 16-bit values little-endian.
            const __m128 scale = _mm_set1_ps(32768.0f);
            const __m128 lowest = _mm_set1_ps(-32768.0f);
            const __m128 highest = _mm_set1_ps(32767.0f);
            for (; i + 8 <= n; i += 8) {
                const __m128 a = _mm_mul_ps(_mm_loadu_ps(interleaved + done + i), scale);
                const __m128 b = _mm_mul_ps(_mm_loadu_ps(interleaved + done + i + 4), scale);
                const __m128i qa = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(a, lowest), highest));
                const __m128i qb = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(b, lowest), highest));
                // The pack saturates to 16 bits, which cannot change values already clamped to
                // that range.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(buffer + 2 * i), _mm_packs_epi32(qa, qb));
            }
#endif
            for (; i < n; ++i) {
                const float scaled = interleaved[done + i] * 32768.0f;
                // x = 0.5 gives 16384; x = 1.0 gives 32768, which is clamped to 32767.
                const long v = std::clamp(std::lrint(scaled), -32768L, 32767L);
                putLe(buffer + 2 * i, static_cast<std::uint32_t>(v), 2);
            }
            if (std::fwrite(buffer, 2, static_cast<std::size_t>(n), m_pFile) != static_cast<std::size_t>(n)) {
                m_bOk = false;
                return false;
            }
            done += n;
        }
        m_uDataBytes += static_cast<unsigned long long>(samples) * 2;
        return true;
    }

    bool finish() override
    {
        if (!m_pFile)
            return false;
        unsigned char header[pedalwav::kHeaderSize] {};
        // The check in write keeps m_uDataBytes within 32 bits, so the cast loses nothing.
        fillHeader(header, static_cast<std::uint32_t>(m_uDataBytes));
        bool ok = m_bOk && std::fseek(m_pFile, 0, SEEK_SET) == 0
            && std::fwrite(header, 1, sizeof header, m_pFile) == sizeof header;
        // The file is closed even when the header failed; its result is folded in, so a late flush
        // error also gives false.
        ok = std::fclose(m_pFile) == 0 && ok;
        m_pFile = nullptr;
        return ok;
    }

private:
    void fillHeader(unsigned char* h, std::uint32_t dataBytes) const
    {
        const auto channels = static_cast<std::uint32_t>(m_iChannels);
        std::memcpy(h, "RIFF", 4);
        // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes
        // plus the data.
        putLe(h + 4, 36 + dataBytes, 4);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        putLe(h + 16, 16, 4);
        putLe(h + 20, 1, 2); // PCM
        putLe(h + 22, channels, 2);
        putLe(h + 24, pedalwav::kSampleRate, 4);
        // Byte rate and block align follow from 2 bytes per sample: stereo gives 4 bytes per
        // frame.
        putLe(h + 28, pedalwav::kSampleRate * channels * 2, 4);
        putLe(h + 32, channels * 2, 2);
        putLe(h + 34, 16, 2);
        std::memcpy(h + 36, "data", 4);
        putLe(h + 40, dataBytes, 4);
    }

    std::FILE* m_pFile;
    int m_iChannels;
    bool m_bOk = true;
    unsigned long long m_uDataBytes = 0;
};

class SndfileWriter : public AudioWriter {
public:
    SndfileWriter(SNDFILE* file, int channels, int bits, bool floatSamples)
        : m_pFile(file)
        , m_iChannels(channels)
        , m_iBits(bits)
        , m_bFloat(floatSamples)
    {
    }
    ~SndfileWriter() override
    {
        if (m_pFile)
            sf_close(m_pFile);
    }
    SndfileWriter(const SndfileWriter&) = delete;
    SndfileWriter& operator=(const SndfileWriter&) = delete;

    bool write(const float* interleaved, long long frames) override
    {
        const std::size_t samples = static_cast<std::size_t>(frames * m_iChannels);
        if (m_bFloat) {
            // Float files keep their values; clipping to full scale as for every other format.
            m_floats.resize(samples);
            for (std::size_t i = 0; i < samples; ++i)
                m_floats[i] = std::fmin(std::fmax(interleaved[i], -1.0f), 1.0f);
            return sf_writef_float(m_pFile, m_floats.data(), frames) == frames;
        }
        m_ints.resize(samples);
        pcm::toLeftAlignedInts(interleaved, samples, m_iBits, m_ints.data());
        return sf_writef_int(m_pFile, m_ints.data(), frames) == frames;
    }

    bool finish() override
    {
        if (!m_pFile)
            return false;
        // Flushing first lets sf_error see a failed write before the close, whose result is
        // checked too.
        sf_write_sync(m_pFile);
        const bool ok = sf_error(m_pFile) == SF_ERR_NO_ERROR;
        const bool closed = sf_close(m_pFile) == 0;
        m_pFile = nullptr;
        return ok && closed;
    }

private:
    SNDFILE* m_pFile;
    int m_iChannels;
    int m_iBits;
    bool m_bFloat;
    std::vector<float> m_floats;
    std::vector<int> m_ints;
};

// Ogg always gets Vorbis. Float needs 32 bits and is refused for FLAC, so FLAC falls to PCM_32,
// which sf_format_check in create accepts or refuses. 8-bit is unsigned only in WAV. Any other
// depth gives 0, which create turns into null.
int subformatFor(const AudioWriterSettings& settings)
{
    const int major = settings.pFormat->iMajor;
    if (major == SF_FORMAT_OGG)
        return SF_FORMAT_VORBIS;
    if (settings.bFloat && settings.iBitsPerSample == 32 && major != SF_FORMAT_FLAC)
        return SF_FORMAT_FLOAT;
    switch (settings.iBitsPerSample) {
    case 8:
        return major == SF_FORMAT_WAV ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8;
    case 16:
        return SF_FORMAT_PCM_16;
    case 24:
        return SF_FORMAT_PCM_24;
    case 32:
        return SF_FORMAT_PCM_32;
    default:
        return 0;
    }
}
} // namespace

std::unique_ptr<AudioWriter> AudioWriter::create(const QString& strPath, const AudioWriterSettings& settings)
{
    if (!settings.pFormat || settings.iChannels <= 0 || settings.iSampleRate <= 0)
        return nullptr;
    const QByteArray path = QFile::encodeName(strPath);
    // Only this exact pedal shape takes the stdio path; 24-bit or float WAV goes to libsndfile.
    if (settings.pFormat->iMajor == SF_FORMAT_WAV && settings.iBitsPerSample == pedalwav::kBitsPerSample
        && !settings.bFloat && settings.iSampleRate == pedalwav::kSampleRate && settings.iChannels <= 2) {
        std::FILE* file = std::fopen(path.constData(), "wb");
        if (!file)
            return nullptr;
        return std::make_unique<CanonicalWavWriter>(file, settings.iChannels);
    }
    const int sub = subformatFor(settings);
    if (sub == 0)
        return nullptr;
    SF_INFO info {};
    info.samplerate = settings.iSampleRate;
    info.channels = settings.iChannels;
    info.format = settings.pFormat->iMajor | sub;
    if (!sf_format_check(&info))
        return nullptr;
    SNDFILE* file = sf_open(path.constData(), SFM_WRITE, &info);
    if (!file)
        return nullptr;
    // Text fields are set before any audio is written.
    for (const auto& [type, text] : settings.lstMetadata)
        sf_set_string(file, type, text.constData());
    // Vorbis counts as float, so its samples are only clipped and never turned into integers.
    return std::make_unique<SndfileWriter>(
        file, settings.iChannels, settings.iBitsPerSample, sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_VORBIS);
}
