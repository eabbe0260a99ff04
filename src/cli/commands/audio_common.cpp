/*
 * Shared helpers for the audio commands: checking the positional file count after parsing, reading
 * bounded numeric options, silencing the audio library, bridging its progress callback to a
 * terminal bar with Ctrl+C as cancel, and turning its result codes into printed messages and exit
 * statuses. A command typically parses, reads its options, calls quietLibraryOutput, holds an
 * InterruptGuard during the operation, and passes a progress(bar) callback to the library. Failed
 * operations exit with 10 plus the library's result code, so every command reports the same causes
 * with the same statuses.
 */
#include "audio_common.h"

#include "audio/audioformats.h"
#include "audio/wavheader.h"

#include "cli/clicommand.h"
#include "cli/stopsignals.h"

#include <QLoggingCategory>

#include <atomic>
#include <limits>

namespace audiocli {

bool parse(CliParser& parser, const QStringList& args, int iPositional)
{
    if (!parser.parse(args))
        return false;
    // With kAnyPositional (-2), neither branch below matches, so any count passes and the caller
    // checks it; with 2, three files give "expected an input and an output file".
    const qsizetype files = parser.positional().size();
    QString error;
    if (iPositional == -1 && files == 0)
        error = QStringLiteral("expected one or more files");
    else if (iPositional >= 0 && files != iPositional)
        error = iPositional == 1 ? QStringLiteral("expected one file")
                                 : QStringLiteral("expected an input and an output file");
    if (error.isEmpty())
        return true;
    parser.fail(error + parser.seeHelp());
    return false;
}

bool intOption(
    const CliParser& parser, const QString& strName, int min, int max, int& value, QString& strError)
{
    // An absent option leaves `value` untouched, so the caller's default stands.
    if (!parser.isSet(strName))
        return true;
    bool ok = false;
    const int v = parser.value(strName).toInt(&ok);
    // Range check on the parsed number, e.g. `--rate 800000` with max 768000 is refused, as is
    // "12.5", which toInt does not accept.
    if (!ok || v < min || v > max) {
        strError = QStringLiteral("--%1 must be a whole number from %2 to %3").arg(strName).arg(min).arg(max);
        return false;
    }
    value = v;
    return true;
}

bool doubleOption(
    const CliParser& parser, const QString& strName, double min, double max, double& value, QString& strError)
{
    if (!parser.isSet(strName))
        return true;
    bool ok = false;
    const double v = parser.value(strName).toDouble(&ok);
    // Written as a negated conjunction so that a NaN, for which every comparison is false, is also
    // refused.
    if (!ok || !(v >= min && v <= max)) {
        strError = QStringLiteral("--%1 must be a number from %2 to %3").arg(strName).arg(min).arg(max);
        return false;
    }
    value = v;
    return true;
}

void quietLibraryOutput()
{
    NormLibSetDiagnostics(false);
    // Debug and warning output of the default logging category is turned off for the rest of the
    // process, not just for one call.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.warning=false"));
}

NormLibProgress progress(CliProgressBar& bar)
{
    // `bar` is captured by reference, so it must outlive every use of the returned callback; the
    // library's 0 to 100 percent becomes the bar's 0.0 to 1.0 fraction.
    return [&bar](int iPercent) {
        bar.update(iPercent / 100.0);
        // Any caught stop signal turns the answer to false from then on, which is how cancellation
        // reaches the library.
        return stopsignals::caught() == 0;
    };
}

InterruptGuard::InterruptGuard()
    : m_guard(stopsignals::E_AFTER::Reraise)
{
}

int refuseTruncated(const QString& strInput, const QString& strShown)
{
    wavheader::stFrames frames;
    // An input wavheader cannot read as frames is not judged here; the operation itself reports
    // whatever is wrong with it.
    if (!wavheader::frames(strInput, frames) || !frames.truncated())
        return 0;
    return cli::fail(QStringLiteral("'%1' is truncated: its header announces %2 frames, the file holds %3")
                         .arg(strShown.isEmpty() ? strInput : strShown)
                         .arg(frames.iAnnounced)
                         .arg(frames.iFound),
        10 + NormLibResult::NoReader);
}

int failure(int result, const QString& strInput, const QString& strOutput, const QString& strInputShown,
    const QString& strOutputShown)
{
    // The shown names are used only when given, e.g. "standard input" for a working copy.
    const QString in = strInputShown.isEmpty() ? strInput : strInputShown;
    const QString out = strOutputShown.isEmpty() ? strOutput : strOutputShown;
    QString message;
    switch (result) {
    case NormLibResult::InputMissing:
        message = QStringLiteral("'%1' does not exist").arg(in);
        break;
    case NormLibResult::NoReader: {
        // The reader's own words where it has them: a NaN sample is named where it is.
        const QString why = AudioReader::whyNotOpened(strInput);
        message = QStringLiteral("'%1' cannot be read as audio").arg(in)
            + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        break;
    }
    case NormLibResult::OutputNotWritable:
        message = QStringLiteral("'%1' cannot be written").arg(out);
        break;
    case NormLibResult::FormatProblem:
        message = QStringLiteral("unsupported format: '%1' to '%2' (files are AIFF, WAV, FLAC or Ogg Vorbis, "
                                 "named by their extension; FLAC holds at most 24 bits)")
                      .arg(in, out);
        break;
    case NormLibResult::Cancelled:
        message = QStringLiteral("stopped; '%1' was not written").arg(out);
        break;
    default:
        // Codes without a message of their own are still reported by number, and the status is
        // still 10 plus that code.
        message = QStringLiteral("failed with code %1").arg(result);
        break;
    }
    return cli::fail(message, 10 + result);
}

} // namespace audiocli
