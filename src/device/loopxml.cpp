/*
 * Turns an stLoop into the bytes of phrase.xml and patch.xml, and parses those files back. Writing
 * builds a small Element tree and serialises it by hand with CR LF ends and wrapped attributes,
 * then folds it into one line. Reading first strips raw control bytes and references to characters
 * XML cannot hold. openRoot then checks the prolog and the root name. A loop over the root's
 * children fills a copy of the loop, and the rest of the document is read so that finished can
 * report any parse error. Only a fully successful parse copies the result into the caller's loop.
 * readFile and writeFile bound the size on reading and replace files as a whole.
 */
#include "device/loopxml.h"

#include "core/boundedread.h"
#include "core/logging.h"
#include "core/rhythm.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>
#include <QXmlStreamReader>

#include <cmath>

namespace loopxml {

namespace {

// A tiny element tree and its serialiser. Qt's stream writer can neither wrap attributes nor
// end lines with CR LF, and the pedal's files do both.
struct Element {
    // The element's tag, written as UTF-8 without escaping.
    QString strName;
    // Attributes are written in list order, which keeps the byte layout of the pedal's files.
    QList<std::pair<QString, QString>> attributes;
    // A text element with empty text is written "<X></X>"; an element with neither text nor
    // children is written self-closing.
    bool bHasText = false;
    QString strText;
    // Used only when bHasText is false.
    QList<Element> children;
};

Element textElement(const QString& strName, const QString& strText)
{
    Element element;
    element.strName = strName;
    element.bHasText = true;
    element.strText = strText;
    return element;
}

// Counted over the attribute bytes of the current line only; the tag itself is not counted.
constexpr int kAttributeWrapColumns = 60;
constexpr char kNewLine[] = "\r\n";

// The XML 1.0 character ranges; surrogates, U+FFFE and U+FFFF fall outside them.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// UTF-8 with the markup characters as entities. Line breaks and tabs become character
// references, so that they survive the rewrite of the document into one line; characters XML
// cannot carry at all are dropped.
QByteArray escaped(const QString& strText)
{
    QByteArray out;
    out.reserve(strText.size());
    // Working on code points keeps a surrogate pair together as one character.
    for (const char32_t c : strText.toUcs4()) {
        switch (c) {
        case U'&':
            out += "&amp;";
            break;
        case U'<':
            out += "&lt;";
            break;
        case U'>':
            out += "&gt;";
            break;
        case U'"':
            out += "&quot;";
            break;
        case U'\t':
            out += "&#9;";
            break;
        case U'\n':
            out += "&#10;";
            break;
        case U'\r':
            out += "&#13;";
            break;
        default:
            // For example, U+0001 is dropped silently.
            if (isXmlChar(c))
                out += QString::fromUcs4(&c, 1).toUtf8();
            break;
        }
    }
    return out;
}

// Writes the element at iIndent spaces. Wrapped attributes line up one column after "<name". Text
// stays inline, and each child goes on its own line two spaces deeper.
void writeElement(QByteArray& out, const Element& element, int iIndent)
{
    out += QByteArray(iIndent, ' ');
    const QByteArray name = element.strName.toUtf8();
    out += '<' + name;
    const int attributeIndent = iIndent + static_cast<int>(name.size()) + 1;
    int lineLength = 0;
    for (const auto& [strKey, strValue] : element.attributes) {
        // The test runs before each attribute, so the first attribute never wraps. A line can pass
        // 60 by the length of one attribute: three 25-byte attributes give 25, 50, 75, and a
        // fourth starts a new line.
        if (lineLength > kAttributeWrapColumns) {
            out += kNewLine;
            out += QByteArray(attributeIndent, ' ');
            lineLength = 0;
        }
        const QByteArray chunk = ' ' + strKey.toUtf8() + "=\"" + escaped(strValue) + '"';
        out += chunk;
        lineLength += static_cast<int>(chunk.size());
    }
    if (!element.bHasText && element.children.isEmpty()) {
        out += "/>";
        return;
    }
    out += '>';
    // No line break goes around text, so the text reads back without added white space.
    if (element.bHasText) {
        out += escaped(element.strText);
    } else {
        for (const Element& child : element.children) {
            out += kNewLine;
            writeElement(out, child, iIndent + 2);
        }
        out += kNewLine;
        out += QByteArray(iIndent, ' ');
    }
    out += "</" + name + '>';
}

// The declaration, a blank line, the root and a final line end.
QByteArray document(const Element& root)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += kNewLine;
    out += kNewLine;
    writeElement(out, root, 0);
    out += kNewLine;
    // The pedal's files are a single line: every LF becomes a space, the CRs stay.
    out.replace('\n', ' ');
    return out;
}

QString uuidOr(const QString& strGuid)
{
    // The form has no braces. Each call makes a new identifier.
    return strGuid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : strGuid;
}

// 16-bit fields go out as unsigned values, as the pedal stores them.
QString unsigned16(qint16 sValue)
{
    // For example, -1 is written as "65535".
    return QString::number(static_cast<quint16>(sValue));
}

// Leading integer of a text (after white space), as the pedal's own reader takes it; text
// without digits gives 0. Saturates instead of overflowing.
qint64 leadingInteger(const QString& strText)
{
    // One sign is allowed: "  42abc" gives 42, "-7" gives -7, and "abc" or "-" gives 0.
    const QString text = strText.trimmed();
    qsizetype i = 0;
    bool bNegative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        bNegative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Reading stops once the value is past 32 bits. This keeps it far below the qint64 limit,
        // and short16 rejects it anyway.
        if (value > 0xFFFFFFFFLL)
            break;
    }
    return bNegative ? -value : value;
}

