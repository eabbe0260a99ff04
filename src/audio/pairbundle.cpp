/*
 * Runs a ConverterPlan over one or two channels, carried together as v2 pairs, in two halves done
 * by the functions in m_kernels. The front applies the optional prefilter and the halvings, plus
 * the first doubling when the plan starts with Up8; the back applies the remaining doublings and
 * an optional fractional step. Process cuts the input into batches of kBatch frames, and each
 * batch into pieces of kFrontPiece frames. With two threads and a back that does work, a helper
 * thread runs the front over a whole batch into m_stream. The caller runs the back on each piece
 * as soon as m_uPiecesReady and m_pieceEnd mark it done; otherwise both halves run on the caller,
 * piece after piece.
 */
#include "audio/pairbundle.h"

#include "audio/fixedrateconverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace {
using pairstages::kFrontPiece;
// With the pipeline the front runs ahead over a whole batch.
constexpr unsigned long kBatch = 16 * kFrontPiece;
} // namespace

// Channels and threads are clamped to 1 or 2: a pair carries at most two channels, and the
// pipeline has only the caller and one helper.
PairBundle::PairBundle(
    const ConverterPlan& plan, int channels, int threads, const pairstages::Kernels& kernels)
    : m_kernels(kernels)
    , m_iChannels(std::clamp(channels, 1, 2))
    , m_iThreads(std::clamp(threads, 1, 2))
{
    using Stage = ConverterPlan::Stage;
    // Each halving gets its own filter, tuned from the plan's stop and pass radians only when the
    // plan asks for a prefilter on that halving.
    for (const ConverterPlan::Halving& h : plan.lstHalvings) {
        pairstages::Halving halving;
        halving.bPrefilter = h.bPrefilter;
        if (h.bPrefilter)
            pairstages::tune(halving.prefilter, antialias::tuned(h.fStopRadians, h.fPassRadians));
        m_halvings.push_back(halving);
    }
    if (plan.bPrefilter)
        pairstages::tune(
            m_prefilter, antialias::tuned(plan.fPrefilterStopRadians, plan.fPrefilterPassRadians));
    // These buffers are handed to m_front and m_back as raw pointers below, so they must not be
    // resized after construction.
    m_input.resize(kFrontPiece);
    m_wide.resize(kFrontPiece);
    m_ping.resize(kFrontPiece / 2 + 1);
    m_pong.resize(kFrontPiece / 2 + 1);
    m_filtered.resize(kFrontPiece);
    m_staged.resize(8 * pairstages::kBackSlice);
    m_staged2.resize(2 * pairstages::kBackSlice);

    // The front takes the first doubling of an 8x interpolation, so that the two halves of the
    // pipeline carry about the same work; which stage runs where depends on the plan alone.
    m_front.pHalvings = m_halvings.data();
    m_front.iHalvings = m_halvings.size();
    m_front.bPrefilter = plan.bPrefilter;
    m_front.pPrefilter = &m_prefilter;
    m_front.bDoubles = plan.eFirstStage == Stage::Up8;
    m_front.pWide = m_wide.data();
    m_front.pPing = m_ping.data();
    m_front.pPong = m_pong.data();
    m_front.pFiltered = m_filtered.data();
    // Up2 and Up4 leave one and two doublings to the back with bKc3 set; Up8 also leaves two, with
    // the front doing the other one; None leaves the back no doublings.
    switch (plan.eFirstStage) {
    case Stage::None:
        break;
    case Stage::Up2:
        m_back.iDoublings = 1;
        m_back.bKc3 = true;
        break;
    case Stage::Up4:
        m_back.iDoublings = 2;
        m_back.bKc3 = true;
        break;
    case Stage::Up8:
        m_back.iDoublings = 2;
        break;
    }
    m_back.bFractional = plan.hasFractional();
    // Example: uStepNum 7 and uStepDen 3 split into step 2 and stepFrac 1, and uStart 5 into whole
    // 1 and frac 2; the reciprocal of the denominator is computed once here.
    if (m_back.bFractional) {
        m_back.position.den = plan.uStepDen;
        m_back.position.inverse = 1.0 / static_cast<double>(plan.uStepDen);
        m_back.position.step = plan.uStepNum / plan.uStepDen;
        m_back.position.stepFrac = plan.uStepNum % plan.uStepDen;
        m_back.position.whole = plan.uStart / plan.uStepDen;
        m_back.position.frac = plan.uStart % plan.uStepDen;
    }
    m_back.pStaged = m_staged.data();
    m_back.pStaged2 = m_staged2.data();
    // When this is false, the back would leave frames unchanged: BackPiece passes the staged pairs
    // straight out, and ProcessBatch never starts the pipeline.
    m_bBackWorks = m_back.iDoublings > 0 || m_back.bFractional;

    // The front's output per input sample and the back's per front sample bound the buffers.
    const unsigned long frontMax = (m_front.bDoubles ? 2 : 1) * kFrontPiece;
    // Example: a first-stage factor of 8 with a doubling front gives frontMax 2 * kFrontPiece and
    // backFactor 4. A fractional step then scales the bound by uStepDen / uStepNum, rounded up,
    // plus 4 pairs of margin.
    const auto backFactor = static_cast<unsigned long>(plan.firstStageFactor() / (m_front.bDoubles ? 2 : 1));
    unsigned long outMax = frontMax * backFactor;
    if (m_back.bFractional)
        outMax = static_cast<unsigned long>(std::ceil(static_cast<double>(outMax)
                     * static_cast<double>(plan.uStepDen) / static_cast<double>(plan.uStepNum)))
            + 4;
    m_out.resize(outMax);
    // m_stream holds a whole batch of front output when the helper can run ahead, and a single
    // piece otherwise.
    m_stream.resize((m_iThreads > 1 && m_bBackWorks ? kBatch / kFrontPiece : 1) * frontMax);
    m_pieceEnd.resize(kBatch / kFrontPiece);
}

