#pragma once

#include "simstorage.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

struct Model {
    QString name;
    quint16 deviceId = 0;
    int channels = 2;
    int slots = 99;
};

// The models the simulator can be; nullptr for an unknown name.
const Model* findModel(const QString& strName);
QStringList modelNames();

// The pedal's answers: one response per request, plus any notifications that follow it.
class Pedal {
public:
    Pedal(Storage& storage, const Model& model);

    struct Reply {
        QByteArray response;
        QList<QByteArray> after;
    };
    Reply handle(quint16 sId, quint32 iSerial, const QByteArray& payload);
    // The pedal path whose content a request opens, reads or writes; empty for other requests.
    QString contentPath(quint16 sId, const QByteArray& payload) const;

    const Model& model() const { return m_model; }
    // What property 7 reports from now on (a fault when 0 or below).
    void setChannels(int iChannels) { m_model.channels = iChannels; }
    QString deviceName;
    QString guid;
    quint16 familyId = 0x0100;
    quint16 protocolVersion = 1;
    quint16 firmwareVersion = 0x0120;
    qint64 internalCapacityKiB = 2 * 1024 * 1024;
    qint64 cardCapacityKiB = 8 * 1024 * 1024;
    // How many begin-update commands are not yet ended.
    int loopUpdateDepth = 0;
    // Faults of the answers themselves (the transport's faults live in the main loop).
    bool bHostileNames = false; // listings carry names that try to leave the folder
    qint64 iInflateOpenSize = 0; // opened files announce this many bytes more than they hold
    int iFailRequestId = -1; // requests with this identifier are answered with a failure
    int iCorruptWrites = 0; // flip one byte in each of the next N audio files written
    int iNoMemoryWrites = 0; // answer the next N write requests with "Not enough memory"
    // When set, one line is appended here per loop-update command ("begin", "end") and per
    // change of a file ("<open loop updates> <what> <pedal path>"), so that a test can tell
    // whether every change happened inside the bracket.
    QString strTracePath;
    // The memories' folder texts as reported (properties 0x800B, 0x800C); the files stay where
    // they are.
    QString strInternalBase = QString::fromLatin1(Storage::kInternalBase);
    QString strCardBase = QString::fromLatin1(Storage::kCardBase);
    int iFailProperty = -1; // reads of this one property are answered with a failure

private:
    QByteArray fail(quint32 iSerial, const QString& strText) const;
    QByteArray ok(quint32 iSerial) const;
    // All integer properties; iOnly names the one wanted (-1: all of them).
    QMap<quint16, qint32> intProperties(int iOnly = -1) const;
    QMap<quint16, QString> textProperties() const;

    QByteArray entryInfo(quint32 iSerial, class Reader& r);
    QByteArray setInfo(quint32 iSerial, Reader& r);
    QByteArray create(quint32 iSerial, Reader& r);
    QByteArray move(quint32 iSerial, Reader& r);
    QByteArray remove(quint32 iSerial, Reader& r);
    QByteArray open(quint32 iSerial, Reader& r);
    QByteArray read(quint32 iSerial, Reader& r);
    QByteArray write(quint32 iSerial, Reader& r);
    QByteArray seek(quint32 iSerial, Reader& r);
    QByteArray folder(quint32 iSerial, Reader& r);
    QByteArray setProperty(quint32 iSerial, Reader& r);
    QByteArray getProperty(quint32 iSerial, Reader& r);
    QByteArray command(quint32 iSerial, Reader& r);
    Reply launch(quint32 iSerial, Reader& r);

    void trace(const QString& strLine) const;
    void trace(const char* szWhat, const QString& strPath) const;
    void corrupt(const QString& strHost) const;

    struct WriteHandle {
        QString strPedalPath;
        QString strHostPath;
    };
    QMap<qint64, WriteHandle> m_writeHandles;
    QMap<qint64, QString> m_handlePaths; // every open handle's pedal path
    Storage& m_storage;
    Model m_model;
    qint64 m_iNextProcess = 100;
};

} // namespace sim