// A 16-bit field as written (unsigned) or as a signed value; anything else is not a value.
qint16 short16(const QString& strText)
{
    // "65535" and "-1" both give -1, "300" gives 300, and "70000" or "-40000" gives 0.
    const qint64 value = leadingInteger(strText);
    if (value < -32768 || value > 65535)
        return 0;
    return static_cast<qint16>(static_cast<quint16>(value & 0xFFFF));
}

bool flag(const QString& strText)
{
    // "2" is true; "yes" and "0" are false.
    return leadingInteger(strText) != 0;
}

// Control characters have no place in a pedal text; multi-line fields keep their breaks.
QString cleaned(const QString& strText, bool bMultiLine = false)
{
    // Code points below 0x20 and DEL are dropped. A multi-line field keeps LF and tab but still
    // loses CR, so "a\r\nb" becomes "a\nb".
    QString out;
    out.reserve(strText.size());
    for (const QChar c : strText) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            if (bMultiLine && (c == QLatin1Char('\n') || c == QLatin1Char('\t')))
                out += c;
            continue;
        }
        out += c;
    }
    return out;
}

bool named(const QXmlStreamReader& reader, QLatin1StringView name)
{
    // Tag names match in any case, so "beatsperminute" counts as BeatsPerMinute.
    return reader.name().compare(name, Qt::CaseInsensitive) == 0;
}

// The code point of a character reference ("&#27;", "&#x1B;") starting at data[i], or -1.
// `iEnd` is set to the position after its ";".
qint64 referenceAt(const QByteArray& data, qsizetype i, qsizetype& iEnd)
{
    // At least four bytes are needed, as in "&#9;".
    if (i + 3 >= data.size() || data.at(i) != '&' || data.at(i + 1) != '#')
        return -1;
    const bool hex = data.at(i + 2) == 'x' || data.at(i + 2) == 'X';
    qsizetype j = i + (hex ? 3 : 2);
    qint64 value = 0;
    const qsizetype first = j;
    // At most eight digits are read. A longer number has no ';' after the eighth digit, so it
    // returns -1 and stays for the parser to judge.
    for (; j < data.size() && j - first < 8; ++j) {
        const char c = data.at(j);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * (hex ? 16 : 10) + digit;
    }
    // "&#;" or "&#x;" has no digits, and a reference without ';' is not one; both give -1.
    if (j == first || j >= data.size() || data.at(j) != ';')
        return -1;
    iEnd = j + 1;
    return value;
}