PairBundle::~PairBundle()
{
    // With no helper started there is nothing to stop. m_bQuit is set under the mutex so the
    // helper cannot miss it between testing its wait condition and sleeping.
    if (!m_helper.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = true;
    }
    m_wake.notify_all();
    m_helper.join();
}

unsigned long PairBundle::ProcessInterleaved(const float* input, unsigned long count, float* output)
{
    // Interleaved frames only apply to stereo; a one-channel bundle produces nothing here.
    if (m_iChannels != 2)
        return 0;
    // Set for this call alone and read by Process, PackPiece, FrontPiece and BackPiece.
    m_bInterleaved = true;
    const float* inputs[2] = {input, nullptr};
    float* outputs[2] = {output, nullptr};
    const unsigned long produced = Process(inputs, count, outputs);
    m_bInterleaved = false;
    return produced;
}

unsigned long PairBundle::Process(const float* const* inputs, unsigned long count, float* const* outputs)
{
    const bool separate = m_iChannels == 2 && !m_bInterleaved;
    // Interleaved buffers advance two floats per frame; separate channel buffers advance one float
    // per frame each.
    const unsigned long stride = m_bInterleaved ? 2 : 1;
    unsigned long total = 0;
    for (unsigned long done = 0; done < count;) {
        const unsigned long n = std::min(count - done, kBatch);
        const float* in[2] = {inputs[0] + stride * done, separate ? inputs[1] + done : nullptr};
        // Outputs are offset by the frames produced so far, not by the frames consumed, because
        // the rate change makes the two differ.
        float* out[2] = {outputs[0] + stride * total, separate ? outputs[1] + total : nullptr};
        total += ProcessBatch(in, n, out);
        done += n;
    }
    return total;
}

void PairBundle::PackPiece(const float* const* inputs, unsigned long start, unsigned long count)
{
    const float* in0 = inputs[0] + start;
    if (m_bInterleaved) {
        // The frames are already the pairs the stages work on.
        std::memcpy(m_input.data(), inputs[0] + 2 * start, count * sizeof(v2));
    } else if (m_iChannels == 2) {
        const float* in1 = inputs[1] + start;
        for (unsigned long i = 0; i < count; ++i)
            m_input[i] = v2 {in0[i], in1[i]};
    } else {
        // A single channel rides in lane 0 with lane 1 at zero; BackPiece reads back only lane 0.
        for (unsigned long i = 0; i < count; ++i)
            m_input[i] = v2 {in0[i], 0.0f};
    }
}

unsigned long PairBundle::FrontPiece(
    const float* const* inputs, unsigned long start, unsigned long count, v2* out)
{
    const float* frames = m_bInterleaved ? inputs[0] + 2 * start : nullptr;
    // Frames are read in place as v2 only at an address that is a multiple of alignof(v2);
    // otherwise they are first copied into m_input.
    if (frames && reinterpret_cast<std::uintptr_t>(frames) % alignof(v2) == 0)
        return m_kernels.front(m_front, reinterpret_cast<const v2*>(frames), count, out);
    PackPiece(inputs, start, count);
    return m_kernels.front(m_front, m_input.data(), count, out);
}

