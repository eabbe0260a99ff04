#include "audio/channelconverter.h"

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
    m_lanes.resize(static_cast<std::size_t>(std::max(channels, 1)));
    for (Lane& lane : m_lanes) {
        lane.converter = std::make_unique<FixedRateConverter120dB>(ratio);
        lane.input.resize(static_cast<std::size_t>(m_iInputBlock));
        lane.output.resize(static_cast<std::size_t>(m_iOutputBlock));
    }
    m_bParallel = m_lanes.size() > 1 && std::thread::hardware_concurrency() > 1;
}

void ChannelConverter::Lane::run(long long count)
{
    produced = static_cast<long long>(
        converter->Process(input.data(), static_cast<unsigned long>(count), output.data()));
}

long long ChannelConverter::process(long long count)
{
    count = std::clamp(count, 0LL, m_iInputBlock);
    std::vector<std::thread> workers;
    std::size_t first = 1;
    if (m_bParallel) {
        try {
            for (; first < m_lanes.size(); ++first)
                workers.emplace_back([this, first, count] { m_lanes[first].run(count); });
        } catch (const std::system_error&) {
            // No thread to be had: the remaining channels run here.
        }
    }
    m_lanes[0].run(count);
    for (std::size_t c = first; c < m_lanes.size(); ++c)
        m_lanes[c].run(count);
    for (std::thread& worker : workers)
        worker.join();
    return m_lanes[0].produced;
}
