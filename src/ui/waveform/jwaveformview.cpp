/*
 * The dock pane that previews the loop selected in the content pane. The content pane's
 * loopDetails drives setCurrentSource, which keeps the loaded file, clears the pane, marks the
 * loop unplayable, or loads it. A pedal loop without a usable working copy is first read into the
 * temporary folder by fetchPedalLoop and recorded on its row. JPlayer's state changes set the
 * buttons through stateChanged, and position and duration reach the labels and the waveform line
 * through updateTime. initializeUIComponents must run first: the constructor makes no widgets and
 * no player.
 */
#include "ui/waveform/jwaveformview.h"

#include "core/logging.h"
#include "core/paths.h"
#include "library/jdatabasemanager.h"
#include "library/looprows.h"
#include "ui/content/jcontentview.h"
#include "ui/prompt/jprompter.h"
#include "ui/services/jshellservices.h"
#include "ui/undo/pedalaudiofetch.h"
#include "ui/waveform/jpedalloopfetch.h"
#include "ui/waveform/jwaveform.h"
#include "ui/waveform/jwaveformseekbarwidget.h"
#include "ui/waveform/jwaveformtime.h"

#include <QAudioOutput>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Set by each constructor and cleared by the destructor only while it still points at the pane
// being destroyed.
JWaveformView* pWaveformView = nullptr;

