// Arbitrary bytes as the update catalogue: it comes from a web server, which may send anything.

#include "update/updatetargets.h"
#include "update/versions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(size));
    const updatetargets::stParsed parsed = updatetargets::parse(bytes);
    if (parsed.eResult != updatetargets::E_PARSE::E_OK && !parsed.products.isEmpty())
        __builtin_trap(); // a failed reading never hands out products
    for (const ProductInfo& product : parsed.products) {
        // Whatever the versions say, the newest is newer than or equal to every other one.
        const std::optional<RevisionInfo> newer = versions::getLatestNewerRevision(product, 0x0120);
        for (const RevisionInfo& revision : product.lstRevisions) {
            if (newer && versions::compareVersions(newer->strVersion, revision.strVersion) < 0)
                __builtin_trap();
        }
    }
    return 0;
}
