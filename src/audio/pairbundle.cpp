#include "audio/pairbundle.h"

#include "audio/stagekernels.h"
#include "audio/threadlimit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

// The stages' arithmetic is built twice, for any x86-64 and for processors with AVX2 and FMA, and
// the build for the processor at hand is picked when the program loads. Fused multiply-adds halve
// the operations of the all-pass and biquad recurrences and shorten their latency; they round once
// where separate operations round twice, so the two builds' samples differ in the last bits.
// Everything the two functions call is inlined into each build. The pick runs while the dynamic
// loader relocates the program, before ThreadSanitizer's runtime can serve instrumented code, so a
// ThreadSanitizer build has the one for any x86-64 only.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define LOOPDESK_STAGE_BUILDS __attribute__((target_clones("arch=x86-64-v3", "default"), flatten))
#else
#define LOOPDESK_STAGE_BUILDS
#endif

namespace {
constexpr unsigned long kChunk = FixedRateConverter120dB::kBufferSize;
constexpr unsigned long kSlice = 512; // as the scalar interpolators
constexpr unsigned long kBatch = 4 * kChunk;
// The front publishes its output in pieces of this many input samples.
constexpr unsigned long kFrontPiece = 2048;

std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections> tunedCoefs(float stopRadians)
{
    FixedRateConverter120dB::Prefilter tuned;
    tuned.tune(stopRadians);
    return tuned.coefs;
}
} // namespace

PairBundle::PairBundle(const FixedRateConverter120dB::Plan& plan, int channels)
    : m_iChannels(std::clamp(channels, 1, 2))
    , m_plan(plan)
{
    for (const FixedRateConverter120dB::Plan::Halving& h : m_plan.lstHalvings) {
        Halving halving;
        halving.bPrefilter = h.bPrefilter;
        if (h.bPrefilter)
            halving.coefs = tunedCoefs(h.fStopRadians);
        m_halvings.push_back(halving);
    }
    if (m_plan.bPrefilter)
        m_prefilter.tune(tunedCoefs(m_plan.fPrefilterStopRadians), 0);
    // The front runs the halvings and the anti-alias low-pass, the back the interpolation, in one
    // pass on one thread. With a second thread the front also takes the first doubling, and for a
    // plain 8x up-conversion (nothing else in front) the second one too, so that the threads share
    // the work about equally.
    m_bFrontDoubles
        = m_plan.eFirstStage != FixedRateConverter120dB::Plan::Stage::None && audiothreads::limit() >= 2;
    m_bFrontQuadruples = m_bFrontDoubles && m_halvings.empty() && !m_plan.bPrefilter
        && m_plan.eFirstStage == FixedRateConverter120dB::Plan::Stage::Up8;
    // A back that only copies (a plain doubling, the halvings alone, no change of rate) gains
    // nothing from a thread of its own and pays for the hand-over.
    using Stage = FixedRateConverter120dB::Plan::Stage;
    m_bBackWorks = m_plan.fFractionalRatio > 0.0f || m_plan.eFirstStage == Stage::Up4
        || m_plan.eFirstStage == Stage::Up8 || (m_plan.eFirstStage == Stage::Up2 && !m_bFrontDoubles);
    if (m_plan.fFractionalRatio > 0.0f)
        m_fStep = 1.0f / m_plan.fFractionalRatio;
    const auto limit = static_cast<std::size_t>(m_plan.uInputBlockLimit);
    m_input.resize(kChunk);
    m_ping.resize(kChunk / 2);
    m_pong.resize(kChunk / 2);
    m_prefiltered.resize(kChunk);
    if (!m_halvings.empty())
        m_wide.resize(kChunk);
    m_stage2x.resize(2 * kSlice);
    m_stage4x.resize(4 * kSlice);
    m_stageOut.resize(8 * limit);
    const double mainRatio = 8.0 * static_cast<double>(m_plan.fFractionalRatio);
    m_output.resize(static_cast<std::size_t>(std::ceil(static_cast<double>(limit) * mainRatio)) + 16);
    m_front.resize((m_bFrontQuadruples ? 4 : 2) * kBatch);
    m_calls.resize(kBatch / kChunk);
    m_pendingScratch.resize(m_halvings.size());
}

unsigned long PairBundle::ProcessInterleaved(const float* input, unsigned long count, float* output)
{
    if (m_iChannels != 2)
        return 0;
    m_bInterleaved = true;
    const float* inputs[2] = {input, nullptr};
    float* outputs[2] = {output, nullptr};
    const unsigned long produced = Process(inputs, count, outputs);
    m_bInterleaved = false;
    return produced;
}

