/*
 * Fills the skewed double-precision anti-alias layout from one-channel coefficients, clears its
 * state, and picks which of the two kernel builds a converter uses; the fused build is chosen only
 * where the processor reports both AVX2 and FMA.
 */
#include "audio/pairstages.h"

namespace pairstages {

namespace plain {
const Kernels& kernels();
}
#if defined(__x86_64__)
namespace fused {
const Kernels& kernels();
}
#endif

void tune(Prefilter& filter, const sAntiAliasFilter& f)
{
    filter = Prefilter {};
    filter.iSections = static_cast<int>(f.iSections);
    for (std::size_t k = 0; k < f.iSections; ++k) {
        // Section k goes to vector k / 2, in lanes 0-1 for even k and 2-3 for odd k, so section 3
        // lands in lanes 2-3 of vector 1; both channels share each coefficient.
        const std::size_t j = k / 2;
        const std::size_t lane = 2 * (k % 2);
        for (std::size_t l = lane; l < lane + 2; ++l) {
            filter.c[j][l] = f.c[k];
            filter.a1[j][l] = f.a1[k];
            filter.a2[j][l] = f.a2[k];
        }
    }
    filter.gain = v2d {f.dGain, f.dGain};
}

void reset(Prefilter& filter)
{
    // Only the state is cleared; the coefficients and gain from tune stay.
    for (int j = 0; j < Prefilter::kVectors; ++j)
        filter.w1[j] = filter.w2[j] = filter.y[j] = v4d {};
}

const Kernels& plainKernels()
{
    return plain::kernels();
}

const Kernels& fusedKernels()
{
#if defined(__x86_64__)
    return fused::kernels();
#else
    return plain::kernels();
#endif
}

const Kernels& bestKernels()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return fused::kernels();
#endif
    return plain::kernels();
}

} // namespace pairstages
