#pragma once

// The content pane as the operation tests drive it: its toolbar and undo stack, a stand-in
// resource pane, a strict scripted prompter, a library of real files and a pedal the test may
// plug in. Set up in a test's init() and torn down in its cleanup().
#include "core/stdevicedata.h"
#include "device/jdeviceinterface.h"
#include "library/jdatabasemanager.h"
#include "pedalwrite/pedalwrite.h"
#include "support/audiofixture.h"
#include "support/fakepanes.h"
#include "support/loopfixture.h"
#include "support/pluggedpedal.h"
#include "support/scriptedprompter.h"
#include "ui/content/jcontentview.h"
#include "ui/content/ops/contentops.h"
#include "ui/tables/jsqltablemodel.h"
#include "ui/toolbar/jtoolbar.h"
#include "ui/undo/celleditundo.h"
#include "ui/undo/jcontentviewcommand.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

struct ContentPaneRig {
    std::unique_ptr<LoopFixture> fx;
    std::unique_ptr<QUndoStack> undo;
    std::unique_ptr<JToolbar> toolbar;
    std::unique_ptr<FakeResourcePane> resources;
    std::unique_ptr<JContentView> pane;
    std::unique_ptr<ScopedScriptedPrompter> prompter;
    std::unique_ptr<PluggedPedal> pedal;
    std::unique_ptr<QTemporaryDir> audio;
    std::unique_ptr<FakeNode> node;

    void setUp()
    {
        fx = std::make_unique<LoopFixture>();
        undo = std::make_unique<QUndoStack>();
        toolbar = std::make_unique<JToolbar>(QStringLiteral("Toolbar"));
        toolbar->initializeUIComponents(undo.get());
        pToolBarMain = toolbar.get();
        resources = std::make_unique<FakeResourcePane>();
        prompter = std::make_unique<ScopedScriptedPrompter>();
        (*prompter)->strict = true;
        pedal = std::make_unique<PluggedPedal>();
        audio = std::make_unique<QTemporaryDir>();
        pane = std::make_unique<JContentView>();
        pane->initializeUIComponents();
        pane->connectResourcePane(resources.get());
        contentops::install(pane.get(), toolbar.get(), undo.get());
        pane->resize(900, 600);
        pane->show();
    }

    void tearDown()
    {
        celleditundo::install(nullptr);
        prompter.reset();
        pane.reset();
        JDeviceInterface::DestroyInstance();
        pedal.reset();
        node.reset();
        pToolBarMain = nullptr;
        toolbar.reset();
        undo.reset();
        fx.reset();
        audio.reset();
    }

    // The pedal started with `args` and plugged in with its 200 internal slot rows, then the
    // audio file written into internal slot `iSlot` the program's own way as a library loop named
    // `strName`, and the memory shown. Returns the slot rows' ids (empty when a step failed).
    QList<int> plugInWithLoop(
        const QStringList& args, int iSlot, const QString& strName, const QString& strFile)
    {
        const QString model = QStringLiteral("Tarvo Kiro ZR");
        if (!pedal->start(args) || !pedal->connectFacade())
            return {};
        QList<int> rows;
        for (int slot = 1; slot <= 200; ++slot)
            rows << fx->addDeviceSlot(pedal->sim().devicePath(), model, true, slot);
        node = std::make_unique<FakeNode>(model, pedal->sim().devicePath(), false);
        Q_EMIT resources->clickedMemoryInternal(node.get());
        return writeLoop(rows, iSlot, strName, strFile) ? rows : QList<int>();
    }

    // One more loop written into internal slot `iSlot` of the plugged-in pedal, as above.
    bool writeLoop(const QList<int>& rows, int iSlot, const QString& strName, const QString& strFile)
    {
        const int source = fx->addLibraryLoop(strName, strFile);
        QSqlQuery query(dbm->database());
        query.prepare(QStringLiteral("SELECT * FROM loops WHERE id=?"));
        query.addBindValue(source);
        if (!query.exec() || !query.next())
            return false;
        const QSqlRecord library = query.record();
        const QSqlRecord target = pane->firstModel()->record(pane->firstModel()->rowOfId(rows[iSlot - 1]));
        pedalwrite::stMemory memory;
        memory.strDeviceName = QStringLiteral("Tarvo Kiro ZR");
        memory.strDeviceId = target.value(QStringLiteral("deviceid")).toString();
        pedalwrite::stSettings settings;
        settings.pLibrary = dbm;
        pedalwrite::PedalWrite operation(*JDeviceInterface::GetInstance(), settings);
        if (!operation.run(memory, {pedalwrite::stItem::loop(iSlot, library)}, {}, nullptr).allDone())
            return false;
        pane->refreshViews();
        return true;
    }
};