unsigned long PairBundle::Process(const float* const* inputs, unsigned long count, float* const* outputs)
{
    // Batches of a multiple of every block limit and of kChunk keep all block boundaries where
    // one call of the whole count would put them.
    // On one thread the front's output is consumed at once, so smaller batches keep it in cache.
    const unsigned long batch = audiothreads::limit() < 2 ? kChunk : kBatch;
    const bool separate = m_iChannels == 2 && !m_bInterleaved;
    const unsigned long stride = m_bInterleaved ? 2 : 1;
    unsigned long total = 0;
    for (unsigned long done = 0; done < count;) {
        const unsigned long n = std::min(count - done, batch);
        const float* in[2] = {inputs[0] + stride * done, separate ? inputs[1] + done : nullptr};
        float* out[2] = {outputs[0] + stride * total, separate ? outputs[1] + total : nullptr};
        total += ProcessBatch(in, n, out);
        done += n;
    }
    return total;
}

unsigned long PairBundle::ProcessBatch(const float* const* inputs, unsigned long count, float* const* outputs)
{
    // The back's calls follow from the counts alone: kChunk pieces through the halvings (each
    // halving keeps an odd sample for later) when there are halvings, else the whole batch.
    m_iCalls = 0;
    unsigned long offset = 0;
    if (m_halvings.empty()) {
        m_calls[m_iCalls++] = {0, count};
    } else {
        std::vector<int>& pending = m_pendingScratch;
        for (std::size_t h = 0; h < m_halvings.size(); ++h)
            pending[h] = m_halvings[h].iPending;
        for (unsigned long start = 0; start < count; start += kChunk) {
            unsigned long k = std::min(count - start, kChunk);
            for (std::size_t h = 0; h < m_halvings.size(); ++h) {
                const unsigned long all = k + static_cast<unsigned long>(pending[h]);
                k = all / 2;
                pending[h] = static_cast<int>(all % 2);
            }
            m_calls[m_iCalls++] = {offset, k};
            offset += k;
        }
    }
    m_uFrontReady.store(0, std::memory_order_relaxed);

    if (count <= kFrontPiece || !m_bBackWorks || !StartHelper()) {
        RunFront(inputs, count);
        return RunBack(outputs, 0);
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pJobInputs = inputs;
        m_uJobCount = count;
        m_bJob = true;
    }
    m_wake.notify_all();
    const unsigned long produced = RunBack(outputs, 0);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_bJob; });
    return produced;
}

bool PairBundle::StartHelper()
{
    if (audiothreads::limit() < 2)
        return false;
    if (m_helper.joinable())
        return true;
    if (m_bHelperFailed)
        return false;
    try {
        m_helper = std::thread([this] { HelperLoop(); });
    } catch (const std::system_error&) {
        // No thread to be had: both halves run on the caller's thread, one after the other.
        m_bHelperFailed = true;
        return false;
    }
    return true;
}

void PairBundle::HelperLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bJob || m_bQuit; });
        if (m_bQuit)
            return;
        const float* const* inputs = m_pJobInputs;
        const unsigned long count = m_uJobCount;
        lock.unlock();
        RunFront(inputs, count);
        lock.lock();
        m_bJob = false;
        m_wake.notify_all();
    }
}

PairBundle::~PairBundle()
{
    if (!m_helper.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = true;
    }
    m_wake.notify_all();
    m_helper.join();
}

LOOPDESK_STAGE_BUILDS void PairBundle::RunFront(const float* const* inputs, unsigned long count)
{
    unsigned long written = 0;
    for (unsigned long start = 0; start < count; start += kFrontPiece) {
        const unsigned long m = std::min(count - start, kFrontPiece);
        const float* in0 = inputs[0] + start;
        if (m_bInterleaved) {
            // The frames are already the pairs the kernels work on.
            std::memcpy(m_input.data(), inputs[0] + 2 * start, m * sizeof(v2));
        } else if (m_iChannels == 2) {
            const float* in1 = inputs[1] + start;
            for (unsigned long i = 0; i < m; ++i)
                m_input[i] = v2 {in0[i], in1[i]};
        } else {
            for (unsigned long i = 0; i < m; ++i)
                m_input[i] = v2 {in0[i], 0.0f};
        }
        const v2* source = m_input.data();
        unsigned long k = m;
        v2* target = m_ping.data();
        for (Halving& h : m_halvings) {
            if (h.bPrefilter) {
                stagekernels::widePrefilter(
                    h.coefs, h.w1, h.w2, source, k, m_prefiltered.data(), m_wide.data());
                source = m_prefiltered.data();
            }
            k = pairkernels::down2(h.kc3, h.iPending, h.pending, source, k, target);
            source = target;
            target = target == m_ping.data() ? m_pong.data() : m_ping.data();
        }
        if (m_bFrontDoubles && m_plan.bPrefilter) {
            m_prefilter.run(source, k, m_prefiltered.data());
            source = m_prefiltered.data();
        }
        if (m_bFrontQuadruples) {
            pairkernels::up4(m_kc3, m_kc2, source, k, m_front.data() + 4 * written);
        } else if (m_bFrontDoubles) {
            pairkernels::up2(m_kc3, source, k, m_front.data() + 2 * written);
        } else if (m_plan.bPrefilter) {
            m_prefilter.run(source, k, m_front.data() + written);
        } else {
            std::copy(source, source + k, m_front.data() + written);
        }
        written += k;
        m_uFrontReady.store(static_cast<unsigned int>(written), std::memory_order_release);
        m_uFrontReady.notify_one();
    }
}