namespace {
QString slashed(QString strPath)
{
    return strPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Tells one version of a file from the next written under its name.
QString stamp(const QString& strPath)
{
    // Size and modification time in milliseconds. setCurrentSource compares the stamp taken at
    // load with a fresh one to tell whether the file was rewritten under its name.
    const QFileInfo info(strPath);
    return QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

QString nameText(const stLoop& loop)
{
    // The loop number is padded to two digits: number 7 with name "Intro" gives "07 Intro", and
    // number 0 gives "Intro" alone.
    return loop.iLoopNumber != 0
        ? QStringLiteral("%1 %2").arg(loop.iLoopNumber, 2, 10, QLatin1Char('0')).arg(loop.strName)
        : loop.strName;
}
} // namespace

JWaveformView::JWaveformView(
    const QString& strTitle, QWidget* pParent, Qt::WindowFlags flags, JShellServices* pServices)
    : QDockWidget(strTitle, pParent, flags)
    , m_pServices(pServices)
{
    pWaveformView = this;
}

QWidget* JWaveformView::dialogParent() const
{
    // Falls back to the current shell services when none were passed in.
    return shellservices::dialogParent(m_pServices != nullptr ? m_pServices : JShellServices::current());
}

JWaveformView::~JWaveformView()
{
    if (pWaveformView == this)
        pWaveformView = nullptr;
}

void JWaveformView::initializeUIComponents()
{
    J_TRACE();
    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("JWaveformViewWidgetMain"));

    // Parented to the dock, so the player lives as long as the pane.
    m_pPlayer = new JPlayer(this);

    m_pPositionLabel = new QLabel(main);
    m_pPositionLabel->setObjectName(QStringLiteral("JWaveformViewTimeLabel"));
    m_pTotalLabel = new QLabel(main);
    // Both time labels carry one object name, so a style rule for that name applies to both.
    m_pTotalLabel->setObjectName(QStringLiteral("JWaveformViewTimeLabel"));
    m_pNameLabel = new QLabel(main);
    m_pNameLabel->setObjectName(QStringLiteral("JWaveformViewNameLabel"));
    m_pNameLabel->setAlignment(Qt::AlignCenter);
    auto* labels = new QHBoxLayout;
    labels->setContentsMargins(3, 0, 3, 0);
    labels->addWidget(m_pPositionLabel);
    labels->addWidget(m_pNameLabel, 1);
    labels->addWidget(m_pTotalLabel);

    auto* container = new QWidget(main);
    auto* area = new QWidget(container);
    area->setObjectName(QStringLiteral("JWaveformViewWidgetWaveformArea"));
    m_pSeekBar = new JWaveFormSeekbarWidget(m_pPlayer, container);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(3, 3, 3, 0);
    areaLayout->setSpacing(0);
    areaLayout->addWidget(m_pSeekBar);
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(0);
    containerLayout->addLayout(labels);
    containerLayout->addWidget(area, 1);

    // Both signals refresh the time labels and the waveform line through updateTime.
    connect(m_pPlayer, &JPlayer::durationChanged, this, &JWaveformView::updateTime);
    connect(m_pPlayer, &JPlayer::positionChanged, this, &JWaveformView::updateTime);
    connect(m_pPlayer, &JPlayer::stateChanged, this, &JWaveformView::stateChanged);

    // Volume: a slider on the audio output with the mute button beside it.
    auto* volume = new QWidget(main);
    volume->setObjectName(QStringLiteral("JWaveformViewVolumeSlider"));
    volume->setMaximumWidth(130);
    volume->setStyleSheet(QStringLiteral("border:none;background:none;"));
    auto* volumeLayout = new QHBoxLayout(volume);
    volumeLayout->setContentsMargins(0, 0, 0, 0);
    volumeLayout->setSpacing(2);
    m_pMuteButton = new QToolButton(volume);
    m_pMuteButton->setObjectName(QStringLiteral("JWaveformViewMuteButton"));
    m_pMuteButton->setCheckable(true);
    m_pMuteButton->setAutoRaise(true);
    m_pMuteButton->setToolTip(tr("Mute"));
    m_pMuteButton->setAccessibleName(m_pMuteButton->toolTip());
    m_pVolumeSlider = new QSlider(Qt::Horizontal, volume);
    m_pVolumeSlider->setAccessibleName(tr("Volume"));
    m_pVolumeSlider->setRange(0, 100);
    // The player's volume, 1.0 at start, becomes 100 on the 0..100 slider.
    m_pVolumeSlider->setValue(qRound(m_pPlayer->volume() * 100.0F));
    volumeLayout->addWidget(m_pMuteButton);
    volumeLayout->addWidget(m_pVolumeSlider, 1);
    // A slider value of 35 sets the volume to 0.35.
    connect(m_pVolumeSlider, &QSlider::valueChanged, m_pPlayer,
        [this](int iValue) { m_pPlayer->setVolume(static_cast<float>(iValue) / 100.0F); });
    // A toggle sets the player's mute. mutedChanged then sets the icon and check state back on the
    // button, and setMuted ignores an unchanged value, so the echo stops there.
    connect(m_pMuteButton, &QToolButton::toggled, m_pPlayer, &JPlayer::setMuted);
    connect(m_pPlayer, &JPlayer::mutedChanged, this, &JWaveformView::onMutedChanged, Qt::UniqueConnection);
    // Sets the starting icon, because mutedChanged fires only on a change.
    onMutedChanged(m_pPlayer->isMuted());

    auto* mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(0, 10, 0, 10);
    mainRow->setSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    const auto makeButton
        = [main](const QString& strName, QStyle::StandardPixmap eIcon, const QString& strTip) {
              auto* button = new QPushButton(main);
              button->setObjectName(strName);
              button->setIcon(main->style()->standardIcon(eIcon));
              button->setToolTip(strTip);
              button->setAccessibleName(strTip); // a picture only: the screen reader reads its tip
              return button;
          };
    buttons->addSpacing(8);
    m_pPreviousButton = makeButton(
        QStringLiteral("JWaveformViewPushButtonBackward"), QStyle::SP_MediaSkipBackward, tr("Previous"));
    connect(m_pPreviousButton, &QPushButton::clicked, this, &JWaveformView::backwardClicked);
    buttons->addWidget(m_pPreviousButton);
    buttons->addSpacing(10);
    m_pPlayButton
        = makeButton(QStringLiteral("JWaveformViewPushButtonPlay"), QStyle::SP_MediaPlay, tr("Play"));
    m_pPlayButton->setCheckable(true);
    // Stays disabled until the player reports stopped or paused with a source loaded.
    m_pPlayButton->setEnabled(false);
    connect(m_pPlayButton, &QPushButton::clicked, this, &JWaveformView::playPause);
    buttons->addWidget(m_pPlayButton);
    buttons->addSpacing(10);
    m_pNextButton = makeButton(
        QStringLiteral("JWaveformViewPushButtonForward"), QStyle::SP_MediaSkipForward, tr("Next"));
    connect(m_pNextButton, &QPushButton::clicked, this, &JWaveformView::forwardClicked);
    buttons->addWidget(m_pNextButton);
    buttons->addSpacing(10);
    // Round and round, as the pedal plays it, so the join can be heard.
    m_pRepeatButton = new QToolButton(main);
    m_pRepeatButton->setObjectName(QStringLiteral("JWaveformViewRepeatButton"));
    m_pRepeatButton->setCheckable(true);
    m_pRepeatButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_pRepeatButton->setToolTip(tr("Repeat"));
    m_pRepeatButton->setAccessibleName(m_pRepeatButton->toolTip());
    connect(m_pRepeatButton, &QToolButton::toggled, m_pPlayer, &JPlayer::setRepeat);
    buttons->addWidget(m_pRepeatButton);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(15, 0, 0, 0);
    left->setSpacing(0);
    left->addLayout(buttons);
    left->addWidget(volume);

    mainRow->addLayout(left);
    mainRow->addSpacing(50);
    mainRow->addWidget(container, 1);
    mainRow->addSpacing(50);

    // Light text on the pane's dark strip.
    main->setStyleSheet(QStringLiteral("QLabel { color: #d7dde6; }"));
    setWidget(main);
    // UniqueConnection keeps a second run of this method from connecting the selection twice.
    JContentView* content = JContentView::GetInstance(nullptr, {});
    connect(
        content, &JContentView::loopDetails, this, &JWaveformView::setCurrentSource, Qt::UniqueConnection);
    resetDisplay();
    setEnabled(true);
    // The content pane may have published its selection before this pane existed.
    stDeviceData selected = content->loopDetailsData();
    // Only a single-loop selection is loaded; a non-empty device id marks it as a pedal loop.
    if (selected.listLoops.size() == 1)
        setCurrentSource(&selected, !selected.strDeviceId.isEmpty());
}

void JWaveformView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // Ignored so that the dock shows no menu of its own and the event goes on to the parent
    // widget.
    pEvent->ignore();
}

