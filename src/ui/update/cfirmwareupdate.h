#pragma once

#include "ui/worker/jbgthread.h"
#include "update/firmwarecheck.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

// The firmware update with its boxes: reads the catalogue (the window keeps painting), asks the
// user, then downloads the image and sends it to the pedal on a worker behind the progress
// dialog, with device polling paused meanwhile. Every box goes through the prompt seam.
class CFirmwareUpdate : public QObject {
    Q_OBJECT
public:
    // The payload of E_UPDATE_FIRMWARE: values only.
    struct stTransfer {
        QUrl catalogue;
        RevisionInfo revision;
        quint64 iGeneration = 0; // the connection the check talked to
        firmwarecheck::stInstall result; // filled by the worker
    };

    // Boxes are shown over pParent (the main window when null).
    explicit CFirmwareUpdate(QWidget* pParent = nullptr);
    ~CFirmwareUpdate() override;

    // 1 after the "Internet Connection Error" and "Targets File Error" boxes, 0 otherwise (callers
    // ignore it). A check while another runs returns 0 at once.
    int update();

    // The newest revision's version when it is newer than the pedal's firmware version.
    static std::optional<QString> getLatestNewerRevision(
        const ProductInfo* pProduct, unsigned short sFirmware);

    // The check at a pedal's first detection: a check that cannot be made (offline, a catalogue
    // that cannot be read, a pedal that does not answer) says so on the status line instead of
    // in a box. Check Now keeps its boxes.
    void setAutomatic(bool bAutomatic) { m_bAutomatic = bAutomatic; }

    // True while an update() runs anywhere in the program.
    static bool isRunning();

    // The worker side of E_UPDATE_FIRMWARE.
    static void transferOperation(JBgThread& worker, stTransfer& transfer, JBgThread::stOutcome& outcome);

private:
    QWidget* parentWidget() const;
    void showInstallOutcome(const firmwarecheck::stInstall& result);

    // A failure of the check: a box, or the status line for an automatic check.
    void tellFailure(QWidget* pParent, const QString& strTitle, const QString& strText) const;

    QPointer<QWidget> m_pParent;
    bool m_bHadParent = false;
    bool m_bAutomatic = false;
};
