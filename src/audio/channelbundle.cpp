/*
 * Runs up to four channels through one rate conversion together, each channel in a lane of a
 * 4-float vector. The constructor takes the stage plan from a scalar FixedRateConverter120dB of
 * the same ratio, tunes the low-pass coefficients and sizes the work buffers, unless one or two
 * channels send everything to a PairBundle. Process() gathers channels into lanes chunk by chunk
 * and runs any halvings through ping-pong buffers. ProcessMain() then runs the prefilter, the
 * upsampling stage and the interpolator in blocks and scatters the lanes back to the channels.
 * Filter state lives in members, so successive calls continue one stream.
 */
#include "audio/channelbundle.h"

#include <algorithm>
#include <cmath>

namespace {
// Samples gathered into lanes per pass; m_input and the halving buffers are sized from it.
constexpr unsigned long kChunk = FixedRateConverter120dB::kBufferSize;
// Input samples per pass of the upsampling stages, which bounds m_stage2x and m_stage4x.
constexpr unsigned long kSlice = 512; // as the scalar interpolators
} // namespace

bool ChannelBundle::Supports(float ratio)
{
    return FixedRateConverter120dB::IsValidRatio(ratio) && ratio <= 64.0f;
}

ChannelBundle::ChannelBundle(float ratio, int channels)
    : m_iChannels(std::clamp(channels, 1, kLanes))
{
    // The scalar converter decides the stages; the bundle builds the same chain.
    const FixedRateConverter120dB reference(ratio);
    m_plan = reference.plan();
    // The pair path returns before any buffer here is allocated, so Process() must forward to it
    // before touching them.
    if (m_iChannels <= 2) {
        m_pPairs = std::make_unique<PairBundle>(m_plan, m_iChannels);
        return;
    }
    for (const FixedRateConverter120dB::Plan::Halving& h : m_plan.lstHalvings) {
        Halving halving;
        halving.bPrefilter = h.bPrefilter;
        // Only halvings the plan marks get tuned coefficients; the others keep zeroed ones that
        // Process() never reads.
        if (h.bPrefilter) {
            FixedRateConverter120dB::Prefilter tuned;
            tuned.tune(h.fStopRadians);
            halving.coefs = tuned.coefs;
        }
        m_halvings.push_back(halving);
    }
    if (m_plan.bPrefilter) {
        FixedRateConverter120dB::Prefilter tuned;
        tuned.tune(m_plan.fPrefilterStopRadians);
        m_coefs = tuned.coefs;
    }
    // Input samples the interpolator advances per output: a fractional ratio of 1.25 gives a step
    // of 0.8. Without a fractional stage the step stays 0 and ProcessMain() skips the
    // interpolator.
    if (m_plan.fFractionalRatio > 0.0f)
        m_fStep = 1.0f / m_plan.fFractionalRatio;
    const auto limit = static_cast<std::size_t>(m_plan.uInputBlockLimit);
    m_input.resize(kChunk);
    m_ping.resize(kChunk / 2);
    m_pong.resize(kChunk / 2);
    m_prefiltered.resize(kChunk);
    if (!m_halvings.empty())
        m_wide.resize(kChunk);
    // The 2x and 4x scratch hold one kSlice slice after the first and second doubling; m_stageOut
    // holds a whole block after up to 8x.
    m_stage2x.resize(2 * kSlice);
    m_stage4x.resize(4 * kSlice);
    m_stageOut.resize(8 * limit);
    // The interpolator's output for one block of the main path (after any halvings).
    const double mainRatio = 8.0 * static_cast<double>(m_plan.fFractionalRatio);
    // A block limit of 1024 and a fractional ratio of 0.5 give 1024 * 4 = 4096 outputs, plus 16
    // spare, so 4112.
    m_output.resize(static_cast<std::size_t>(std::ceil(static_cast<double>(limit) * mainRatio)) + 16);
}