void JWaveformView::showUnplayable(const stLoop& loop)
{
    // Said in the pane, not in a box: a box on every selection would also take the keys (Delete)
    // meant for the table.
    m_pPlayer->setSource(QString());
    // Zero, so updateTime has no row length to fall back on.
    m_iExpectedMs = 0;
    resetDisplay();
    // For example "Intro — Cannot play selected loop.".
    m_pNameLabel->setText(QStringLiteral("%1 — %2").arg(loop.strName, tr("Cannot play selected loop.")));
    m_pPlayButton->setEnabled(false);
}

void JWaveformView::resetDisplay()
{
    // Clears the waveform and hides the slider. format(0, 0) puts "0:00.00" in both labels.
    m_pSeekBar->setCurrentSource(QString());
    m_pNameLabel->clear();
    m_pSeekBar->hideSeekSlider(true);
    m_pPositionLabel->setText(waveformtime::format(0, 0));
    m_pTotalLabel->setText(waveformtime::format(0, 0));
}

void JWaveformView::setCurrentSource(stDeviceData* pLoopDetails, bool bInDevice)
{
    J_TRACE();
    // The record belongs to the content pane: what is needed is copied now.
    const stDeviceData details = pLoopDetails != nullptr ? *pLoopDetails : stDeviceData {};
    const bool single = details.listLoops.size() == 1;
    const QString path = single ? slashed(details.listLoops.first().strFilePath) : QString();
    const QString current = m_pPlayer->currentFile();

    // The loaded file stays when one loop is selected, the pane is enabled and the file's size and
    // time still match the stamp taken at load. A rewritten file falls through and is loaded
    // again.
    if (single && isEnabled() && !current.isEmpty() && stamp(current) == m_strLoadedStamp) {
        // The loop already loaded (it may be playing) stays, under the name its row has now.
        const stLoop& loop = details.listLoops.first();
        // A pedal loop is matched by its working copy and a library loop by its own path, both
        // case-insensitively.
        const bool same = bInDevice ? !loop.strTempPath.isEmpty()
                && current.compare(slashed(loop.strTempPath), Qt::CaseInsensitive) == 0
                                    : current.compare(path, Qt::CaseInsensitive) == 0;
        if (same) {
            m_pNameLabel->setText(nameText(loop));
            return;
        }
    }

    if (m_pPlayer->isPlaying())
        m_pPlayer->stop();
    // With no path the whole pane is disabled, and updateTime and playPause then do nothing.
    setEnabled(!path.isEmpty());
    if (path.isEmpty()) {
        // The player lets go of the file too: an edit replaces it under the same name, and the
        // player takes the same name again for the audio it already knows.
        m_pPlayer->setSource(QString());
        m_iExpectedMs = 0;
        resetDisplay();
        return;
    }
    if (m_pSeekBar->isSeekSliderHidden())
        m_pSeekBar->hideSeekSlider(false);

    const stLoop& loop = details.listLoops.first();
    // A row of zero length is unplayable before any file is touched.
    if (loop.fLength == 0.0F) {
        showUnplayable(loop);
        return;
    }
    m_pNameLabel->setText(nameText(loop));
    // The row's length stands until the player has read the new file (it may meanwhile still
    // report the length of the one before, and a pedal loop is fetched first).
    m_iExpectedMs = static_cast<qint64>(loop.fLength);
    m_pPositionLabel->setText(waveformtime::format(0, m_iExpectedMs));
    m_pTotalLabel->setText(waveformtime::format(m_iExpectedMs, m_iExpectedMs));

    QString local = path;
    if (bInDevice) {
        // The previous loop's waveform does not stand for this one while it is fetched.
        if (loop.strTempPath.isEmpty() || !QFileInfo(loop.strTempPath).isFile())
            m_pSeekBar->setCurrentSource(QString());
        // An existing working copy is used as it is; otherwise the loop is read from the pedal,
        // and an empty result means the read failed.
        local = QFileInfo(loop.strTempPath).isFile() && !loop.strTempPath.isEmpty()
            ? slashed(loop.strTempPath)
            : fetchPedalLoop(details, loop, path);
        if (local.isEmpty()) {
            showUnplayable(loop);
            return;
        }
    }
    if (local == current)
        m_pPlayer->setSource(QString()); // new audio under the loaded name: load it afresh
    m_pPlayer->setSource(local);
    // Taken after loading, from the file now in place, for the next selection's comparison.
    m_strLoadedStamp = stamp(local);
    // The waveform always gets the local file, never the pedal path.
    m_pSeekBar->setCurrentSource(local);
    // Shows the row's length until the player has read the file.
    updateTime();
}

