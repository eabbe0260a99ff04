#pragma once

#include <QString>

// One loop, wherever it lives: a library row, a list slot, or a slot of a pedal memory.
// A plain value record: copying copies every field.
struct stLoop {
    QString strName = QStringLiteral("");
    QString strDescription = QStringLiteral("");
    QString strArtist = QStringLiteral("");
    QString strGenre = QStringLiteral("");
    QString strTags = QStringLiteral("");
    QString strFilePath = QStringLiteral("");
    // User-facing rhythm name ("3-Click"), never the pedal's word.
    QString strRhythmType = QStringLiteral("");
    QString strStopMode = QStringLiteral("");
    QString strPatchGuid = QStringLiteral("");
    QString strPhraseGuid = QStringLiteral("");
    QString strOriginalGuid = QStringLiteral("");
    QString strTempPath = QStringLiteral("");
    QString strLength = QStringLiteral("");
    float fLength = 0.0F;
    qint32 iLoopNumber = 0;
    // Whole stars 0..5; the pedal stores stars / 5 as a fraction.
    qint32 iRating = 0;
    qint16 sBeatsPerMeasure = 0;
    qint16 sBeatsPerMinute = 0;
    qint16 sSettingsVersion = 0;
    qint16 sAudioVersion = 0;
    bool bIsReversed = false;
    bool bIsLoop = false;
    bool bInLibrary = false;
    // -1 when the record was not built from a library row.
    qint32 iLibraryId = -1;
    // A pedal slot whose files are there but could not all be read: "description unreadable",
    // "audio unreadable" or both, joined by ", ". Empty when the slot was read whole.
    QString strUnreadable = QStringLiteral("");
};
