// The one look: every window, box, menu and table takes the program's palette, and each pair of
// text and ground in it reads at a contrast of 4.5:1 at least.
#include "ui/shell/skin.h"
#include "ui/widgets/jpromptdialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

class TestSkin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { skin::apply(*qApp); }

    void textReadsOnItsGround_data()
    {
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("ground");
        QTest::newRow("window") << int(QPalette::WindowText) << int(QPalette::Window);
        QTest::newRow("field") << int(QPalette::Text) << int(QPalette::Base);
        QTest::newRow("other row") << int(QPalette::Text) << int(QPalette::AlternateBase);
        QTest::newRow("button") << int(QPalette::ButtonText) << int(QPalette::Button);
        QTest::newRow("selection") << int(QPalette::HighlightedText) << int(QPalette::Highlight);
        QTest::newRow("placeholder") << int(QPalette::PlaceholderText) << int(QPalette::Base);
        QTest::newRow("link") << int(QPalette::Link) << int(QPalette::Base);
        QTest::newRow("tooltip") << int(QPalette::ToolTipText) << int(QPalette::ToolTipBase);
    }
    void textReadsOnItsGround()
    {
        QFETCH(int, text);
        QFETCH(int, ground);
        const QPalette palette = skin::palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            const double ratio = skin::contrast(palette.color(group, QPalette::ColorRole(text)),
                palette.color(group, QPalette::ColorRole(ground)));
            QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        }
        // The contrast itself: black on white is 21, a colour on itself 1.
        QCOMPARE(qRound(skin::contrast(Qt::black, Qt::white)), 21);
        QCOMPARE(skin::contrast(Qt::gray, Qt::gray), 1.0);
    }

    // A box made anywhere, with no parent, is drawn in the program's colours: its ground is the
    // palette's window colour, not the desktop's light grey.
    void everyWindowTakesThePalette()
    {
        QVERIFY(!skin::styleSheet().isEmpty());
        const QColor window = skin::palette().color(QPalette::Window);
        QDialog dialog;
        QMessageBox box(QMessageBox::Question, QStringLiteral("Title"), QStringLiteral("Question?"),
            QMessageBox::Yes | QMessageBox::No);
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        JPromptDialog prompt(nullptr);
        for (QWidget* window_ : std::initializer_list<QWidget*> {&dialog, &box, &menu, &prompt}) {
            window_->resize(200, 120);
            const QImage drawn = window_->grab().toImage();
            const QColor corner = drawn.pixelColor(drawn.width() - 3, drawn.height() - 3);
            QVERIFY2(skin::contrast(corner, window) < 1.3,
                qPrintable(QStringLiteral("%1: %2").arg(
                    QLatin1StringView(window_->metaObject()->className()), corner.name())));
        }
        QTableView table;
        QCOMPARE(table.palette().color(QPalette::Base), skin::palette().color(QPalette::Base));
    }
};

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
