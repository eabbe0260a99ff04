// The loop audio edits of the Convert File menu on real files, a real library file and the
// simulated pedal: normalize, attenuate, multiply, Match Loudness and Smooth Loop Join.
#include "audio/envelope.h"
#include "audio/loopjoin.h"
#include "audio/loudness.h"
#include "core/paths.h"
#include "device/jdeviceinterface.h"
#include "device/snapshotstore.h"
#include "library/jdatabasemanager.h"
#include "support/audiofixture.h"
#include "support/panerig.h"
#include "support/pluggedpedal.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testfiles.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/contentops.h"
#include "ui/content/ops/jloopclipboard.h"
#include "ui/content/ops/loopaudioedits.h"
#include "ui/content/ops/loudnessdialog.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/celleditundo.h"
#include "ui/undo/jcontentviewcommand.h"
#include "ui/widgets/jstatusline.h"

#include <QAction>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <limits>

using testfiles::contents;

namespace {
constexpr int kList = 5;

float peakOf(const QString& path)
{
    float peak = 0.0F;
    for (float s : audiofixture::read(path).samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// Files the desktop's trash holds (the test's private home).
QStringList trashed()
{
    QStringList names;
    QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Trash/files"),
        QDir::Files);
    while (it.hasNext())
        names << QFileInfo(it.next()).fileName();
    return names;
}
} // namespace

class TestAudioEdits : public QObject {
    Q_OBJECT
private:
    ContentPaneRig m_rig;
    FakeList m_list {kList, QStringLiteral("Set")};

    JContentView& pane() { return *m_rig.pane; }
    ScriptedPrompter& prompter() { return **m_rig.prompter; }
    JTableView* view() { return pane().firstView(); }
    JSqlTableModel* model() { return pane().firstModel(); }
    JLoopAudioEdits* edits() { return pane().findChild<JLoopAudioEdits*>(); }
    void trigger(JToolbar::E_ACTION_TYPE eType) { m_rig.toolbar->getAction(eType)->trigger(); }

