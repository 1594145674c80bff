/*
 * Checks Module1::LoadSettings against text stored in a QSettings store that points into a fresh
 * temporary directory. Each data row writes RebootTime and PingTimeout text, then expects the
 * loaded numbers, with 30 and 1000 as fallbacks, and the count of "is not a positive whole number"
 * warnings. Further tests check that loading writes nothing and that API::AnsiPtrToString handles
 * null, terminated and length-bounded input.
 */
#include "app/API.h"
#include "app/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TstSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(mDir.isValid());
        // init runs before every test row, so setPath aims the native user-scope store at the
        // temporary directory before clear wipes whatever the last row left.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, mDir.path());
        store().clear();
    }

    void values_data()
    {
        QTest::addColumn<QString>("rebootText");
        QTest::addColumn<QString>("pingText");
        QTest::addColumn<int>("reboot");
        QTest::addColumn<int>("ping");
        QTest::addColumn<int>("warnings");

        // A null QString means the key is never written, unlike the empty-text row, where an empty
        // value is stored and costs one warning.
        QTest::newRow("absent gives defaults") << QString() << QString() << 30 << 1000 << 0;
        QTest::newRow("stored numbers") << "45"
                                        << "250" << 45 << 250 << 0;
        QTest::newRow("spaces around a number") << " 45 "
                                                << "250" << 45 << 250 << 0;
        // Each rejected value adds one expected warning: "soon" and "1e3" both fail, so 2, and
        // both settings fall back to their defaults.
        QTest::newRow("not a number") << "soon"
                                      << "1e3" << 30 << 1000 << 2;
        QTest::newRow("negative") << "-5"
                                  << "1000" << 30 << 1000 << 1;
        QTest::newRow("zero would be no time-out") << "0"
                                                   << "0" << 30 << 1000 << 2;
        QTest::newRow("empty text") << ""
                                    << "300" << 30 << 300 << 1;
        // 4294967296 does not fit a 32-bit whole number, so RebootTime falls back to 30 while the
        // valid ping value of 99 is kept.
        QTest::newRow("beyond 32 bits") << "4294967296"
                                        << "99" << 30 << 99 << 1;
    }

    void values()
    {
        QFETCH(QString, rebootText);
        QFETCH(QString, pingText);
        QFETCH(int, reboot);
        QFETCH(int, ping);
        QFETCH(int, warnings);
        {
            auto s = store();
            if (!rebootText.isNull())
                s.setValue("Settings/RebootTime", rebootText);
            if (!pingText.isNull())
                s.setValue("Settings/PingTimeout", pingText);
        }
        // ignoreMessage must be registered before LoadSettings runs, and an expected warning that
        // never arrives fails the row.
        for (int i = 0; i < warnings; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("is not a positive whole number"));
        Module1::LoadSettings();
        QCOMPARE(Module1::RebootTime, reboot);
        QCOMPARE(Module1::PingTimeout, ping);
    }

    void loadingNeverWrites()
    {
        Module1::LoadSettings();
        QVERIFY(store().allKeys().isEmpty());
    }

    void ansiPtrToString()
    {
        QCOMPARE(API::AnsiPtrToString(nullptr), QString());
        QCOMPARE(API::AnsiPtrToString("192.168.1.10"), QString("192.168.1.10"));
        // With no terminating zero, the length argument alone keeps the read to these four bytes.
        const char unterminated[4] = {'a', 'b', 'c', 'd'};
        QCOMPARE(API::AnsiPtrToString(unterminated, sizeof unterminated), QString("abcd"));
    }

private:
    static QSettings store()
    {
        // Both the rows and loadingNeverWrites go through this store, so they see only what
        // LoadSettings reads or writes under this application name.
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "KV5300 Setup Wizard");
    }

    QTemporaryDir mDir;
};

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