unsigned long PairBundle::RunBack(float* const* outputs, unsigned long offset)
{
    unsigned long total = 0;
    for (std::size_t c = 0; c < m_iCalls; ++c) {
        const MainCall call = m_calls[c];
        for (unsigned long done = 0; done < call.count;) {
            const unsigned long n = static_cast<unsigned long>(
                std::min<std::uint64_t>(call.count - done, m_plan.uInputBlockLimit));
            const unsigned long need = call.offset + done + n;
            for (unsigned int ready = m_uFrontReady.load(std::memory_order_acquire); ready < need;
                 ready = m_uFrontReady.load(std::memory_order_acquire))
                m_uFrontReady.wait(ready, std::memory_order_acquire);
            total += Interpolate(call.offset + done, n, outputs, offset + total);
            done += n;
        }
    }
    return total;
}

LOOPDESK_STAGE_BUILDS unsigned long PairBundle::Interpolate(
    unsigned long position, unsigned long n, float* const* outputs, unsigned long offset)
{
    using Stage = FixedRateConverter120dB::Plan::Stage;
    const v2* staged = m_front.data() + position;
    unsigned long stagedCount = n;
    if (m_bFrontQuadruples) {
        // The front has run kc3 and kc2; kc1 doubles once more.
        const v2* quadrupled = m_front.data() + 4 * position;
        for (unsigned long done = 0; done < 4 * n;) {
            const unsigned long s = std::min(4 * kSlice, 4 * n - done);
            pairkernels::upOuter(
                m_kc1, pairkernels::kKc1, quadrupled + done, s, m_stageOut.data() + 2 * done);
            done += s;
        }
        staged = m_stageOut.data();
        stagedCount = 8 * n;
    } else if (m_bFrontDoubles) {
        // The front has run the first doubling.
        staged = m_front.data() + 2 * position;
        stagedCount = 2 * n;
        if (m_plan.eFirstStage == Stage::Up4 || m_plan.eFirstStage == Stage::Up8) {
            const v2* doubled = staged;
            for (unsigned long done = 0; done < 2 * n;) {
                const unsigned long s = std::min(2 * kSlice, 2 * n - done);
                if (m_plan.eFirstStage == Stage::Up4) {
                    pairkernels::upOuter(
                        m_kc2, pairkernels::kKc2, doubled + done, s, m_stageOut.data() + 2 * done);
                } else {
                    pairkernels::up4Outer(m_kc2, m_kc1, doubled + done, s, m_stageOut.data() + 4 * done);
                }
                done += s;
            }
            staged = m_stageOut.data();
            stagedCount = (m_plan.eFirstStage == Stage::Up4 ? 4 : 8) * n;
        }
    } else {
        // The front has run the anti-alias low-pass, or nothing.
        const v2* source = staged;
        if (m_plan.eFirstStage != Stage::None) {
            const unsigned long factor
                = m_plan.eFirstStage == Stage::Up2 ? 2 : (m_plan.eFirstStage == Stage::Up4 ? 4 : 8);
            for (unsigned long done = 0; done < n;) {
                const unsigned long s = std::min(kSlice, n - done);
                v2* out = m_stageOut.data() + factor * done;
                if (m_plan.eFirstStage == Stage::Up2) {
                    pairkernels::up2(m_kc3, source + done, s, out);
                } else if (m_plan.eFirstStage == Stage::Up4) {
                    pairkernels::up2(m_kc3, source + done, s, m_stage2x.data());
                    pairkernels::upOuter(m_kc2, pairkernels::kKc2, m_stage2x.data(), 2 * s, out);
                } else {
                    // kc3 in a pass of its own, then kc2 and kc1 in one: faster than all three in
                    // one pass, whose longer chains of dependent steps keep fewer samples in flight.
                    pairkernels::up2(m_kc3, source + done, s, m_stage2x.data());
                    pairkernels::up4Outer(m_kc2, m_kc1, m_stage2x.data(), 2 * s, out);
                }
                done += s;
            }
            staged = m_stageOut.data();
            stagedCount = factor * n;
        }
    }
    const v2* result = staged;
    unsigned long produced = stagedCount;
    if (m_plan.fFractionalRatio > 0.0f) {
        produced
            = pairkernels::fractional(m_dPosition, m_fStep, m_history, staged, stagedCount, m_output.data());
        result = m_output.data();
    }
    if (m_bInterleaved) {
        std::memcpy(outputs[0] + 2 * offset, result, produced * sizeof(v2));
        return produced;
    }
    float* out0 = outputs[0] + offset;
    if (m_iChannels == 2) {
        float* out1 = outputs[1] + offset;
        for (unsigned long i = 0; i < produced; ++i) {
            out0[i] = result[i][0];
            out1[i] = result[i][1];
        }
    } else {
        for (unsigned long i = 0; i < produced; ++i)
            out0[i] = result[i][0];
    }
    return produced;
}
