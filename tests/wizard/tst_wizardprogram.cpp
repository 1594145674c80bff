// The kv5300-wizard program itself: pictures of the pages without a display,
// the message on a machine without one, and refused option combinations.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Both fields keep their defaults (-1 and empty) when the run timed out or crashed, so any
// exit-code comparison then fails.
struct Outcome {
    int exitCode = -1;
    QString errors;
};

// Runs kv5300-wizard from the directory named by KV_BIN_DIR, with the given arguments and
// environment, and waits up to 60 s.
Outcome runWizard(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess wizard;
    wizard.setProcessEnvironment(environment);
    wizard.start(QDir(qEnvironmentVariable("KV_BIN_DIR")).filePath("kv5300-wizard"), arguments);
    // On a time-out the process is killed and waited for before the default outcome is returned,
    // so no wizard outlives the test.
    if (!wizard.waitForFinished(60000)) {
        wizard.kill();
        wizard.waitForFinished();
        return {};
    }
    // After a crash QProcess's exit code has no meaning, so the default outcome is returned
    // instead.
    if (wizard.exitStatus() != QProcess::NormalExit)
        return {};
    return {wizard.exitCode(), QString::fromLocal8Bit(wizard.readAllStandardError())};
}

// The page title is drawn in navy across the top of the page.
bool hasTitleText(const QImage& picture)
{
    // Only rows 10 to 44 are scanned, each across the full width. A single pixel of exactly
    // 0x000080 is enough; nearby shades from smoothing do not count.
    for (int y = 10; y < 45; ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) == QColor(0x00, 0x00, 0x80))
                return true;
        }
    }
    return false;
}

// Takes the system environment and drops the Qt platform, X11 and Wayland variables, so the child
// has no display to open.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace

class TstWizardProgram : public QObject
{
    Q_OBJECT

private slots:
    void rendersEveryPageWithoutADisplay()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pages = dir.filePath("pages");
        const Outcome outcome = runWizard(
            {"--demo", "--demo-adapters", "3", "--render-pages", pages}, withoutDisplay());
        QCOMPARE(outcome.exitCode, 0);

        // Each listed picture must load, measure 595 by 363 pixels and show title text. A missing
        // file loads as a null image and is reported with its page name.
        for (const char* page : {"frmWiz01", "frmWiz02", "frmWiz03", "frmWiz04", "frmWiz05",
                                 "frmWiz06", "frmWiz07", "frmWiz07-scan", "frmEnd"}) {
            const QImage picture(QDir(pages).filePath(QString::fromLatin1(page) + ".png"));
            QVERIFY2(!picture.isNull(), page);
            QCOMPARE(picture.size(), QSize(595, 363));
            QVERIFY2(hasTitleText(picture), page);
        }
    }

    void saysSoWhenThereIsNoDisplay()
    {
        const Outcome outcome = runWizard({"--demo"}, withoutDisplay());
        // A missing display gives exit code 3, distinct from the 2 for refused options, and the
        // message must mention --render-pages.
        QCOMPARE(outcome.exitCode, 3);
        QVERIFY2(outcome.errors.contains("no display"), qPrintable(outcome.errors));
        QVERIFY2(outcome.errors.contains("--render-pages"), qPrintable(outcome.errors));
    }

    void refusesOptionsThatNeedTheDemo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("pictures of the real PC") << QStringList{"--render-pages", "x"};
        QTest::newRow("adapters of the real PC") << QStringList{"--demo-adapters", "2"};
        QTest::newRow("too many adapters") << QStringList{"--demo", "--demo-adapters", "4"};
        QTest::newRow("unknown option") << QStringList{"--frobnicate"};
    }

    void refusesOptionsThatNeedTheDemo()
    {
        QFETCH(QStringList, arguments);
        const Outcome outcome = runWizard(arguments, withoutDisplay());
        // These runs also have no display, and a valid run without one exits with 3, so getting 2
        // here shows the options are refused before the display is checked.
        QCOMPARE(outcome.exitCode, 2);
        QVERIFY(outcome.errors.contains("usage:"));
    }
};

QTEST_GUILESS_MAIN(TstWizardProgram)
#include "tst_wizardprogram.moc"
