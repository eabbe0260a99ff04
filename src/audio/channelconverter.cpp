/*
 * Holds a file's channels as per-channel input and output blocks and converts them in PairBundles
 * of up to two channels. The constructor sizes the blocks from the ratio and decides the threads
 * per pair; callers fill input(), call process() and read output(). process() runs pair 0 on the
 * calling thread and further pairs on worker threads, joined before it returns.
 */
#include "audio/channelconverter.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

namespace {
constexpr double kBlock = 32768.0;
}

ChannelConverter::ChannelConverter(
    const ConverterPlan& plan, int channels, int threads, const pairstages::Kernels& kernels)
    : m_iThreads(std::max(threads, 1))
{
    // Output blocks hold a whole input block's output plus a margin for the filters' phase.
    const double ratio = plan.bValid ? plan.ratio.value() : 1.0;
    // A ratio of 2 gives input blocks of 16384 and output blocks of 32768 + 20; a ratio of 0.5
    // gives 32768 and 16384 + 20.
    if (ratio > 1.0) {
        m_iInputBlock = static_cast<long long>(kBlock / ratio);
        m_iOutputBlock = static_cast<long long>(kBlock + 10.0 * ratio);
    } else {
        m_iInputBlock = static_cast<long long>(kBlock);
        m_iOutputBlock = static_cast<long long>(kBlock * ratio + 10.0 / ratio);
    }
    // A huge ratio can truncate the input block to 0; the floors keep one input sample and room
    // for its output.
    m_iInputBlock = std::max(m_iInputBlock, 1LL);
    m_iOutputBlock = std::max(m_iOutputBlock, static_cast<long long>(std::ceil(ratio)) + 10);
    const std::size_t count = static_cast<std::size_t>(std::max(channels, 1));
    m_inputs.assign(count, std::vector<float>(static_cast<std::size_t>(m_iInputBlock)));
    m_outputs.assign(count, std::vector<float>(static_cast<std::size_t>(m_iOutputBlock)));
    // One pair alone may use two threads; several pairs share the threads among them.
    const std::size_t pairs = (count + 1) / 2;
    // Two channels form one pair with up to two threads; three channels form two pairs of one
    // thread each, the second holding one channel.
    const int pairThreads = pairs == 1 ? std::min(m_iThreads, 2) : 1;
    for (std::size_t first = 0; first < count; first += 2)
        m_pairs.push_back(std::make_unique<PairBundle>(
            plan, static_cast<int>(std::min<std::size_t>(2, count - first)), pairThreads, kernels));
    m_produced.assign(m_pairs.size(), 0);
}

void ChannelConverter::runPair(std::size_t pair, unsigned long count)
{
    const std::size_t first = 2 * pair;
    const float* inputs[2] {m_inputs[first].data(), nullptr};
    float* outputs[2] {m_outputs[first].data(), nullptr};
    // The last pair of an odd channel count keeps null second pointers.
    if (first + 1 < m_inputs.size()) {
        inputs[1] = m_inputs[first + 1].data();
        outputs[1] = m_outputs[first + 1].data();
    }
    // Each pair writes its own slot, so worker threads share no written state.
    m_produced[pair] = static_cast<long long>(m_pairs[pair]->Process(inputs, count, outputs));
}

long long ChannelConverter::processInterleaved(const float* input, long long count, float* output)
{
    const auto n = static_cast<unsigned long>(std::clamp(count, 0LL, m_iInputBlock));
    return static_cast<long long>(m_pairs[0]->ProcessInterleaved(input, n, output));
}

long long ChannelConverter::process(long long count)
{
    const auto n = static_cast<unsigned long>(std::clamp(count, 0LL, m_iInputBlock));
    const std::size_t jobs = m_pairs.size();
    std::vector<std::thread> workers;
    std::size_t next = 1;
    if (jobs > 1 && m_iThreads > 1) {
        try {
            // Pairs 1 up to the thread count get workers; if creating one throws, `next` stays at
            // that pair and it runs below with the rest.
            for (; next < std::min<std::size_t>(jobs, static_cast<std::size_t>(m_iThreads)); ++next)
                workers.emplace_back([this, next, n] { runPair(next, n); });
        } catch (const std::system_error&) {
            // No thread to be had: the remaining pairs run here.
        }
    }
    runPair(0, n);
    for (std::size_t job = next; job < jobs; ++job)
        runPair(job, n);
    // Join before reading m_produced, which the workers write.
    for (std::thread& worker : workers)
        worker.join();
    // Pair 0's count is taken as each output's count.
    return m_produced[0];
}
