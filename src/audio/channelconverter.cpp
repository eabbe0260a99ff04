#include "audio/channelconverter.h"

#include "audio/threadlimit.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace {
constexpr float kBlock = 32768.0f;
}

ChannelConverter::ChannelConverter(float ratio, int channels)
{
    // Output blocks hold a whole input block's output plus a margin for the filters' phase.
    if (ratio > 1.0f) {
        m_iInputBlock = static_cast<long long>(kBlock / ratio);
        m_iOutputBlock = static_cast<long long>(kBlock + 10.0f * ratio);
    } else {
        m_iInputBlock = static_cast<long long>(kBlock);
        m_iOutputBlock = static_cast<long long>(kBlock * ratio + 10.0f / ratio);
    }
    m_iInputBlock = std::max(m_iInputBlock, 1LL);
    m_iOutputBlock = std::max(m_iOutputBlock, static_cast<long long>(ratio) + 10);
    const std::size_t count = static_cast<std::size_t>(std::max(channels, 1));
    m_inputs.assign(count, std::vector<float>(static_cast<std::size_t>(m_iInputBlock)));
    m_outputs.assign(count, std::vector<float>(static_cast<std::size_t>(m_iOutputBlock)));
    if (ChannelBundle::Supports(ratio)) {
        for (std::size_t first = 0; first < count; first += ChannelBundle::kLanes)
            m_bundles.emplace_back(
                ratio, static_cast<int>(std::min<std::size_t>(ChannelBundle::kLanes, count - first)));
    } else {
        for (std::size_t c = 0; c < count; ++c)
            m_singles.push_back(std::make_unique<FixedRateConverter120dB>(ratio));
    }
    m_produced.assign(m_bundles.size() + m_singles.size(), 0);
}

void ChannelConverter::runJob(std::size_t job, unsigned long count)
{
    if (job < m_bundles.size()) {
        const std::size_t first = job * ChannelBundle::kLanes;
        const float* inputs[ChannelBundle::kLanes] {};
        float* outputs[ChannelBundle::kLanes] {};
        for (std::size_t c = 0; c < ChannelBundle::kLanes && first + c < m_inputs.size(); ++c) {
            inputs[c] = m_inputs[first + c].data();
            outputs[c] = m_outputs[first + c].data();
        }
        m_produced[job] = static_cast<long long>(m_bundles[job].Process(inputs, count, outputs));
    } else {
        const std::size_t c = job - m_bundles.size();
        m_produced[job]
            = static_cast<long long>(m_singles[c]->Process(m_inputs[c].data(), count, m_outputs[c].data()));
    }
}

long long ChannelConverter::processInterleaved(const float* input, long long count, float* output)
{
    const auto n = static_cast<unsigned long>(std::clamp(count, 0LL, m_iInputBlock));
    return static_cast<long long>(m_bundles[0].ProcessInterleaved(input, n, output));
}

long long ChannelConverter::process(long long count)
{
    const auto n = static_cast<unsigned long>(std::clamp(count, 0LL, m_iInputBlock));
    const std::size_t jobs = m_produced.size();
    std::vector<std::thread> workers;
    std::size_t next = 1;
    const std::size_t threads = static_cast<std::size_t>(audiothreads::limit());
    if (jobs > 1 && threads > 1) {
        try {
            for (; next < std::min(jobs, threads); ++next)
                workers.emplace_back([this, next, n] { runJob(next, n); });
        } catch (const std::system_error&) {
            // No thread to be had: the remaining jobs run here.
        }
    }
    runJob(0, n);
    for (std::size_t job = next; job < jobs; ++job)
        runJob(job, n);
    for (std::thread& worker : workers)
        worker.join();
    return m_produced[0];
}