QString JWaveformView::fetchPedalLoop(
    const stDeviceData& details, const stLoop& loop, const QString& strDevicePath)
{
    // Internal or External follows the pedal memory, so ".../Patch07/PhraseA/phrase.wav" maps to
    // Internal/07/PhraseA/phrase.wav. targetPath removes a stale file there and picks a unique
    // name beside it.
    const QString working = pedalloopfetch::workingPath(strTempDirPath, strDevicePath, details.bInternal);
    const QString target = pedalloopfetch::targetPath(working);
    // The folders are made before the read so that the local path can be written.
    QDir().mkpath(QFileInfo(working).absolutePath());
    QFile(working).open(QIODevice::WriteOnly);

    // The read's dialog sits over the content pane's active view, or over this pane when there is
    // none.
    QWidget* parent = JContentView::GetInstance()->activeView();
    const int result
        = pedalaudiofetch::readPedalFile(strDevicePath, target, parent != nullptr ? parent : this);
    // A failed read is not remembered as a working copy: the next selection tries again.
    if (result != 0 || QFileInfo(target).size() == 0) {
        J_LOG_WARNING("Reading %s from the pedal failed (%d)", qUtf8Printable(strDevicePath), result);
        return {};
    }
    // The row gets the new working copy only when a library is present, so the next selection can
    // use it without reading the pedal.
    if (JDatabaseManager* pLibrary = shellservices::library(m_pServices))
        looprows::setWorkingCopy(*pLibrary, loop.iLibraryId, target);
    return target;
}

