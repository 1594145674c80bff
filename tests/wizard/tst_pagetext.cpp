// Trimming and space collapsing of the adapter descriptions shown on the
// adapter choice page.

#include "scan/StripText.h"
#include "wizard/frmWiz02.h"

#include <QTest>

class TstPageText : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives one input and what stripping its left end, its right end and both ends must
    // leave. The rows show that tab, CR, LF, space and NUL are removed at the ends, that a 0x01
    // between words stays, and that '!' (code 33) is never stripped.
    void strip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("both");
        // NUL is built as a QChar, because a "\0" inside a char literal would end the string at
        // that point.
        const QString nul(QChar(0));
        QTest::newRow("tab, text, space, NUL") << "\tKV5300 " + nul << "KV5300 " + nul << "\tKV5300"
                                               << "KV5300";
        QTest::newRow("inside untouched") << " a \x01 b "
                                          << "a \x01 b "
                                          << " a \x01 b"
                                          << "a \x01 b";
        // A text of blanks only strips to the empty string on each side.
        QTest::newRow("only blanks") << " \r\n\t " + nul << ""
                                     << ""
                                     << "";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("code 33 stays") << "!x!"
                                       << "!x!"
                                       << "!x!"
                                       << "!x!";
    }

    // All three functions run on the same text, so a row fails if any one of them differs from its
    // column.
    void strip()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, both);
        QCOMPARE(ModVel::StripLeft(text), left);
        QCOMPARE(ModVel::StripRight(text), right);
        QCOMPARE(ModVel::StripText(text), both);
    }

    // Runs of three or more spaces shrink to exactly two, and a run of two is left alone. For
    // example, "a      b" with six spaces gives "a  b", and "    a    " gives "  a  ". Only the
    // space character counts, so a tab splits a run.
    void collapseSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("collapsed");
        QTest::newRow("two stay") << "a  b"
                                  << "a  b";
        QTest::newRow("three") << "a   b"
                               << "a  b";
        QTest::newRow("many runs") << "a      b     c d"
                                   << "a  b  c d";
        QTest::newRow("at the ends") << "    a    "
                                     << "  a  ";
        QTest::newRow("tabs are no spaces") << "a \t  b"
                                            << "a \t  b";
    }

    void collapseSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, collapsed);
        // CollapseSpaces is static, so no page has to be built for it.
        QCOMPARE(frmWiz02::CollapseSpaces(text), collapsed);
    }
};

QTEST_GUILESS_MAIN(TstPageText)
#include "tst_pagetext.moc"
