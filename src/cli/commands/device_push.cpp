#include "audio/audioformats.h"
#include "audio/normlib.h"
#include "audio/pedalplan.h"
#include "audio/pedalwav.h"
#include "audio/wavheader.h"
#include "cli/clicommand.h"
#include "cli/commands/device_safewrite.h"
#include "cli/commands/device_session.h"
#include "cli/commands/device_transfer.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/loopxml.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {
// The slot folder as it goes to the pedal: the audio in the pedal's format and both
// descriptions, in the command's working folder.
bool prepareSlot(const QString& strInput, int iChannels, const QString& strDeviceName, int iSlot,
    const QString& strFolder, QString& strError)
{
    wavheader::stFrames frames;
    if (wavheader::frames(strInput, frames) && frames.truncated()) {
        strError = QStringLiteral("%1 is truncated: its header announces %2 frames, the file holds %3")
                       .arg(strInput)
                       .arg(frames.iAnnounced)
                       .arg(frames.iFound);
        return false;
    }
    const QString audio = strFolder + QStringLiteral("/PhraseA/phrase.wav");
    if (!QDir().mkpath(strFolder + QStringLiteral("/PhraseA"))) {
        strError = QStringLiteral("cannot create the working folder %1").arg(strFolder);
        return false;
    }
    if (pedalwav::isCanonicalPedalWav(strInput, iChannels)) {
        if (!QFile::copy(strInput, audio)) {
            strError = QStringLiteral("cannot read %1").arg(strInput);
            return false;
        }
    } else {
        CliProgressBar bar(QStringLiteral("Converting"));
        // As a loop: the pedal plays it round and round, and its end must still meet its start.
        NormLibConvertOptions options;
        options.bLoop = true;
        const int result = ConvertAudioFile(strInput.toUtf8().constData(), audio.toUtf8().constData(),
            iChannels, iChannels == 1, pedalwav::kBitsPerSample, pedalwav::kSampleRate,
            [&bar](int iPercent) {
                bar.update(iPercent / 100.0);
                return true;
            },
            options);
        bar.finish();
        if (result != NormLibResult::Success) {
            const QString why
                = result == NormLibResult::NoReader ? AudioReader::whyNotOpened(strInput) : QString();
            strError = result == NormLibResult::NoReader || result == NormLibResult::FormatProblem
                ? QStringLiteral("%1 is not an audio file that can be converted for the pedal").arg(strInput)
                    + (why.isEmpty() ? QString() : QStringLiteral(": ") + why)
                : QStringLiteral("converting %1 for the pedal failed").arg(strInput);
            return false;
        }
    }
    stLoop loop;
    loop.iLoopNumber = iSlot;
    loop.strName = QFileInfo(strInput).completeBaseName().left(30);
    loop.strPatchGuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    loop.strOriginalGuid = loop.strPatchGuid;
    if (!loopxml::writeFile(strFolder, QString::fromLatin1(loopxml::kPatchFileName),
            loopxml::patchDocument(strDeviceName, loop))
        || !loopxml::writeFile(strFolder + QStringLiteral("/PhraseA"),
            QString::fromLatin1(loopxml::kPhraseFileName), loopxml::phraseDocument(loop))) {
        strError = QStringLiteral("cannot write the loop's descriptions into %1").arg(strFolder);
        return false;
    }
    return true;
}

int run(const QStringList& args)
{
    stDeviceArgs parsed;
    QString error;
    int slot = 0;
    E_VERIFY_WRITES verify = E_VERIFY_FULL;
    if (!devicecli::parseArgs(args, devicecli::E_OPT_MEMORY | devicecli::E_OPT_VERIFY, 2, parsed, error)
        || !devicecli::parseSlot(parsed.positional.at(1), slot, error)
        || !devicecli::parseVerify(parsed.strVerify, verify, error))
        return cli::fail(error, 2);
    const QString input = parsed.positional.at(0);
    if (!QFileInfo(input).isFile())
        return cli::fail(QStringLiteral("%1 does not exist").arg(input));
    DeviceSession session;
    if (!session.open(parsed, error))
        return cli::fail(error);
    SafeWrite safe(session, verify);
    if (!safe.writer().checkSlot(slot, error))
        return cli::fail(error, 2);
    qint32 channels = 0;
    if (session.facade().client()->GetProperty({}, JDeviceInterface::kPropChannels, &channels) != 0)
        return cli::fail(QStringLiteral("the pedal does not answer"));
    if (channels < 1 || channels > 2)
        return cli::fail(QStringLiteral("the pedal reports %1 channels, which no pedal has").arg(channels));

    // What the loop becomes on the pedal, and whether it fits, is known from its length alone:
    // nothing is converted for a loop that cannot be written.
    const pedalplan::stAudioPlan plan = pedalplan::plan(input, channels);
    if (plan.eKind == pedalplan::E_KIND::Cannot)
        return cli::fail(QStringLiteral("%1 cannot be written to the pedal: %2").arg(input, plan.strWhat));
    if (!safe.writer().checkRoom(parsed.bInternal, slot, plan.iBytes, error))
        return cli::fail(error);

    const QString folder
        = strTempDirPath + QStringLiteral("/push/Patch%1").arg(slot, 2, 10, QLatin1Char('0'));
    QDir(folder).removeRecursively();
    stSlotSource source;
    if (!prepareSlot(input, channels, session.data().strDeviceName, slot, folder, error)
        || !SafeSlotWriter::sourceFromFolder(folder, source, error))
        return cli::fail(error);
    TransferProgress progress(QStringLiteral("Slot %1").arg(slot));
    const bool ok = safe.writer().writeSlot(parsed.bInternal, slot, source, progress.callback(), error);
    progress.finish();
    QDir(folder).removeRecursively();
    if (!ok)
        return cli::fail(error);
    cli::out(QStringLiteral("Wrote %1 to %2").arg(input, SafeSlotWriter::slotWords(parsed.bInternal, slot)));
    safe.reportSnapshot();
    return 0;
}

const CliCommandRegistrar registrar({
    QStringLiteral("push"),
    QStringLiteral("write an audio file into a slot of the pedal"),
    QStringLiteral(
        "Usage: loopdesk-cli push FILE SLOT [--memory internal|external] [--verify full|size-only]\n"
        "                         [--port PATH]\n\n"
        "Writes FILE (WAV, AIFF, FLAC or Ogg Vorbis) into slot SLOT as a new loop named after\n"
        "the file, converting it to the pedal's format (16-bit 44100 Hz WAV, the pedal's\n"
        "channels) when needed. A loop already in the slot is copied into a snapshot first;\n"
        "the written slot is read back and checked, and gets its old loop back when the write\n"
        "fails twice.\n\n"
        "  --memory M    internal (default) or external (the memory card)\n"
        "  --verify V    full (default: read every file back) or size-only\n"
        "  --port PATH   use this serial device instead of discovering the pedal"),
    run,
});
} // namespace
