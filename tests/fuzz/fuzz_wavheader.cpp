// Arbitrary bytes as the start of a WAV file: the header read that decides whether an input is
// whole before it is converted or sent to the pedal.

#include "audio/wavheader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    wavheader::stLayout layout;
    if (!wavheader::parse(reinterpret_cast<const char*>(pData), static_cast<qint64>(size), layout))
        return 0;
    // An accepted layout can be divided by and points inside what was read.
    if (layout.iBlockAlign <= 0 || layout.iChannels <= 0 || layout.iDataOffset > static_cast<qint64>(size)
        || layout.iDataBytes < 0)
        std::abort();
    return 0;
}
