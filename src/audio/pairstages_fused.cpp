// The pair stages with fused multiply-adds; this file alone is compiled for AVX2 and FMA, and its
// functions have internal linkage, so no other code can end up running its instructions.
#define PAIRKERNELS_NS fused
#define PAIRKERNELS_FUSED 1
#include "audio/pairkernels.h"
