// The pair stages with separate multiplications and additions, for any x86-64.
#define PAIRKERNELS_NS plain
#define PAIRKERNELS_FUSED 0
#include "audio/pairkernels.h"
