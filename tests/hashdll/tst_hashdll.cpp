// The digest library as the programs load it: known digests, the key
// setting, the refusal of long bodies and the message for a missing library.

#include "app/Settings.h"
#include "hashdll/hashdll.h"
#include "zing/HashDll.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestHashDll : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts with the key setting removed, so the default key applies unless a row sets
    // one.
    void init() { setKey({}); }

    void digest_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("mac");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("digest");

        // The explicit length of 24 keeps the embedded zero bytes in the body instead of ending
        // the literal at the first one.
        const QByteArray command("12345\r\x03\x00\x0e"
                                 "config 0 save\r\x00",
                                 24);
        const QByteArray mac = QByteArray::fromHex("000c29abcdef");
        // Per the row name, six spaces in place of an address mean no MAC is set.
        QTest::newRow("query, no MAC set, default key")
            << QByteArray("\r\x01\x00\x00\x00", 5) << QByteArray(6, ' ') << QString()
            << QByteArray::fromHex("636a44d054a685100338aded94560c00");
        QTest::newRow("command, adapter MAC, default key")
            << command << mac << QString()
            << QByteArray::fromHex("eb5133f7f6bf0fbbb5a09d94a8eb7c8d");
        QTest::newRow("command, key from the setting")
            << command << mac << QStringLiteral("site-key")
            << QByteArray::fromHex("47c4bcd2281be54c0fc4431f8d8b33e4");
        // An empty body still yields a digest, so a length of zero is accepted.
        QTest::newRow("empty body") << QByteArray() << mac << QString()
                                    << QByteArray::fromHex("c0f39d06c87406e853cc7c520cdb7f24");
    }

    void digest()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, mac);
        QFETCH(QString, key);
        QFETCH(QByteArray, digest);
        // The shared instance is reused across rows, so rows with different keys can only pass if
        // the key is read when hashing, after this write.
        setKey(key);

        QVERIFY2(HashDll::instance().isLoaded(), qPrintable(HashDll::instance().errorString()));
        // Copies go in so the checks below can show that encodeHash left body and MAC untouched.
        QByteArray bodyBuffer = body;
        QByteArray macBuffer = mac;
        // Sixteen bytes, the length of every expected digest.
        QByteArray digestBuffer(16, ' ');
        QVERIFY(HashDll::instance().encodeHash(bodyBuffer, macBuffer, digestBuffer));
        QCOMPARE(digestBuffer.toHex(), digest.toHex());
        // The caller takes the buffers back: ours leaves body and MAC alone.
        QCOMPARE(bodyBuffer, body);
        QCOMPARE(macBuffer, mac);
    }

    void refusesBodiesBeyondTheLengthField()
    {
        // 32768 is one past the largest positive 16-bit signed length; 32767, tried at the end, is
        // accepted.
        QByteArray body(32768, 'x');
        QByteArray mac(6, ' ');
        QByteArray digest(16, 'd');
        QString error;
        QVERIFY(!HashDll::instance().encodeHash(body, mac, digest, &error));
        QVERIFY(error.contains(QLatin1String("32768")));
        // The buffer keeps its 'd' fill, which shows nothing was written on refusal.
        QCOMPARE(digest, QByteArray(16, 'd'));

        // Called directly, the library refuses the negative 16-bit length too.
        QCOMPARE(encode_hash(body.data(), -1, mac.data(), 0, digest.data()), -1);
        QCOMPARE(digest, QByteArray(16, 'd'));

        QByteArray longest(32767, 'x');
        QVERIFY(HashDll::instance().encodeHash(longest, mac, digest));
    }

    void missingLibraryIsNamed()
    {
        QTemporaryDir empty;
        // An empty directory makes loading fail, and the error must name both the library and that
        // directory.
        const HashDll library(empty.path());
        QVERIFY(!library.isLoaded());
        QVERIFY(library.errorString().contains(QLatin1String("hashdll")));
        QVERIFY(library.errorString().contains(empty.path()));
        QByteArray body("\r"), mac(6, ' '), digest(16, ' ');
        QString error;
        QVERIFY(!library.encodeHash(body, mac, digest, &error));
        // On an unloaded library, encodeHash reports exactly the load error.
        QCOMPARE(error, library.errorString());
    }

private:
    static void setKey(const QString& key)
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                        QString::fromLatin1(SettingsStore::kApplication));
        // Group and key come from the program's own constants, so the value is written where the
        // setting is read.
        store.beginGroup(QString::fromLatin1(SettingsStore::kSection));
        if (key.isEmpty())
            store.remove(QString::fromLatin1(kZingKeySetting));
        else
            store.setValue(QString::fromLatin1(kZingKeySetting), key);
        // sync flushes the change to storage before hashing, which reads the store through a
        // different QSettings object.
        store.sync();
    }
};

QTEST_GUILESS_MAIN(TestHashDll)
#include "tst_hashdll.moc"
