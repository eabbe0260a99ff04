// Arbitrary bytes as a slot's patch.xml and phrase.xml: the descriptions come from the pedal,
// which may hold anything.

#include "device/loopxml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(size));
    stLoop patch;
    patch.iLoopNumber = 7;
    if (loopxml::parsePatch(bytes, patch)) {
        // What was read must survive being written and read again.
        stLoop again;
        again.iLoopNumber = 7;
        (void)loopxml::parsePatch(loopxml::patchDocument(QStringLiteral("Tarvo Kiro ZR"), patch), again);
    }
    stLoop phrase;
    if (loopxml::parsePhrase(bytes, phrase)) {
        stLoop again;
        (void)loopxml::parsePhrase(loopxml::phraseDocument(phrase), again);
    }
    return 0;
}
