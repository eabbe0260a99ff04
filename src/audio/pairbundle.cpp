#include "audio/pairbundle.h"

#include "audio/stagekernels.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr unsigned long kChunk = FixedRateConverter120dB::kBufferSize;
constexpr unsigned long kSlice = 512; // as the scalar interpolators

pairkernels::PairedPrefilter tunedPrefilter(float stopRadians)
{
    FixedRateConverter120dB::Prefilter tuned;
    tuned.tune(stopRadians);
    pairkernels::PairedPrefilter p;
    p.tune(tuned.coefs);
    return p;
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
            halving.prefilter = tunedPrefilter(h.fStopRadians);
        m_halvings.push_back(halving);
    }
    m_bPrefilter = m_plan.bPrefilter;
    if (m_bPrefilter)
        m_prefilter = tunedPrefilter(m_plan.fPrefilterStopRadians);
    if (m_plan.fFractionalRatio > 0.0f)
        m_fStep = 1.0f / m_plan.fFractionalRatio;
    const auto limit = static_cast<std::size_t>(m_plan.uInputBlockLimit);
    m_input.resize(kChunk);
    m_ping.resize(kChunk / 2);
    m_pong.resize(kChunk / 2);
    m_prefiltered.resize(kChunk);
    m_stage2x.resize(2 * kSlice);
    m_stage4x.resize(4 * kSlice);
    m_stageOut.resize(8 * limit);
    const double mainRatio = 8.0 * static_cast<double>(m_plan.fFractionalRatio);
    m_output.resize(static_cast<std::size_t>(std::ceil(static_cast<double>(limit) * mainRatio)) + 16);
}

unsigned long PairBundle::Process(const float* const* inputs, unsigned long count, float* const* outputs)
{
    unsigned long total = 0;
    unsigned long done = 0;
    // The scalar converter splits a call the same way, so the interpolator's positions match.
    const unsigned long chunk = m_halvings.empty() ? count : kChunk;
    while (done < count) {
        const unsigned long n = std::min(count - done, chunk);
        for (unsigned long start = 0; start < n; start += kChunk) {
            const unsigned long m = std::min(n - start, kChunk);
            const float* in0 = inputs[0] + done + start;
            if (m_iChannels == 2) {
                const float* in1 = inputs[1] + done + start;
                for (unsigned long i = 0; i < m; ++i)
                    m_input[i] = v2 {in0[i], in1[i]};
            } else {
                for (unsigned long i = 0; i < m; ++i)
                    m_input[i] = v2 {in0[i], 0.0f};
            }
            if (m_halvings.empty()) {
                total += ProcessMain(m_input.data(), m, outputs, total);
                continue;
            }
            const v2* source = m_input.data();
            unsigned long k = m;
            v2* target = m_ping.data();
            for (Halving& h : m_halvings) {
                if (h.bPrefilter) {
                    h.prefilter.run(source, k, m_prefiltered.data());
                    source = m_prefiltered.data();
                }
                k = pairkernels::down2(h.kc3, h.iPending, h.pending, source, k, target);
                source = target;
                target = target == m_ping.data() ? m_pong.data() : m_ping.data();
            }
            total += ProcessMain(source, k, outputs, total);
        }
        done += n;
    }
    return total;
}

unsigned long PairBundle::ProcessMain(
    const v2* input, unsigned long count, float* const* outputs, unsigned long offset)
{
    using Stage = FixedRateConverter120dB::Plan::Stage;
    unsigned long total = 0;
    while (count > 0) {
        const unsigned long n
            = static_cast<unsigned long>(std::min<std::uint64_t>(count, m_plan.uInputBlockLimit));
        const v2* source = input;
        if (m_bPrefilter) {
            m_prefilter.run(input, n, m_prefiltered.data());
            source = m_prefiltered.data();
        }
        const v2* staged = source;
        unsigned long stagedCount = n;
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
                    pairkernels::up2(m_kc3, source + done, s, m_stage2x.data());
                    pairkernels::upOuter(m_kc2, pairkernels::kKc2, m_stage2x.data(), 2 * s, m_stage4x.data());
                    pairkernels::upOuter(m_kc1, pairkernels::kKc1, m_stage4x.data(), 4 * s, out);
                }
                done += s;
            }
            staged = m_stageOut.data();
            stagedCount = factor * n;
        }
        const v2* result = staged;
        unsigned long produced = stagedCount;
        if (m_plan.fFractionalRatio > 0.0f) {
            produced = stagekernels::fractional(
                m_dPosition, m_fStep, m_history, staged, stagedCount, m_output.data());
            result = m_output.data();
        }
        float* out0 = outputs[0] + offset + total;
        if (m_iChannels == 2) {
            float* out1 = outputs[1] + offset + total;
            for (unsigned long i = 0; i < produced; ++i) {
                out0[i] = result[i][0];
                out1[i] = result[i][1];
            }
        } else {
            for (unsigned long i = 0; i < produced; ++i)
                out0[i] = result[i][0];
        }
        total += produced;
        input += n;
        count -= n;
    }
    return total;
}