unsigned long ChannelBundle::Process(const float* const* inputs, unsigned long count, float* const* outputs)
{
    if (m_pPairs)
        return m_pPairs->Process(inputs, count, outputs);
    unsigned long total = 0;
    unsigned long done = 0;
    // The scalar converter splits a call the same way, so the interpolator's positions match.
    const unsigned long chunk = m_halvings.empty() ? count : kChunk;
    while (done < count) {
        const unsigned long n = std::min(count - done, chunk);
        for (unsigned long start = 0; start < n; start += kChunk) {
            const unsigned long m = std::min(n - start, kChunk);
            for (unsigned long i = 0; i < m; ++i) {
                // Lanes past the channel count stay zero, so idle lanes compute on silence.
                v4 v {};
                for (int c = 0; c < m_iChannels; ++c)
                    v[c] = inputs[c][done + start + i];
                m_input[i] = v;
            }
            if (m_halvings.empty()) {
                // `total` is the write offset, so each chunk's output follows the previous one.
                total += ProcessMain(m_input.data(), m, outputs, total);
                continue;
            }
            const v4* source = m_input.data();
            unsigned long k = m;
            v4* target = m_ping.data();
            for (Halving& h : m_halvings) {
                if (h.bPrefilter) {
                    stagekernels::widePrefilter(
                        h.coefs, h.w1, h.w2, source, k, m_prefiltered.data(), m_wide.data());
                    source = m_prefiltered.data();
                }
                // The halving keeps down2's state between chunks, and k becomes the samples it
                // produced.
                k = stagekernels::down2(h.u3, h.l3, h.iPending, h.pending, source, k, target);
                source = target;
                // Alternating buffers keep a halving from writing the buffer it reads.
                target = target == m_ping.data() ? m_pong.data() : m_ping.data();
            }
            total += ProcessMain(source, k, outputs, total);
        }
        done += n;
    }
    return total;
}

unsigned long ChannelBundle::ProcessMain(
    const v4* input, unsigned long count, float* const* outputs, unsigned long offset)
{
    using Stage = FixedRateConverter120dB::Plan::Stage;
    unsigned long total = 0;
    while (count > 0) {
        const unsigned long n
            = static_cast<unsigned long>(std::min<std::uint64_t>(count, m_plan.uInputBlockLimit));
        const v4* source = input;
        if (m_plan.bPrefilter) {
            // The prefilter's state in m_w1 and m_w2 carries over between blocks and calls.
            stagekernels::prefilter(m_coefs, m_w1, m_w2, input, n, m_prefiltered.data());
            source = m_prefiltered.data();
        }
        const v4* staged = source;
        unsigned long stagedCount = n;
        if (m_plan.eFirstStage != Stage::None) {
            const unsigned long factor
                = m_plan.eFirstStage == Stage::Up2 ? 2 : (m_plan.eFirstStage == Stage::Up4 ? 4 : 8);
            for (unsigned long done = 0; done < n;) {
                // Slices of kSlice keep the 2x and 4x scratch in bounds; each slice lands at
                // factor times its start, so a 1024-sample block at 8x writes slices at 0 and
                // 4096.
                const unsigned long s = std::min(kSlice, n - done);
                v4* out = m_stageOut.data() + factor * done;
                if (m_plan.eFirstStage == Stage::Up2) {
                    stagekernels::up2(m_u3, m_l3, source + done, s, out);
                } else if (m_plan.eFirstStage == Stage::Up4) {
                    stagekernels::up2(m_u3, m_l3, source + done, s, m_stage2x.data());
                    stagekernels::up2Middle(m_u2, m_l2, m_stage2x.data(), 2 * s, out);
                } else {
                    stagekernels::up2(m_u3, m_l3, source + done, s, m_stage2x.data());
                    stagekernels::up2Middle(m_u2, m_l2, m_stage2x.data(), 2 * s, m_stage4x.data());
                    stagekernels::up2Outer(m_u1, m_l1, m_stage4x.data(), 4 * s, out);
                }
                done += s;
            }
            staged = m_stageOut.data();
            stagedCount = factor * n;
        }
        const v4* result = staged;
        unsigned long produced = stagedCount;
        if (m_plan.fFractionalRatio > 0.0f) {
            // m_dPosition and m_history carry the interpolator's place and last samples across
            // blocks, so the count produced per block varies.
            produced = stagekernels::fractional(
                m_dPosition, m_fStep, m_history, staged, stagedCount, m_output.data());
            result = m_output.data();
        }
        // Each lane goes back to its channel after everything written so far.
        for (int c = 0; c < m_iChannels; ++c) {
            float* out = outputs[c] + offset + total;
            for (unsigned long i = 0; i < produced; ++i)
                out[i] = result[i][c];
        }
        total += produced;
        input += n;
        count -= n;
    }
    return total;
}
