#pragma once

#include "update/updatetargets.h"

#include <QString>

#include <optional>

namespace versions {
// 1 when a is newer, -1 when b is newer, 0 when they are equal. Texts are major.minor.build in
// decimal; a text of one number alone is hexadecimal (0120 is 0x120), the way the pedal writes
// its firmware version. A text without "." is older than one with it at the same major, and one
// without a build older than one with it at the same minor.
int compareVersions(const QString& a, const QString& b);

// The product's newest revision when it is newer than the pedal's firmware version (the
// who-am-I word, 0x0120 for 1.2.0); none otherwise or when the product has no revisions.
std::optional<RevisionInfo> getLatestNewerRevision(const ProductInfo& product, quint16 iFirmwareVersion);
} // namespace versions