unsigned long PairBundle::BackPiece(
    const v2* staged, unsigned long count, float* const* outputs, unsigned long offset)
{
    // Interleaved frames are the pairs the stages write: straight into the caller's buffer when it
    // is aligned for them (GCC's float vectors may alias floats).
    float* frames = m_bInterleaved ? outputs[0] + 2 * offset : nullptr;
    if (frames && m_bBackWorks && reinterpret_cast<std::uintptr_t>(frames) % alignof(v2) == 0)
        return m_kernels.back(m_back, staged, count, reinterpret_cast<v2*>(frames));
    // A back that does no work leaves the front's staged pairs as the result.
    const v2* result = staged;
    unsigned long produced = count;
    if (m_bBackWorks) {
        produced = m_kernels.back(m_back, staged, count, m_out.data());
        result = m_out.data();
    }
    // Misaligned interleaved output gets the pairs copied out whole, without splitting the lanes.
    if (frames) {
        std::memcpy(frames, result, produced * sizeof(v2));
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

unsigned long PairBundle::ProcessBatch(const float* const* inputs, unsigned long count, float* const* outputs)
{
    // Rounded up: a batch of two and a half pieces makes three, the last one half full.
    const unsigned long pieces = (count + kFrontPiece - 1) / kFrontPiece;
    unsigned long total = 0;
    // Serial path: each piece's front output lands at the start of m_stream and the back consumes
    // it before the next piece overwrites it.
    if (m_iThreads < 2 || !m_bBackWorks || pieces < 2 || !StartHelper()) {
        for (unsigned long p = 0; p < pieces; ++p) {
            const unsigned long start = p * kFrontPiece;
            const unsigned long made
                = FrontPiece(inputs, start, std::min(kFrontPiece, count - start), m_stream.data());
            total += BackPiece(m_stream.data(), made, outputs, total);
        }
        return total;
    }
    // Reset before the job is published, so the caller never sees a count left from the previous
    // batch.
    m_uPiecesReady.store(0, std::memory_order_relaxed);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pJobInputs = inputs;
        m_uJobCount = count;
        m_bJob = true;
    }
    m_wake.notify_all();
    unsigned long from = 0;
    for (unsigned int p = 0; p < pieces; ++p) {
        // Waits until the count exceeds p. The acquire load pairs with the helper's release store,
        // so m_pieceEnd[p] and the pairs in m_stream up to it are visible here.
        for (unsigned int ready = m_uPiecesReady.load(std::memory_order_acquire); ready <= p;
             ready = m_uPiecesReady.load(std::memory_order_acquire))
            m_uPiecesReady.wait(ready, std::memory_order_acquire);
        // m_pieceEnd holds running ends in m_stream, so piece p spans from the previous end to
        // this one.
        const unsigned long to = m_pieceEnd[p];
        total += BackPiece(m_stream.data() + from, to - from, outputs, total);
        from = to;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waiting for the helper to clear m_bJob keeps the next batch from overwriting m_stream,
    // m_pieceEnd or the job fields while the helper still uses them.
    m_wake.wait(lock, [this] { return !m_bJob; });
    return total;
}

bool PairBundle::StartHelper()
{
    if (m_helper.joinable())
        return true;
    // A failed start is remembered, so later batches take the serial path without trying again.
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
        // The lock is held only to read the job and to clear m_bJob; the front work itself runs
        // unlocked.
        m_wake.wait(lock, [this] { return m_bJob || m_bQuit; });
        if (m_bQuit)
            return;
        const float* const* inputs = m_pJobInputs;
        const unsigned long count = m_uJobCount;
        lock.unlock();
        unsigned long written = 0;
        unsigned int piece = 0;
        // Pieces are written back to back in m_stream, each starting where the previous one ended.
        for (unsigned long start = 0; start < count; start += kFrontPiece, ++piece) {
            written
                += FrontPiece(inputs, start, std::min(kFrontPiece, count - start), m_stream.data() + written);
            m_pieceEnd[piece] = written;
            // The release store follows the writes to m_pieceEnd and m_stream; notify_one wakes
            // the caller waiting on this counter.
            m_uPiecesReady.store(piece + 1, std::memory_order_release);
            m_uPiecesReady.notify_one();
        }
        lock.lock();
        // Clearing m_bJob under the lock and notifying lets ProcessBatch's final wait return; the
        // loop then sleeps until the next job or m_bQuit.
        m_bJob = false;
        m_wake.notify_all();
    }
}