    // A mono or stereo tone of `amplitude` lasting `frames` at 44.1 kHz, 16 bits.
    QString tone(const QString& name, float amplitude, long long frames, int channels = 1, double hz = 441.0)
    {
        const QString path = m_rig.audio->filePath(name);
        const auto audio = audiofixture::make(44100, channels, frames, [amplitude, hz](long long f, int) {
            return amplitude
                * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(f) / 44100.0));
        });
        return audiofixture::write(path, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16) ? path : QString();
    }
    QSqlRecord row(int id) const
    {
        QSqlQuery query(dbm->database());
        query.prepare(QStringLiteral("SELECT * FROM loops WHERE id=?"));
        query.addBindValue(id);
        return query.exec() && query.next() ? query.record() : QSqlRecord();
    }
    void sql(const QString& text, const QVariantList& values = {})
    {
        QSqlQuery query(dbm->database());
        query.prepare(text);
        for (const QVariant& v : values)
            query.addBindValue(v);
        QVERIFY2(query.exec(), qPrintable(text));
    }
    void select(const QList<int>& rows)
    {
        QItemSelection selection;
        for (int r : rows)
            selection.select(model()->index(r, 0), model()->index(r, 0));
        view()->selectionModel()->select(
            selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Q_EMIT m_rig.toolbar->editMenuAboutToShow();
    }
    void showLibrary()
    {
        pane().onSelectedLibrary();
        pane().refreshViews();
    }
    // The pedal plugged in with a loop written into internal slot 1 from `file`, its memory
    // shown and the slot's row selected. Returns the slot row's id.
    int pedalLoop(const QStringList& args, const QString& file)
    {
        const QList<int> rows = m_rig.plugInWithLoop(args, 1, QStringLiteral("Riff"), file);
        if (rows.isEmpty())
            return -1;
        select({model()->rowOfId(rows.first())});
        return rows.first();
    }
    QString pedalAudio() const
    {
        return m_rig.pedal->slotFolder(true, 1) + QStringLiteral("/PhraseA/phrase.wav");
    }

private Q_SLOTS:
    void initTestCase() { QDir(SnapshotStore::defaultRoot()).removeRecursively(); }
    void init() { m_rig.setUp(); }
    void cleanup()
    {
        JLoudnessDialog::setRunner({});
        m_rig.tearDown();
    }

    // Replacing a library loop's file: one information box when two rows are selected, only
    // the first loop changes, its row keeps its id, is renamed after its file, gets its length
    // measured and a new patch identifier only when it had one. The old audio is in the trash,
    // nothing of the edit is left beside the file, and the waveform's overview is read anew.
    void normalizeReplacesTheFile_data()
    {
        QTest::addColumn<bool>("twoSelected");
        QTest::addColumn<QString>("guid");
        QTest::newRow("two selected, with identity") << true << "11111111-2222-3333-4444-555555555555";
        QTest::newRow("one selected, no identity") << false << "";
    }
    void normalizeReplacesTheFile()
    {
        QFETCH(bool, twoSelected);
        QFETCH(QString, guid);
        const QString first = tone(QStringLiteral("first.wav"), 0.25F, 22050);
        const QString second = tone(QStringLiteral("second.wav"), 0.25F, 22050);
        const int id = m_rig.fx->addLibraryLoop(QStringLiteral("Old name"), first, 0, guid);
        m_rig.fx->addLibraryLoop(QStringLiteral("Second"), second);
        showLibrary();
        QVERIFY(envelope::cached(first) != nullptr);
        select(twoSelected ? QList<int> {0, 1} : QList<int> {0});

        if (twoSelected)
            prompter().answers << QMessageBox::Ok;
        prompter().answers << QMessageBox::Yes;
        trigger(JToolbar::E_ACTION_NORMALIZE);

        QCOMPARE(prompter().asked.size(), twoSelected ? 2 : 1);
        if (twoSelected)
            QCOMPARE(prompter().asked.first().strText,
                QStringLiteral("Only the first file will be normalized/attenuated."));
        QCOMPARE(
            prompter().asked.last().strText, QStringLiteral("Do you want to replace the file 'first.wav'"));
        QVERIFY(std::fabs(peakOf(first) - std::pow(10.0F, -0.3F / 20.0F)) < 0.002F);
        QVERIFY(std::fabs(peakOf(second) - 0.25F) < 0.001F);
        const QSqlRecord after = row(id);
        // The audio changed, not the loop: its name stays the one the user gave it.
        QCOMPARE(after.value(QStringLiteral("Name")).toString(), QStringLiteral("Old name"));
        QCOMPARE(after.value(QStringLiteral("Length")).toString(), QStringLiteral("00:00.500"));
        const QString newGuid = after.value(QStringLiteral("guidpatch")).toString();
        if (guid.isEmpty()) {
            QVERIFY(newGuid.isEmpty());
        } else {
            QCOMPARE(newGuid.size(), 36);
            QVERIFY(newGuid != guid);
        }
        QCOMPARE(m_rig.fx->count(), 2);
        QVERIFY(envelope::lookup(first) == nullptr);
        // The old audio waits beside the file (hidden) while the step can be undone, and goes to
        // the trash once the step leaves the stack.
        QCOMPARE(QDir(m_rig.audio->path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
        const qsizetype inTrash = trashed().size();
        m_rig.undo->clear();
        QCOMPARE(QDir(m_rig.audio->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(trashed().size(), inTrash + 1);
        QVERIFY2(
            trashed().contains(QStringLiteral("first (before edit).wav")), qPrintable(trashed().join(',')));
    }

    // Every audio edit is one undo step, on a library loop and on a pedal loop: undo brings the
    // audio back byte for byte (on the pedal through the edit's snapshot and the safe slot write)
    // with the row as it was, redo the edited audio; each ends on the status line.
    void eachEditUndoesAndRedoes_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("onPedal");
        const char* const names[]
            = {"normalize", "attenuate 6 dB", "multiply 3x", "smooth join", "match loudness"};
        for (int edit = 0; edit < 5; ++edit) {
            QTest::addRow("%s, library", names[edit]) << edit << false;
            QTest::addRow("%s, pedal", names[edit]) << edit << true;
        }
    }
    void eachEditUndoesAndRedoes()
    {
        QFETCH(int, edit);
        QFETCH(bool, onPedal);
        // A tone cut mid-cycle: its join clicks, so every edit has something to do.
        const QString file = tone(QStringLiteral("take.wav"), 0.2F, 22050, 2, 441.7);
        int id = -1;
        if (onPedal) {
            id = pedalLoop({}, file);
        } else {
            id = m_rig.fx->addLibraryLoop(
                QStringLiteral("Take"), file, 0, QStringLiteral("11111111-2222-3333-4444-555555555555"));
            showLibrary();
            select({0});
        }
        QVERIFY(id > 0);
        const QString audio = onPedal ? pedalAudio() : file;
        const QByteArray before = contents(audio);
        const QSqlRecord rowBefore = row(id);
        if (!onPedal)
            prompter().answers << QMessageBox::Yes; // replace the file
        JLoudnessDialog::setRunner([](JLoudnessDialog&) { return int(QDialog::Accepted); });
        switch (edit) {
        case 0:
            trigger(JToolbar::E_ACTION_NORMALIZE);
            break;
        case 1:
            trigger(JToolbar::E_ACTION_ATTENUATE_6DB);
            break;
        case 2:
            trigger(JToolbar::E_ACTION_MULTIPLY_3X);
            break;
        case 3:
            edits()->smoothJoinAction()->trigger();
            break;
        default:
            edits()->matchLoudness();
            break;
        }
        const QByteArray after = contents(audio);
        QVERIFY(!after.isEmpty());
        QVERIFY(after != before);
        QCOMPARE(m_rig.undo->count(), 1);
        // The Edit menu names the loop (the pedal's copy of it is called "Riff"), and on the pedal
        // the slot that undo writes.
        QVERIFY2(m_rig.undo->undoText().contains(onPedal ? QStringLiteral("Riff") : QStringLiteral("Take")),
            qPrintable(m_rig.undo->undoText()));
        QVERIFY2(m_rig.undo->undoText().contains(QStringLiteral(" of the internal memory")) == onPedal,
            qPrintable(m_rig.undo->undoText()));
        QVERIFY2(statusline::last().startsWith(QStringLiteral("Done: ")), qPrintable(statusline::last()));
        const QSqlRecord rowAfter = row(id);
        // An edit changes the audio and its length, never the loop's name or description.
        for (const char* column : {"Name", "Description", "Artist"})
            QCOMPARE(rowAfter.value(QLatin1String(column)), rowBefore.value(QLatin1String(column)));

        m_rig.undo->undo();
        QCOMPARE(contents(audio), before);
        QCOMPARE(row(id).value(QStringLiteral("Length")), rowBefore.value(QStringLiteral("Length")));
        QCOMPARE(row(id).value(QStringLiteral("guidpatch")), rowBefore.value(QStringLiteral("guidpatch")));
        QVERIFY2(statusline::last().startsWith(QStringLiteral("Undone: ")), qPrintable(statusline::last()));
        if (onPedal) {
            // The waveform plays what the pedal has.
            QCOMPARE(contents(row(id).value(QStringLiteral("temppath")).toString()), before);
            QVERIFY2(m_rig.pedal->bracketProblem(1).isEmpty(), qPrintable(m_rig.pedal->bracketProblem(1)));
        }
        m_rig.undo->redo();
        QCOMPARE(contents(audio), after);
        QCOMPARE(row(id).value(QStringLiteral("Length")), rowAfter.value(QStringLiteral("Length")));
        QVERIFY2(statusline::last().startsWith(QStringLiteral("Redone: ")), qPrintable(statusline::last()));
        QVERIFY2(prompter().asked.size() <= 1, qPrintable(prompter().asked.value(1).strText));
    }

    // A loop saved as a new file by an edit leaves the library with undo (its file under a hidden
    // name) and comes back under the same id with redo.
    void saveAsUndoRemovesTheNewLoop()
    {
        const QString file = tone(QStringLiteral("source.wav"), 0.25F, 22050);
        const QByteArray source = contents(file);
        m_rig.fx->addLibraryLoop(QStringLiteral("Source"), file);
        showLibrary();
        select({0});
        const QString target = m_rig.audio->filePath(QStringLiteral("louder.wav"));
        prompter().answers << QMessageBox::No;
        prompter().fileAnswers << QStringList {target};
        trigger(JToolbar::E_ACTION_NORMALIZE);
        QCOMPARE(m_rig.fx->count(QStringLiteral("Name='louder'")), 1);
        const QByteArray edited = contents(target);
        QVERIFY(!edited.isEmpty());
        m_rig.undo->undo();
        QCOMPARE(m_rig.fx->count(), 1);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(contents(file), source);
        m_rig.undo->redo();
        QCOMPARE(m_rig.fx->count(QStringLiteral("Name='louder'")), 1);
        QCOMPARE(contents(target), edited);
    }

    // A loop holding a sample that is not a number is never normalized into full scale: the file
    // stays as it is and the box names the sample.
    void nonFiniteSampleIsNamed()
    {
        const QString file = m_rig.audio->filePath(QStringLiteral("nan.wav"));
        const auto audio = audiofixture::make(44100, 1, 22050,
            [](long long f, int) { return f == 4410 ? std::numeric_limits<float>::quiet_NaN() : 0.25F; });
        QVERIFY(audiofixture::write(file, audio, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        const QByteArray before = contents(file);
        m_rig.fx->addLibraryLoop(QStringLiteral("Nan"), file);
        showLibrary();
        select({0});
        prompter().answers << QMessageBox::Yes << QMessageBox::Ok;
        trigger(JToolbar::E_ACTION_NORMALIZE);
        QTRY_VERIFY(!prompter().asked.isEmpty()
            && prompter().asked.last().strText.contains(
                QStringLiteral("frame 4410 (0.100 s), channel 1 of 1 is NaN")));
        QCOMPARE(contents(file), before);
    }

    // Saving as: the loop's own file stays; the result is a new library loop without
    // identifiers that becomes the selected row. An existing other file is asked about by its own
    // name and written; the loop's file is never what gets replaced.
    void attenuateSavesAs_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("another existing file") << true;
    }
    void attenuateSavesAs()
    {
        QFETCH(bool, existing);
        const QString file = tone(QStringLiteral("loop.wav"), 0.5F, 4410);
        const QByteArray before = contents(file);
        const QString target = existing ? tone(QStringLiteral("other.wav"), 0.1F, 100)
                                        : m_rig.audio->filePath(QStringLiteral("quieter.wav"));
        m_rig.fx->addLibraryLoop(
            QStringLiteral("Loop"), file, 3, QStringLiteral("11111111-2222-3333-4444-555555555555"));
        showLibrary();
        select({0});

        prompter().answers << QMessageBox::No;
        prompter().fileAnswers << QStringList {target};
        if (existing)
            prompter().promptAnswers << JPrompter::stPromptAnswer {0, -1};
        trigger(JToolbar::E_ACTION_ATTENUATE_3DB);

        QCOMPARE(prompter().fileRequests.size(), 1);
        QCOMPARE(prompter().fileRequests.first().strFilter, QStringLiteral("*.wav"));
        QVERIFY(!prompter().fileRequests.first().bConfirmOverwrite);
        if (existing) {
            QCOMPARE(prompter().prompts.first().strText,
                QStringLiteral("other.wav already exists.\nDo you want to replace it?"));
        }
        QCOMPARE(contents(file), before);
        QVERIFY(std::fabs(peakOf(target) - 0.5F * std::pow(10.0F, -3.0F / 20.0F)) < 0.002F);
        QCOMPARE(m_rig.fx->count(), 2);
        const int added
            = m_rig.fx->count(QStringLiteral("Name='%1' AND guidpatch IS NULL AND guidoriginal IS NULL "
                                             "AND tarvolistid IS NULL AND Rating=3 AND Length='00:00.100'")
                                  .arg(QFileInfo(target).completeBaseName()));
        QCOMPARE(added, 1);
        const int row = view()->singleSelectedRow();
        QVERIFY(row >= 0);
        QCOMPARE(model()->rawValue(row, QStringLiteral("filepath")).toString(),
            QFileInfo(target).absoluteFilePath());
    }

    // The ten-minute limit on the row's length: 02:30.000 four times is exactly ten minutes and
    // allowed, five times is refused before anything is asked or written.
    void multiplyLengthLimit_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("4x") << int(JToolbar::E_ACTION_MULTIPLY_4X) << true;
        QTest::newRow("5x") << int(JToolbar::E_ACTION_MULTIPLY_5X) << false;
    }
    void multiplyLengthLimit()
    {
        QFETCH(int, action);
        QFETCH(bool, allowed);
        const QString file = tone(QStringLiteral("short.wav"), 0.3F, 4410);
        const int id = m_rig.fx->addLibraryLoop(QStringLiteral("Short"), file);
        sql(QStringLiteral("UPDATE loops SET Length='02:30.000' WHERE id=?"), {id});
        showLibrary();
        select({0});
        prompter().answers << (allowed ? QMessageBox::Yes : QMessageBox::Ok);
        trigger(static_cast<JToolbar::E_ACTION_TYPE>(action));
        if (allowed) {
            QCOMPARE(audiofixture::read(file).frames(), 4 * 4410LL);
            QCOMPARE(m_rig.fx->value(id, QStringLiteral("Length")).toString(), QStringLiteral("00:00.400"));
        } else {
            QCOMPARE(prompter().asked.first().strTitle, QStringLiteral("File length exceeds."));
            QCOMPARE(prompter().asked.first().strText,
                QStringLiteral(
                    "The file can not be multiplied as the resulting file length would exceed 10 minutes."));
            QCOMPARE(audiofixture::read(file).frames(), 4410LL);
        }
    }

    // Multiplying a pedal loop by 2 needs room for one more copy in its memory: without it the
    // storage message is shown and nothing reaches the pedal.
    void multiplyPedalLoopWithoutRoom()
    {
        const QString file = tone(QStringLiteral("riff.wav"), 0.3F, 44100, 2);
        const int id = pedalLoop({QStringLiteral("--internal-kib"), QStringLiteral("1024")}, file);
        QVERIFY(id > 0);
        const QByteArray before = contents(pedalAudio());
        QVERIFY(!before.isEmpty());
        const QSqlRecord rowBefore = row(id);
        prompter().answers << QMessageBox::Ok;
        trigger(JToolbar::E_ACTION_MULTIPLY_2X);
        QCOMPARE(prompter().asked.size(), 1);
        QCOMPARE(prompter().asked.first().strText,
            QStringLiteral(
                "There is not enough space on internal storage to multiply the file. Please free some "
                "space and try again."));
        QCOMPARE(contents(pedalAudio()), before);
        QCOMPARE(row(id), rowBefore);
    }

    // Normalizing a pedal loop changes the audio on the pedal (through the snapshotting write)
    // and no column of its row. Without a working copy the loop is read afresh under a name of
    // its own, and the result never overwrites what it is read from.
    void normalizePedalLoop_data()
    {
        QTest::addColumn<bool>("workingCopy");
        QTest::newRow("with its working copy") << true;
        QTest::newRow("without a working copy") << false;
    }
    void normalizePedalLoop()
    {
        QFETCH(bool, workingCopy);
        const QString file = tone(QStringLiteral("riff.wav"), 0.2F, 22050, 2);
        const int id = pedalLoop({}, file);
        QVERIFY(id > 0);
        if (!workingCopy) {
            sql(QStringLiteral("UPDATE loops SET temppath=NULL WHERE id=?"), {id});
            pane().refreshViews();
            select({0});
            // A file left by an earlier edit of another loop must not stand in for this one.
            QVERIFY(!strTempDirPath.isEmpty()); // made by the write above
            QFile stale(strTempDirPath + QStringLiteral("/tempLoop.wav"));
            QVERIFY(QFile::copy(tone(QStringLiteral("stale.wav"), 0.9F, 100, 2), stale.fileName()));
        }
        const QSqlRecord rowBefore = row(id);
        QVERIFY(std::fabs(peakOf(pedalAudio()) - 0.2F) < 0.002F);
        trigger(JToolbar::E_ACTION_NORMALIZE);
        QVERIFY2(prompter().asked.isEmpty(), qPrintable(prompter().asked.value(0).strText));
        QVERIFY(std::fabs(peakOf(pedalAudio()) - std::pow(10.0F, -0.3F / 20.0F)) < 0.002F);
        QCOMPARE(audiofixture::read(pedalAudio()).frames(), 22050LL);
        QCOMPARE(row(id), rowBefore);
        if (workingCopy) {
            QCOMPARE(
                contents(rowBefore.value(QStringLiteral("temppath")).toString()), contents(pedalAudio()));
        }
        QVERIFY2(m_rig.pedal->bracketProblem(1).isEmpty(), qPrintable(m_rig.pedal->bracketProblem(1)));
        QVERIFY(!SnapshotStore().list().isEmpty()); // the slot was kept before it changed
    }

    // The pedal gone before the edited audio reaches it: the user is told, and neither the
    // loop's working copy nor its row changes.
    void normalizeWhenThePedalIsGone()
    {
        const QString file = tone(QStringLiteral("riff.wav"), 0.2F, 22050, 2);
        const int id = pedalLoop({}, file);
        QVERIFY(id > 0);
        const QSqlRecord rowBefore = row(id);
        const QString working = rowBefore.value(QStringLiteral("temppath")).toString();
        const QByteArray before = contents(working);
        QVERIFY(!before.isEmpty());
        QCOMPARE(m_rig.pedal->sim().command(QStringLiteral("unplug")), QStringLiteral("ok"));
        prompter().answers << QMessageBox::Ok;
        trigger(JToolbar::E_ACTION_NORMALIZE);
        QCOMPARE(prompter().asked.size(), 1);
        QCOMPARE(prompter().asked.first().strTitle, QStringLiteral("Operation failed."));
        QCOMPARE(contents(working), before);
        QCOMPARE(row(id), rowBefore);
    }

    // Match Loudness over a whole list (nothing selected): three loops of different levels reach
    // -16 LUFS; a spiky loop whose peaks would cross the -1 dBTP ceiling gets only as much gain as
    // the ceiling allows, and the table says so.
    void matchLoudnessOfAList()
    {
        for (int slot = 1; slot <= 6; ++slot)
            m_rig.fx->addListSlot(kList, slot);
        const QList<QPair<QString, QString>> loops {
            {QStringLiteral("Quiet"), tone(QStringLiteral("quiet.wav"), 0.02F, 88200)},
            {QStringLiteral("Middle"), tone(QStringLiteral("middle.wav"), 0.1F, 88200, 2, 1000.0)},
            {QStringLiteral("Loud"), tone(QStringLiteral("loud.wav"), 0.7F, 88200)},
        };
        for (int i = 0; i < loops.size(); ++i)
            sql(QStringLiteral("UPDATE loops SET isvalid='true', Name=?, filepath=? WHERE tarvolistid=? AND "
                               "\"Loop #\"=?"),
                {loops[i].first, loops[i].second, kList, i + 1});
        // A quiet hum with loud single-sample clicks: little loudness, high peaks.
        const QString spiky = m_rig.audio->filePath(QStringLiteral("spiky.wav"));
        QVERIFY(audiofixture::write(spiky,
            audiofixture::make(44100, 1, 88200,
                [](long long f, int) {
                    return f % 4410 == 0
                        ? 0.5F
                        : 0.01F * static_cast<float>(std::sin(2.0 * M_PI * 441.0 * f / 44100.0));
                }),
            SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        sql(QStringLiteral("UPDATE loops SET isvalid='true', Name='Spiky', filepath=? WHERE tarvolistid=? "
                           "AND \"Loop #\"=4"),
            {spiky, kList});
        Q_EMIT m_rig.resources->tarvoListSelected(&m_list);
        select({});

        QStringList gainTexts;
        JLoudnessDialog::setRunner([&gainTexts](JLoudnessDialog& dialog) {
            for (int r = 0; r < dialog.table()->rowCount(); ++r)
                gainTexts << dialog.table()->item(r, JLoudnessDialog::E_COL_GAIN)->text();
            return dialog.targetLufs() == -16.0 && dialog.ceilingDbtp() == -1.0 ? int(QDialog::Accepted)
                                                                                : int(QDialog::Rejected);
        });
        prompter().answers << QMessageBox::Yes;
        edits()->matchLoudness();

        QCOMPARE(gainTexts.size(), 4);
        QVERIFY2(gainTexts[3].endsWith(QStringLiteral(" *")), qPrintable(gainTexts[3]));
        for (int i = 0; i < loops.size(); ++i) {
            loudness::stLoudness measured;
            QVERIFY(loudness::measure(loops[i].second, measured));
            QVERIFY2(std::fabs(measured.dIntegratedLufs + 16.0) <= 0.2,
                qPrintable(QStringLiteral("%1: %2 LUFS").arg(loops[i].first).arg(measured.dIntegratedLufs)));
            QCOMPARE(audiofixture::read(loops[i].second).frames(), 88200LL);
        }
        loudness::stLoudness measured;
        QVERIFY(loudness::measure(spiky, measured));
        QVERIFY2(measured.dTruePeakDbtp <= -1.0 + 0.1, qPrintable(QString::number(measured.dTruePeakDbtp)));
        QVERIFY(measured.dIntegratedLufs < -17.0);
        QVERIFY(measured.dTruePeakDbtp > -1.5); // it did get the gain the ceiling allows
    }

    // A loop in a format that is read but never written (MP3) is named before Apply as staying as
    // it is; the others change, and nothing fails after the fact.
    void matchLoudnessSaysWhatItCannotRewrite()
    {
        const QString quiet = tone(QStringLiteral("quiet.wav"), 0.02F, 88200);
        const QString mp3 = m_rig.audio->filePath(QStringLiteral("song.mp3"));
        if (!audiofixture::write(mp3,
                audiofixture::make(44100, 1, 88200,
                    [](long long f, int) { return 0.05F * static_cast<float>(std::sin(f * 0.0628)); }),
                SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III))
            QSKIP("this libsndfile writes no MP3");
        const QByteArray mp3Before = contents(mp3);
        m_rig.fx->addLibraryLoop(QStringLiteral("Quiet"), quiet, 2);
        m_rig.fx->addLibraryLoop(QStringLiteral("Song"), mp3, 4);
        showLibrary();
        select({0, 1});
        QString summary;
        QStringList gains;
        JLoudnessDialog::setRunner([&](JLoudnessDialog& dialog) {
            summary = dialog.summary()->text();
            for (int r = 0; r < dialog.table()->rowCount(); ++r)
                gains << dialog.table()->item(r, JLoudnessDialog::E_COL_GAIN)->text();
            return int(QDialog::Accepted);
        });
        prompter().answers << QMessageBox::Yes;
        edits()->matchLoudness();
        QVERIFY2(summary.contains(QStringLiteral("1 loop will change."))
                && summary.contains(QStringLiteral("1 loop cannot be rewritten in its file format")),
            qPrintable(summary));
        QVERIFY2(gains.contains(QStringLiteral("stays")), qPrintable(gains.join(',')));
        QCOMPARE(contents(mp3), mp3Before);
        loudness::stLoudness measured;
        QVERIFY(loudness::measure(quiet, measured));
        QVERIFY2(std::fabs(measured.dIntegratedLufs + 16.0) <= 0.2,
            qPrintable(QString::number(measured.dIntegratedLufs)));
        QCOMPARE(prompter().asked.size(), 1); // the replace question, no failure afterwards
    }

    // Match Loudness saved as new loops: the loops' own files stay, each result is a new library
    // loop in the chosen folder, and a file of the same name already there is not overwritten.
    void matchLoudnessSavesAsNewLoops()
    {
        const QString quiet = tone(QStringLiteral("quiet.wav"), 0.02F, 88200);
        const QString loud = tone(QStringLiteral("loud.wav"), 0.6F, 88200);
        const QByteArray quietBefore = contents(quiet);
        const QByteArray loudBefore = contents(loud);
        m_rig.fx->addLibraryLoop(QStringLiteral("quiet"), quiet, 2);
        m_rig.fx->addLibraryLoop(QStringLiteral("loud"), loud, 4);
        const QString folder = m_rig.audio->filePath(QStringLiteral("levelled"));
        QVERIFY(QDir().mkpath(folder));
        const QString occupied = folder + QStringLiteral("/quiet.wav");
        QVERIFY(QFile::copy(tone(QStringLiteral("other.wav"), 0.3F, 100), occupied));
        const QByteArray occupiedBefore = contents(occupied);
        showLibrary();
        select({0, 1});

        JLoudnessDialog::setRunner([](JLoudnessDialog&) { return int(QDialog::Accepted); });
        prompter().answers << QMessageBox::No;
        prompter().fileAnswers << QStringList {folder};
        edits()->matchLoudness();

        QCOMPARE(prompter().fileRequests.size(), 1);
        QCOMPARE(contents(quiet), quietBefore);
        QCOMPARE(contents(loud), loudBefore);
        QCOMPARE(contents(occupied), occupiedBefore);
        QCOMPARE(m_rig.fx->count(), 4);
        for (const QString& name : {QStringLiteral("quiet 2"), QStringLiteral("loud")}) {
            const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".wav");
            QCOMPARE(m_rig.fx->count(QStringLiteral("Name='%1' AND filepath='%2' AND guidpatch IS NULL AND "
                                                    "Length='00:02.000'")
                                         .arg(name, path)),
                1);
            loudness::stLoudness measured;
            QVERIFY(loudness::measure(path, measured));
            QVERIFY2(std::fabs(measured.dIntegratedLufs + 16.0) <= 0.2,
                qPrintable(QStringLiteral("%1: %2 LUFS").arg(name).arg(measured.dIntegratedLufs)));
        }
    }

    // The rows of a match are stored whole or not at all: when one cannot be written, none is,
    // the user is told, and Undo still puts the old audio of both files back.
    void matchLoudnessKeepsNoHalfOfItsRows()
    {
        const QString quiet = tone(QStringLiteral("quiet.wav"), 0.02F, 88200);
        const QString loud = tone(QStringLiteral("loud.wav"), 0.6F, 88200);
        const QByteArray quietBefore = contents(quiet);
        const QByteArray loudBefore = contents(loud);
        // An identity, so that a stored row would show its new one.
        m_rig.fx->addLibraryLoop(
            QStringLiteral("quiet"), quiet, 2, QStringLiteral("11111111-2222-3333-4444-555555555555"));
        m_rig.fx->addLibraryLoop(QStringLiteral("loud"), loud, 4);
        showLibrary();
        select({0, 1});
        sql(QStringLiteral("CREATE TRIGGER refuse_loud BEFORE UPDATE ON loops WHEN OLD.Name='loud' BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END"));
        const QStringList rowsBefore = LoopFixture::snapshot();
        JLoudnessDialog::setRunner([](JLoudnessDialog&) { return int(QDialog::Accepted); });
        prompter().answers << QMessageBox::Yes << QMessageBox::Ok;
        edits()->matchLoudness();

        QCOMPARE(LoopFixture::snapshot(), rowsBefore);
        QCOMPARE(prompter().asked.size(), 2);
        QVERIFY2(prompter().asked[1].strText.contains(QStringLiteral("refused")),
            qPrintable(prompter().asked[1].strText));
        QVERIFY(contents(quiet) != quietBefore);
        QVERIFY(contents(loud) != loudBefore);
        QCOMPARE(m_rig.undo->count(), 1);
        sql(QStringLiteral("DROP TRIGGER refuse_loud"));
        m_rig.undo->undo();
        QCOMPARE(contents(quiet), quietBefore);
        QCOMPARE(contents(loud), loudBefore);
    }

    // Match Loudness on two pedal loops: the new audio reaches the pedal through the
    // snapshotting write between the loop-update commands, both old loops in one snapshot set;
    // no question about files, and the rows stay as they were.
    void matchLoudnessOfPedalLoops()
    {
        const QList<int> ids = m_rig.plugInWithLoop(
            {}, 1, QStringLiteral("Riff"), tone(QStringLiteral("riff.wav"), 0.05F, 44100, 2));
        QVERIFY(!ids.isEmpty());
        QVERIFY(
            m_rig.writeLoop(ids, 2, QStringLiteral("Pad"), tone(QStringLiteral("pad.wav"), 0.5F, 44100, 2)));
        select({model()->rowOfId(ids[0]), model()->rowOfId(ids[1])});
        const QSqlRecord firstBefore = row(ids[0]);
        const QSqlRecord secondBefore = row(ids[1]);
        const int setsBefore = SnapshotStore().list().size();

        JLoudnessDialog::setRunner([](JLoudnessDialog&) { return int(QDialog::Accepted); });
        edits()->matchLoudness();

        QVERIFY2(prompter().asked.isEmpty(), qPrintable(prompter().asked.value(0).strText));
        for (int slot : {1, 2}) {
            const QString audio = m_rig.pedal->slotFolder(true, slot) + QStringLiteral("/PhraseA/phrase.wav");
            loudness::stLoudness measured;
            QVERIFY(loudness::measure(audio, measured));
            QVERIFY2(std::fabs(measured.dIntegratedLufs + 16.0) <= 0.2,
                qPrintable(QString::number(measured.dIntegratedLufs)));
            QCOMPARE(audiofixture::read(audio).frames(), 44100LL);
        }
        QVERIFY2(m_rig.pedal->bracketProblem(1).isEmpty(), qPrintable(m_rig.pedal->bracketProblem(1)));
        QCOMPARE(row(ids[0]), firstBefore);
        QCOMPARE(row(ids[1]), secondBefore);
        const QList<SnapshotStore::stSet> sets = SnapshotStore().list();
        QCOMPARE(sets.size(), setsBefore + 1);
        QCOMPARE(sets.last().manifest.slots.size(), 2);
    }

    // Smooth Loop Join on a loop that clicks at its join leaves the length to the frame and the
    // join below the audible threshold; a loop whose join is already smooth is left alone.
    void smoothLoopJoin_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("a tone cut mid-cycle") << 441.7 << true;
        QTest::newRow("whole cycles") << 441.0 << false;
    }
    void smoothLoopJoin()
    {
        QFETCH(double, hz);
        QFETCH(bool, clicks);
        const QString file = tone(QStringLiteral("join.wav"), 0.5F, 44100, 1, hz);
        loopjoin::stJoin join;
        QVERIFY(loopjoin::measure(file, join));
        QCOMPARE(join.bAudible, clicks);
        const QByteArray before = contents(file);
        m_rig.fx->addLibraryLoop(QStringLiteral("Join"), file);
        showLibrary();
        select({0});
        prompter().answers << (clicks ? QMessageBox::Yes : QMessageBox::Ok);
        edits()->smoothJoinAction()->trigger();
        if (clicks) {
            QCOMPARE(audiofixture::read(file).frames(), 44100LL);
            QVERIFY(loopjoin::measure(file, join));
            QVERIFY2(!join.bAudible, qPrintable(QString::number(join.dRatioDb)));
        } else {
            QVERIFY(prompter().asked.first().strText.contains(QStringLiteral("already smooth")));
            QCOMPARE(contents(file), before);
        }
    }
};

LOOPDESK_GUI_TEST_MAIN(TestAudioEdits)
#include "tst_audioedits.moc"