// Raw control bytes, and character references to characters XML cannot hold, make a document
// ill-formed although its content is otherwise fine; a pedal text cannot carry them anyway (the
// fields drop control characters), so they are dropped before parsing.
QByteArray withoutControlCharacters(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        const auto u = static_cast<unsigned char>(c);
        // Tab, LF and CR are the only control bytes XML allows raw.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        qsizetype end = 0;
        if (c == '&') {
            const qint64 code = referenceAt(data, i, end);
            // "&#27;" is removed whole, while "&#10;" stays. A value past 0x10FFFF is removed too,
            // before the cast could wrap it into range.
            if (code >= 0 && (code > 0x10FFFF || !isXmlChar(static_cast<char32_t>(code)))) {
                // The loop's ++i then lands on the byte after the ';'.
                i = end - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString leafText(QXmlStreamReader& reader)
{
    // Markup nested inside a field adds its text instead of failing the read.
    return reader.readElementText(QXmlStreamReader::IncludeChildElements);
}

bool refuse(QString* pWhy, const QString& strWhy, const char* kind)
{
    // `kind` is the file name or path, used only to label the log line.
    J_LOG_WARNING("%s: %s", kind, qUtf8Printable(strWhy));
    if (pWhy != nullptr)
        *pWhy = strWhy;
    // It always returns false, so callers can write return refuse(...).
    return false;
}

bool finished(QXmlStreamReader& reader, const char* kind, QString* pWhy)
{
    if (!reader.hasError())
        return true;
    return refuse(pWhy,
        QStringLiteral("it is not well-formed XML (%1 at line %2, column %3)")
            .arg(reader.errorString())
            .arg(reader.lineNumber())
            .arg(reader.columnNumber()),
        kind);
}

// Positions `reader` inside the root element when it has the expected name.
// A document type declaration is refused: the pedal's files have none, and its entities are
// the classic way to make a small file expand into a huge one.
bool openRoot(QXmlStreamReader& reader, QLatin1StringView rootName, const char* kind, QString* pWhy)
{
    while (!reader.atEnd()) {
        // Comments, processing instructions and white space before the root are passed over.
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return refuse(pWhy,
                QStringLiteral("it declares a document type or entities, which a description never has"),
                kind);
        case QXmlStreamReader::StartElement:
            if (named(reader, rootName))
                return true;
            return refuse(pWhy,
                QStringLiteral("its root element is %1, not %2").arg(reader.name().toString(), rootName),
                kind);
        default:
            break;
        }
    }
    // A parse error is reported first. Only a document that ended cleanly without any element gets
    // "holds no".
    if (!finished(reader, kind, pWhy))
        return false;
    return refuse(pWhy, QStringLiteral("it holds no %1 element").arg(rootName), kind);
}

} // namespace

QString phraseNamespace()
{
    return QStringLiteral("http://schemas.velmora.example/Tarvo/Phrase");
}

QString patchNamespace()
{
    return QStringLiteral("http://schemas.velmora.example/Tarvo/Patch");
}

QString ratingText(qint32 iRating)
{
    // For example, 3 gives 0.6F, printed as "0.600000024"; 5 gives "1" and 0 gives "0".
    const float fFraction = static_cast<float>(iRating) / 5.0F;
    return QString::asprintf("%.9g", static_cast<double>(fFraction));
}

// For example, "0.5" gives 2.5, truncated to 2. "7" clamps to 5, and negative, unparsable or
// non-finite text gives 0.
qint32 ratingFromText(const QString& strText)
{
    bool ok = false;
    const float fFraction = strText.trimmed().toFloat(&ok);
    if (!ok || !std::isfinite(fFraction))
        return 0;
    const float fStars = fFraction * 5.0F;
    if (fStars <= 0.0F)
        return 0;
    if (fStars >= 5.0F)
        return 5;
    return static_cast<qint32>(fStars);
}

QString stopModeWord(const QString& strStopMode)
{
    // This test runs before the "Stop" prefix because "StopAtEndOfLoop" also starts with "Stop".
    if (strStopMode.startsWith(QLatin1StringView("Finish"))
        || strStopMode == QLatin1StringView("StopAtEndOfLoop"))
        return QStringLiteral("StopAtEndOfLoop");
    if (strStopMode.startsWith(QLatin1StringView("Fade")))
        return QStringLiteral("FadeOut");
    if (strStopMode.startsWith(QLatin1StringView("Stop")))
        return QStringLiteral("StopInstantly");
    // An unknown word is written as it is.
    return strStopMode;
}

QByteArray phraseDocument(const stLoop& loop)
{
    Element root;
    root.strName = QStringLiteral("TarvoPhrase");
    // The phrase root lists xmlns before version, while the patch root lists it last; each order
    // matches its own file.
    root.attributes
        = {{QStringLiteral("xmlns"), phraseNamespace()}, {QStringLiteral("version"), QStringLiteral("1")}};
    root.children = {
        textElement(QStringLiteral("BeatsPerMinute"), unsigned16(loop.sBeatsPerMinute)),
        textElement(QStringLiteral("BeatsPerMeasure"), unsigned16(loop.sBeatsPerMeasure)),
        textElement(QStringLiteral("IsLoop"), loop.bIsLoop ? QStringLiteral("1") : QStringLiteral("0")),
        textElement(
            QStringLiteral("IsReversed"), loop.bIsReversed ? QStringLiteral("1") : QStringLiteral("0")),
        textElement(QStringLiteral("SettingsVersion"), unsigned16(loop.sSettingsVersion)),
        textElement(QStringLiteral("AudioVersion"), unsigned16(loop.sAudioVersion)),
        textElement(QStringLiteral("ID"), uuidOr(loop.strPatchGuid)),
    };
    return document(root);
}

QByteArray patchDocument(const QString& strDeviceName, const stLoop& loop)
{
    Element root;
    root.strName = QStringLiteral("TarvoPatch");
    // For example, a device name with spaces is written with them removed.
    QString device = strDeviceName;
    device.remove(QLatin1Char(' '));
    root.attributes = {{QStringLiteral("device"), device}, {QStringLiteral("version"), QStringLiteral("1")},
        {QStringLiteral("xmlns"), patchNamespace()}};
    root.children = {
        textElement(QStringLiteral("PatchName"), loop.strName),
        textElement(QStringLiteral("RhythmType"), rhythm::typeForDevice(loop.strRhythmType)),
        textElement(QStringLiteral("StopMode"), stopModeWord(loop.strStopMode)),
        textElement(QStringLiteral("SettingsVersion"), unsigned16(loop.sSettingsVersion)),
        textElement(QStringLiteral("ID"), uuidOr(loop.strPatchGuid)),
    };
    // When there is no origin the element is left out. parsePatch then takes the ID as the origin,
    // so the value reads back the same.
    if (!loop.strOriginalGuid.isEmpty())
        root.children.append(textElement(QStringLiteral("OriginID"), loop.strOriginalGuid));
    Element metadata;
    metadata.strName = QStringLiteral("Metadata");
    metadata.children = {
        textElement(QStringLiteral("Description"), loop.strDescription),
        textElement(QStringLiteral("Artist"), loop.strArtist),
        textElement(QStringLiteral("Genre"), loop.strGenre),
        textElement(QStringLiteral("Rating"), ratingText(loop.iRating)),
        textElement(QStringLiteral("Tags"), loop.strTags),
    };
    root.children.append(metadata);
    return document(root);
}

QString tooLargeText(qint64 iSize)
{
    return QStringLiteral("it is %1 bytes, more than a description holds").arg(iSize);
}

bool parsePhrase(const QByteArray& data, stLoop& loop, QString* pWhy)
{
    // Oversized data is refused before any parsing.
    if (data.size() > kMaxFileSize)
        return refuse(pWhy, tooLargeText(data.size()), "phrase.xml");
    QXmlStreamReader reader(withoutControlCharacters(data));
    if (!openRoot(reader, QLatin1StringView("TarvoPhrase"), "phrase.xml", pWhy))
        return false;
    // All fields go into a copy, so a failure part-way leaves `loop` as it was.
    stLoop parsed = loop;
    // Each pass handles one direct child of the root. A repeated element overwrites the earlier
    // value, and unknown ones are skipped with their subtrees.
    while (reader.readNextStartElement()) {
        if (named(reader, QLatin1StringView("BeatsPerMinute")))
            parsed.sBeatsPerMinute = short16(leafText(reader));
        else if (named(reader, QLatin1StringView("BeatsPerMeasure")))
            parsed.sBeatsPerMeasure = short16(leafText(reader));
        else if (named(reader, QLatin1StringView("IsLoop")))
            parsed.bIsLoop = flag(leafText(reader));
        else if (named(reader, QLatin1StringView("IsReversed")))
            parsed.bIsReversed = flag(leafText(reader));
        else if (named(reader, QLatin1StringView("SettingsVersion")))
            parsed.sSettingsVersion = short16(leafText(reader));
        else if (named(reader, QLatin1StringView("AudioVersion")))
            parsed.sAudioVersion = short16(leafText(reader));
        else if (named(reader, QLatin1StringView("ID")))
            parsed.strPhraseGuid = cleaned(leafText(reader)).trimmed();
        else
            reader.skipCurrentElement();
    }
    // Trailing content after the root must be well-formed too.
    while (!reader.atEnd())
        reader.readNext();
    if (!finished(reader, "phrase.xml", pWhy))
        return false;
    // Only reached when the whole document parsed without error.
    loop = parsed;
    return true;
}

bool parsePatch(const QByteArray& data, stLoop& loop, QString* pWhy)
{
    if (data.size() > kMaxFileSize)
        return refuse(pWhy, tooLargeText(data.size()), "patch.xml");
    QXmlStreamReader reader(withoutControlCharacters(data));
    if (!openRoot(reader, QLatin1StringView("TarvoPatch"), "patch.xml", pWhy))
        return false;
    stLoop parsed = loop;
    bool bHasOrigin = false;
    bool bHasId = false;
    QString strId;
    // Here too a repeated child overwrites the earlier one.
    while (reader.readNextStartElement()) {
        if (named(reader, QLatin1StringView("PatchName"))) {
            parsed.strName = cleaned(leafText(reader));
        } else if (named(reader, QLatin1StringView("RhythmType"))) {
            parsed.strRhythmType = rhythm::typeForUI(leafText(reader).trimmed());
        } else if (named(reader, QLatin1StringView("StopMode"))) {
            parsed.strStopMode = cleaned(leafText(reader)).trimmed();
        } else if (named(reader, QLatin1StringView("SettingsVersion"))) {
            // Kept so that a rewrite of this description gives it back; a phrase read after it
            // has the last word, as before.
            parsed.sSettingsVersion = short16(leafText(reader));
        } else if (named(reader, QLatin1StringView("ID"))) {
            bHasId = true;
            strId = cleaned(leafText(reader)).trimmed();
        } else if (named(reader, QLatin1StringView("OriginID"))) {
            bHasOrigin = true;
            parsed.strOriginalGuid = cleaned(leafText(reader)).trimmed();
        } else if (named(reader, QLatin1StringView("Metadata"))) {
            // The inner loop ends at Metadata's end tag, and the outer loop then goes on with the
            // root's next child.
            while (reader.readNextStartElement()) {
                if (named(reader, QLatin1StringView("Description")))
                    parsed.strDescription = cleaned(leafText(reader), true);
                else if (named(reader, QLatin1StringView("Artist")))
                    parsed.strArtist = cleaned(leafText(reader));
                else if (named(reader, QLatin1StringView("Genre")))
                    parsed.strGenre = cleaned(leafText(reader));
                else if (named(reader, QLatin1StringView("Rating")))
                    parsed.iRating = ratingFromText(leafText(reader));
                else if (named(reader, QLatin1StringView("Tags")))
                    parsed.strTags = cleaned(leafText(reader), true);
                else
                    reader.skipCurrentElement();
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    while (!reader.atEnd())
        reader.readNext();
    if (!finished(reader, "patch.xml", pWhy))
        return false;
    // An ID with no OriginID fills both guids. When neither is present, both keep the caller's
    // values.
    if (bHasId) {
        parsed.strPatchGuid = strId;
        if (!bHasOrigin)
            parsed.strOriginalGuid = strId;
    }
    // For example, iLoopNumber 7 gives "Loop_07"; a missing or empty PatchName ends up the same
    // way.
    if (parsed.strName.isEmpty())
        parsed.strName = QStringLiteral("Loop_%1").arg(parsed.iLoopNumber, 2, 10, QLatin1Char('0'));
    loop = parsed;
    return true;
}

bool readFile(const QString& strPath, QByteArray& data, QString* pWhy)
{
    // A FIFO or a device in a slot folder is not waited on.
    QFile file;
    // The reason from boundedread::open is replaced by a fixed text.
    if (QString why; !boundedread::open(file, strPath, why)) {
        if (pWhy != nullptr)
            *pWhy = QStringLiteral("it cannot be read");
        return false;
    }
    // The reported size is checked first. The read then asks for one byte more than the limit, so
    // a file that grew since the check, or reports no size, is still caught.
    if (file.size() > kMaxFileSize)
        return refuse(pWhy, tooLargeText(file.size()), qPrintable(strPath));
    data = file.read(kMaxFileSize + 1);
    if (data.size() > kMaxFileSize)
        return refuse(pWhy, tooLargeText(data.size()), qPrintable(strPath));
    return true;
}

bool writeFile(const QString& strFolder, const QString& strFileName, const QByteArray& data)
{
    const QString path = strFolder + QLatin1Char('/') + strFileName;
    // A folder at that path fails before anything is written.
    if (QFileInfo(path).isDir())
        return false;
    // QSaveFile writes to a temporary file, and commit replaces the target. Returning before
    // commit discards the temporary file and leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

} // namespace loopxml
