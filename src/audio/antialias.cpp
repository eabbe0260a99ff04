#include "audio/antialias.h"

#include <cmath>

namespace antialias {

std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections> retuned(
    const cDSPBlocks::sAntiAliasPrototype& prototype, float stopRadians)
{
    std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections> coefs = prototype.coefs;
    for (std::size_t i = 0; i < prototype.iSections; ++i)
        cDSPBlocks::ResampleIIRCornerFreq(&coefs[i], prototype.fStopBandRadians, stopRadians);
    return coefs;
}

sAntiAliasFilter tuned(float stopRadians, float passRadians)
{
    // The retuning scales frequencies in the bilinear transform's warped domain, so a prototype fits
    // when its own stop edge over its pass edge (pi/2) there is at most what is asked for.
    const double wanted
        = std::tan(static_cast<double>(stopRadians) / 2.0) / std::tan(static_cast<double>(passRadians) / 2.0);
    const cDSPBlocks::sAntiAliasPrototype* chosen = &cDSPBlocks::_antiAliasPrototypes.back();
    for (const cDSPBlocks::sAntiAliasPrototype& p : cDSPBlocks::_antiAliasPrototypes) {
        if (std::tan(static_cast<double>(p.fStopBandRadians) / 2.0) <= wanted) {
            chosen = &p;
            break;
        }
    }
    const std::array<sBiquadCoefs, cDSPBlocks::kAntiAliasSections> coefs = retuned(*chosen, stopRadians);
    sAntiAliasFilter filter;
    filter.iSections = chosen->iSections;
    for (std::size_t i = 0; i < filter.iSections; ++i) {
        const sBiquadCoefs& s = coefs[i];
        filter.c[i] = static_cast<double>(s.b1) / static_cast<double>(s.b0);
        filter.a1[i] = s.a1;
        filter.a2[i] = s.a2;
        filter.dGain *= s.b0;
    }
    return filter;
}

} // namespace antialias