// Loading disables Previous and Next only. Stopped and paused enable all three only with a source
// loaded. Playing enables all three and shows Pause. Buffering enables Previous and Next. An error
// disables all three when fatal and otherwise pauses; either way it shows the player's error text
// in a warning box.
void JWaveformView::stateChanged(JPlayer::E_STATE eNew, JPlayer::E_STATE)
{
    J_TRACE();
    const bool valid = m_pPlayer->hasSource();
    switch (eNew) {
    case JPlayer::E_LOADING:
        m_pPreviousButton->setEnabled(false);
        m_pNextButton->setEnabled(false);
        break;
    case JPlayer::E_STOPPED:
    case JPlayer::E_PAUSED:
        m_pPlayButton->setChecked(false);
        m_pPlayButton->setToolTip(tr("Play"));
        m_pPlayButton->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        m_pPlayButton->setEnabled(valid);
        m_pPreviousButton->setEnabled(valid);
        m_pNextButton->setEnabled(valid);
        break;
    case JPlayer::E_PLAYING:
        m_pPlayButton->setToolTip(tr("Pause"));
        m_pPlayButton->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
        m_pPlayButton->setEnabled(true);
        m_pPlayButton->setChecked(true);
        m_pPreviousButton->setEnabled(true);
        m_pNextButton->setEnabled(true);
        break;
    case JPlayer::E_BUFFERING:
        m_pPreviousButton->setEnabled(true);
        m_pNextButton->setEnabled(true);
        break;
    case JPlayer::E_ERROR: {
        if (m_pPlayer->isFatalError()) {
            m_pPlayButton->setEnabled(false);
            m_pPreviousButton->setEnabled(false);
            m_pNextButton->setEnabled(false);
        } else {
            m_pPlayer->pause();
            m_pPlayButton->setToolTip(tr("Play"));
        }
        JPrompter::stMessage message;
        message.eKind = JPrompter::Kind::Warning;
        message.strTitle = QStringLiteral("Phonon Mediaplayer");
        message.strText = m_pPlayer->errorString();
        message.buttons = QMessageBox::Close;
        // One box per error, since JPlayer emits E_ERROR once for each error.
        JPrompter::instance().message(this, message);
        break;
    }
    }
}

void JWaveformView::playPause()
{
    J_TRACE();
    // Space in a table arrives here too, also when no single loop is loaded.
    if (!isEnabled() || !m_pPlayer->hasSource())
        return;
    if (m_pPlayer->isPlaying()) {
        m_pPlayer->pause();
        return;
    }
    // A loop that played to its end starts again from the beginning.
    if (m_pPlayer->duration() > 0 && m_pPlayer->position() >= m_pPlayer->duration())
        m_pPlayer->seek(0);
    m_pPlayer->play();
}

void JWaveformView::onMutedChanged(bool bMuted)
{
    // Null until initializeUIComponents has made the button.
    if (m_pMuteButton == nullptr)
        return;
    m_pMuteButton->setIcon(QIcon(bMuted ? QStringLiteral(":/images/Playback/volume_icon_mute.png")
                                        : QStringLiteral(":/images/Playback/volume_icon_on.png")));
    m_pMuteButton->setChecked(bMuted);
}

void JWaveformView::updateTime()
{
    if (!isEnabled() || m_pPlayer == nullptr || m_pPositionLabel == nullptr)
        return;
    // Until the new file is read, the position is 0 and the total is the row's length, because the
    // player may still report the previous file.
    const bool loaded = m_pPlayer->isSourceLoaded();
    const qint64 position = loaded ? m_pPlayer->position() : 0;
    const qint64 total = loaded && m_pPlayer->duration() > 0 ? m_pPlayer->duration() : m_iExpectedMs;
    // With nothing loaded and no row length, the position label is blanked and the total label is
    // left as it is.
    if (position == 0 && total == 0) {
        m_pPositionLabel->clear();
        return;
    }
    m_pPositionLabel->setText(waveformtime::format(position, total));
    // A zero total leaves the total label unchanged.
    if (total != 0)
        m_pTotalLabel->setText(waveformtime::format(total, total));
    // The same numbers move the waveform's line; a zero total hides it.
    m_pSeekBar->waveform()->setPlayPosition(position, total);
}
