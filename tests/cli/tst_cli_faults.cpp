// Faults on the line, damaged and hostile files, a card pulled or a command killed half-way: the
// pedal and the library are left clean, and what could not be done is said.
#include "clidriver.h"

using namespace clidriver;

class TestCliFaults : public QObject {
    Q_OBJECT

    Driver m_driver {this};

    Run cli(const QStringList& args) { return m_driver.cli(args); }

private Q_SLOTS:
    // What a command killed in the middle of an answer leaves on the line, waiting there or still
    // arriving, is drained when the next one opens the port: its first exchange works.
    void leftoverAnswerIsDrained_data()
    {
        QTest::addColumn<bool>("arriving");
        QTest::newRow("waiting on the line") << false;
        QTest::newRow("still arriving") << true;
    }
    void leftoverAnswerIsDrained()
    {
        QFETCH(bool, arriving);
        PedalSim sim;
        QVERIFY(m_driver.startPedal(sim));
        if (arriving)
            QCOMPARE(sim.command(QStringLiteral("trickle on")), QStringLiteral("ok"));
        QCOMPARE(sim.command(QStringLiteral("stale 1500")), QStringLiteral("ok"));
        const Run run = cli({QStringLiteral("info")});
        QVERIFY2(run.iExit == 0, qPrintable(run.strErr));
    }
};

LOOPDESK_TEST_MAIN(TestCliFaults)
#include "tst_cli_faults.moc"
