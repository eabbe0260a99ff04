#pragma once

#include "core/stloop.h"

#include <QByteArray>
#include <QString>

// The two small XML descriptions that sit in every slot folder on the pedal: phrase.xml
// (tempo, measure, playback flags) and patch.xml (name, rhythm, stop mode, identifiers,
// metadata). Writing produces exactly the bytes the pedal's own files have; reading accepts
// anything well-formed and distrusts the content.
namespace loopxml {

inline constexpr char kPhraseFileName[] = "phrase.xml";
inline constexpr char kPatchFileName[] = "patch.xml";
// Files on the pedal are a few hundred bytes; anything above this is not a description.
inline constexpr qint64 kMaxFileSize = 256 * 1024;

QString phraseNamespace();
QString patchNamespace();

// The document texts, one line each (CR LF line ends whose LF became a space). An empty
// strPatchGuid gets a fresh identifier in each document.
QByteArray phraseDocument(const stLoop& loop);
QByteArray patchDocument(const QString& strDeviceName, const stLoop& loop);

// Fill `loop` from a document. Character references are taken as the pedal writes them (one to
// a character XML cannot hold names nothing and is dropped). A document that is not well-formed,
// is too large, declares a document type (entities) or has another root leaves `loop` unchanged
// and returns false, with the reason in pWhy ("it declares entities, which a description never
// has").
bool parsePhrase(const QByteArray& data, stLoop& loop, QString* pWhy = nullptr);
bool parsePatch(const QByteArray& data, stLoop& loop, QString* pWhy = nullptr);

// Reads at most kMaxFileSize bytes; false when the file is missing, unreadable or larger.
bool readFile(const QString& strPath, QByteArray& data, QString* pWhy = nullptr);
// "it is 12582912 bytes, more than a description holds"
QString tooLargeText(qint64 iSize);
// Replaces strFolder/strFileName with `data`; an existing file of that name goes first.
bool writeFile(const QString& strFolder, const QString& strFileName, const QByteArray& data);

// Stars / 5 in single precision, nine significant digits without trailing zeros.
QString ratingText(qint32 iRating);
// Fraction × 5 in single precision, truncated; clamped to 0..5 for hostile text.
qint32 ratingFromText(const QString& strText);
// The pedal's stop-mode word for a stored value ("Fade" → "FadeOut", "Finish" → ...).
QString stopModeWord(const QString& strStopMode);

} // namespace loopxml
