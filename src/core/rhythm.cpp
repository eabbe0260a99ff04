/*
 * Translates rhythm-guide names between the pedal's words and the user-facing names by their
 * position in the two parallel lists. It matches words ignoring case in one direction and reads
 * the leading index number in the other.
 */
#include "core/rhythm.h"

const QStringList gDeviceRhythmList = {
    QStringLiteral("Silence"),
    QStringLiteral("WoodBlocks"),
    QStringLiteral("Sticks"),
    QStringLiteral("Click"),
    QStringLiteral("AlternativeKickAndHighHat"),
    QStringLiteral("StudioKickAndHighHat"),
    QStringLiteral("TechnoKickAndHighHat"),
    QStringLiteral("Cowbell"),
    QStringLiteral("Conga"),
    QStringLiteral("Tambourine"),
};

const QStringList gAppRhythmList = {
    QStringLiteral("OFF-Silent"),
    QStringLiteral("1-Wood Blocks"),
    QStringLiteral("2-Sticks"),
    QStringLiteral("3-Click"),
    QStringLiteral("4-Alt. Kick & High Hat"),
    QStringLiteral("5-Studio Kick & Hat"),
    QStringLiteral("6-Techno Kick & Snare"),
    QStringLiteral("7-Cowbell"),
    QStringLiteral("8-Conga"),
    QStringLiteral("9-Tambourine"),
};

namespace rhythm {

QString typeForUI(const QString& strDeviceWord)
{
    // The index of the matching pedal word picks the name at the same index: "click" gives
    // "3-Click".
    for (qsizetype i = 0; i < gDeviceRhythmList.size(); ++i) {
        if (strDeviceWord.compare(gDeviceRhythmList.at(i), Qt::CaseInsensitive) == 0)
            return gAppRhythmList.at(i);
    }
    // Empty or unknown words give the first entry.
    return gAppRhythmList.at(0);
}

QString typeForDevice(const QString& strAppName)
{
    // "OFF-Silence" is accepted as silence as well as the listed "OFF-Silent".
    if (strAppName.isEmpty() || strAppName == QLatin1StringView("OFF-Silent")
        || strAppName == QLatin1StringView("OFF-Silence"))
        return gDeviceRhythmList.at(0);

    qsizetype digits = 0;
    // Only ASCII digits are counted, so a digit from another script ends the run.
    while (digits < strAppName.size() && strAppName.at(digits).isDigit()
        && strAppName.at(digits).unicode() < 128)
        ++digits;
    // A name without a leading number counts as 0; a long digit run is simply out of range.
    bool ok = true;
    // Example: "6-Techno Kick & Snare" has one digit, index 6, giving "TechnoKickAndHighHat".
    // "12-Foo" gives 12, which is past the ten entries.
    const qlonglong index = digits == 0 ? 0 : strAppName.left(digits).toLongLong(&ok);
    if (ok && index >= 0 && index < gDeviceRhythmList.size())
        return gDeviceRhythmList.at(static_cast<qsizetype>(index));
    // A name whose index is out of range, or too long to convert, is passed on unchanged.
    return strAppName;
}

} // namespace rhythm
