/*
 * Builds test content for the simulated pedal on the host. pedalWav returns a complete WAV byte
 * array holding a sine tone, written with the little-endian helper le. seedSlots creates numbered
 * slot folders, each with a patch XML, a phrase XML and a WAV. writeXml writes both XML files, and
 * each slot's patch and phrase share one fresh identifier.
 */
#include "simseed.h"

#include "core/rhythm.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>
#include <numbers>

namespace sim {

namespace {
// Stop modes are picked by slot number modulo 3, so slot 1 gets "StopAtEndOfLoop" and slot 3 gets
// "StopInstantly".
const char* const kStops[] = {"StopInstantly", "StopAtEndOfLoop", "FadeOut"};

// Appends the low iBytes bytes of v, least significant first; v=0x1234 with iBytes=2 appends 0x34
// then 0x12, and any higher bytes are dropped.
void le(QByteArray& out, quint32 v, int iBytes)
{
    for (int i = 0; i < iBytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Fails when the file cannot be opened or the writer reports an error; body must write the root
// element, which lands between the document start and end.
bool writeXml(const QString& strPath, const std::function<void(QXmlStreamWriter&)>& body)
{
    QFile f(strPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    body(w);
    w.writeEndDocument();
    return !w.hasError();
}
} // namespace

QByteArray pedalWav(int iChannels, qint64 iFrames, int iSeed)
{
    // Data size is frames × channels × 2 bytes, so 44100 stereo frames give 176400 bytes; it is
    // kept as 32 bits, as the header fields require.
    const quint32 iData = quint32(iFrames * iChannels * 2);
    QByteArray out;
    out.reserve(int(44 + iData));
    out.append("RIFF");
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    le(out, 36 + iData, 4);
    out.append("WAVEfmt ");
    le(out, 16, 4);
    le(out, 1, 2); // PCM
    le(out, quint32(iChannels), 2);
    le(out, 44100, 4);
    // Byte rate is the sample rate times the 4-byte block of a stereo frame, e.g. 176400 for two
    // channels.
    le(out, quint32(44100 * iChannels * 2), 4);
    le(out, quint32(iChannels * 2), 2);
    le(out, 16, 2);
    out.append("data");
    le(out, iData, 4);
    // The tone steps from 110 Hz to 880 Hz by the seed modulo 8; seed 3 gives 440 Hz.
    const double fFreq = 110.0 * (1 + iSeed % 8);
    for (qint64 i = 0; i < iFrames; ++i) {
        // Amplitude 8000 stays well inside 16-bit range, and the quint16 cast keeps the
        // two's-complement bits of negative samples. Every channel gets the same sample.
        const auto s
            = qint16(std::lround(8000.0 * std::sin(2 * std::numbers::pi * fFreq * double(i) / 44100.0)));
        for (int c = 0; c < iChannels; ++c)
            le(out, quint16(s), 2);
    }
    return out;
}

int seedSlots(
    const QString& strMemoryFolder, int iCount, const QString& strDeviceName, int iChannels, double fSeconds)
{
    int iWritten = 0;
    for (int n = 1; n <= iCount; ++n) {
        // The number is zero-padded to at least two digits: slot 7 becomes "Patch07", slot 100
        // "Patch100".
        const QString slot = strMemoryFolder + QStringLiteral("/Patch%1").arg(n, 2, 10, QLatin1Char('0'));
        // Clears any earlier contents, so reseeding never leaves stale files behind.
        QDir(slot).removeRecursively();
        // A slot whose folders cannot be made is skipped and not counted.
        if (!QDir().mkpath(slot + QStringLiteral("/PhraseA")))
            continue;
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const bool bPatch = writeXml(slot + QStringLiteral("/patch.xml"), [&](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("TarvoPatch"));
            // The device attribute is the device name with its spaces removed.
            w.writeAttribute(QStringLiteral("device"), QString(strDeviceName).remove(QLatin1Char(' ')));
            w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
            w.writeAttribute(
                QStringLiteral("xmlns"), QStringLiteral("http://schemas.velmora.example/Tarvo/Patch"));
            w.writeTextElement(QStringLiteral("PatchName"), QStringLiteral("Sim Loop %1").arg(n));
            w.writeTextElement(
                QStringLiteral("RhythmType"), gDeviceRhythmList.at(n % gDeviceRhythmList.size()));
            w.writeTextElement(QStringLiteral("StopMode"), QString::fromLatin1(kStops[n % 3]));
            w.writeTextElement(QStringLiteral("SettingsVersion"), QStringLiteral("1"));
            w.writeTextElement(QStringLiteral("ID"), id);
            w.writeStartElement(QStringLiteral("Metadata"));
            w.writeTextElement(
                QStringLiteral("Description"), QStringLiteral("Seeded by the simulated pedal"));
            w.writeTextElement(QStringLiteral("Artist"), QStringLiteral("Simulator"));
            w.writeTextElement(QStringLiteral("Genre"), QStringLiteral("Test"));
            w.writeTextElement(QStringLiteral("Rating"), QStringLiteral("0.600000024"));
            w.writeTextElement(QStringLiteral("Tags"), QStringLiteral("sim"));
            w.writeEndElement();
            w.writeEndElement();
        });
        const bool bPhrase = writeXml(slot + QStringLiteral("/PhraseA/phrase.xml"), [&](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("TarvoPhrase"));
            w.writeAttribute(
                QStringLiteral("xmlns"), QStringLiteral("http://schemas.velmora.example/Tarvo/Phrase"));
            w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
            // Each slot gets its own tempo: slot 1 is 91 beats per minute.
            w.writeTextElement(QStringLiteral("BeatsPerMinute"), QString::number(90 + n));
            w.writeTextElement(QStringLiteral("BeatsPerMeasure"), QStringLiteral("4"));
            w.writeTextElement(QStringLiteral("IsLoop"), QStringLiteral("1"));
            w.writeTextElement(QStringLiteral("IsReversed"), QStringLiteral("0"));
            w.writeTextElement(QStringLiteral("SettingsVersion"), QStringLiteral("1"));
            w.writeTextElement(QStringLiteral("AudioVersion"), QStringLiteral("1"));
            w.writeTextElement(QStringLiteral("ID"), id);
            w.writeEndElement();
        });
        QFile wav(slot + QStringLiteral("/PhraseA/phrase.wav"));
        // The frame count is the seconds times 44100, truncated; passing n as the seed gives each
        // slot its own pitch.
        const QByteArray audio = pedalWav(iChannels, qint64(fSeconds * 44100), n);
        const bool bWav
            = wav.open(QIODevice::WriteOnly | QIODevice::Truncate) && wav.write(audio) == audio.size();
        // Only slots whose three files were all written are counted; partial files stay on disk.
        if (bPatch && bPhrase && bWav)
            ++iWritten;
    }
    return iWritten;
}

} // namespace sim
