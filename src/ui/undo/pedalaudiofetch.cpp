#include "ui/undo/pedalaudiofetch.h"

#include "core/logging.h"
#include "core/paths.h"
#include "core/uniquename.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "library/libraryincoming.h"
#include "ui/prompt/jprompter.h"
#include "ui/services/jshellservices.h"
#include "ui/worker/jbgthread.h"
#include "ui/worker/jprogressdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pedalaudiofetch {
namespace {
// The texts of this file, in the "JContentViewCommand" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(JContentViewCommand)
};

// Reads one pedal file to a local path, on the worker. Plugged in when nothing else has.
void readFromDevice(JBgThread& /*worker*/, JBgThread::stReadFromDevice& read, JBgThread::stOutcome& outcome)
{
    JDeviceInterface* pDevice = JDeviceInterface::GetInstance();
    outcome.iData
        = pDevice == nullptr ? -1 : pDevice->ReadRemoteFile(read.strDevicePath, read.strLocalPath, nullptr);
}
} // namespace

int readPedalFile(const QString& strDevicePath, const QString& strLocalPath, QWidget* pParent)
{
    if (!JBgThread::operation(JBgThread::E_READ_FROM_DEVICE))
        JBgThread::setOperation(JBgThread::E_READ_FROM_DEVICE, JBgThread::typed(&readFromDevice));
    const auto pRead = std::make_shared<JBgThread::stReadFromDevice>();
    pRead->strDevicePath = strDevicePath;
    pRead->strLocalPath = strLocalPath;
    int result = 0;
    JProgressDialog dialog(JBgThread::E_READ_FROM_DEVICE, pRead, pParent);
    dialog.showProgessDialog();
    dialog.getResult(result);
    return result;
}

QString cleanName(const QString& strName)
{
    static const QString kForbidden = QStringLiteral("|?*<\":>+[]/");
    QString name;
    name.reserve(strName.size());
    for (const QChar c : strName) {
        if (!kForbidden.contains(c))
            name += c;
    }
    return name;
}

void fetch(JDatabaseManager& library, QSqlRecord& record)
{
    J_TRACE();
    const QString folder = QDir::toNativeSeparators(paths::libraryAudioFolder());
    QDir().mkpath(folder);
    // The loop keeps its name; only its file, which must be a valid and free file name, gets
    // a cleaned name and a number when another loop's file has that name.
    QString name = cleanName(record.value(QStringLiteral("Name")).toString());
    QString target = folder + QDir::separator() + name + QStringLiteral(".wav");
    if (name.isEmpty() || QFileInfo::exists(target)) {
        uniquename::getUniqueName(name, folder);
        target = folder + QDir::separator() + name + QStringLiteral(".wav");
    }
    // The copy is made in a private folder below the library folder and renamed into place whole:
    // a read cut short never leaves a part of a loop among the library's files.
    const libraryincoming::Run incoming(paths::libraryAudioFolder(), &library);
    const QString staged = incoming.path() + QLatin1Char('/') + QFileInfo(target).fileName();
    const QString workingCopy = record.value(QStringLiteral("temppath")).toString();
    if (workingCopy.isEmpty() || !QFileInfo::exists(workingCopy)) {
        // A failed read leaves no file: the row then shows the loop as missing.
        if (incoming.isValid()
            && readPedalFile(
                   record.value(QStringLiteral("filepath")).toString(), staged, shellservices::dialogParent())
                == 0)
            QFile::rename(staged, target);
    } else if (!incoming.isValid() || !QFile::copy(workingCopy, staged) || !QFile::rename(staged, target)) {
        JPrompter::warning(shellservices::dialogParent(), QString(),
            Texts::tr("Could not copy the file '%1' to your Library?\nPlease try again.")
                .arg(QFileInfo(target).fileName()));
    }
    record.setValue(QStringLiteral("filepath"), target);
}
} // namespace pedalaudiofetch
