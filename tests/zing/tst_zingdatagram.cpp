// Zing datagrams byte for byte: what the builders make and what the reader
// raises for the documented examples and for malformed input.

#include "zing/ZingDatagram.h"
#include "zing/ZingReader.h"

#include <QTest>

namespace
{

// The expected bytes hold NULs, which would end the plain char* constructor, so the size is given
// explicitly.
QByteArray bytes(const char* text, int size)
{
    return QByteArray(text, size);
}

// Encodes a single record with the library's own writer, so parse rows use the same layout the
// builders produce.
QByteArray record(quint8 code, const QByteArray& value)
{
    QByteArray out;
    Zing::AppendRecordBytes(out, code, value);
    return out;
}

// Sixteen bytes put at the tail of most parse rows; the first two rows show that a 20-byte
// datagram is ignored while a 21-byte one is read.
const QByteArray kDigest(16, 'D');

// Events written out as text, so a failing row shows what differed.
QStringList describe(const ZingReading& reading)
{
    // Responses become "R|serial|text" and identities "I|mac hex|serial|ip|unit|product|model", in
    // event order; any other event kind adds no line.
    QStringList lines;
    for (const ZingEvent& event : reading.events) {
        if (const auto* r = std::get_if<ZingResponse>(&event))
            lines << QStringLiteral("R|%1|%2").arg(r->serial, r->response);
        else if (const auto* i = std::get_if<ZingIdentity>(&event))
            lines << QStringLiteral("I|%1|%2|%3|%4|%5|%6")
                         .arg(QString::fromLatin1(i->MAC.toHex()), i->serial, i->ip, i->unitId,
                              i->productId, i->modelId);
    }
    return lines;
}

} // namespace

class TestZingDatagram : public QObject
{
    Q_OBJECT
private slots:
    // The rows show the layout: serial digits and CR, then per record a code byte, a two-byte
    // big-endian length, the value with a closing CR, and a 0 after the last record. For example,
    // "config 0 save" has length 0x000e = 13 characters + CR, giving 6 + 3 + 14 + 1 = 24 bytes. An
    // empty value has length 0 and no CR.
    void build_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("query for all units")
            << QString() << int(Zing::Query) << QStringList{QString()}
            << bytes("\r\x01\x00\x00\x00", 5);
        QTest::newRow("query for one unit")
            << QStringLiteral("20070001") << int(Zing::Query) << QStringList{QString()}
            << bytes("20070001\r\x01\x00\x00\x00", 13);
        QTest::newRow("config 0 save to 12345") << QStringLiteral("12345") << int(Zing::Command)
                                                << QStringList{QStringLiteral("config 0 save")}
                                                << bytes("12345\r\x03\x00\x0e"
                                                         "config 0 save\r\x00",
                                                         24);
        QTest::newRow("two commands, in order")
            << QStringLiteral("7") << int(Zing::Command)
            << QStringList{QStringLiteral("AT"), QStringLiteral("muxon")}
            << bytes("7\r\x03\x00\x03"
                     "AT\r\x03\x00\x06muxon\r\x00",
                     18);
        // The serial is read as a leading number: spaces are skipped, digits are taken and the
        // tail is dropped. Text with no number gives an empty serial, which addresses all units,
        // and a value past 32 bits becomes 2147483647.
        QTest::newRow("serial text with spaces and a tail")
            << QStringLiteral("  42abc") << int(Zing::Query) << QStringList{QString()}
            << bytes("42\r\x01\x00\x00\x00", 7);
        QTest::newRow("serial text without a number addresses all")
            << QStringLiteral("n/a") << int(Zing::Query) << QStringList{QString()}
            << bytes("\r\x01\x00\x00\x00", 5);
        QTest::newRow("serial beyond 32 bits addresses no unit, not all")
            << QStringLiteral("99999999999") << int(Zing::Query) << QStringList{QString()}
            << bytes("2147483647\r\x01\x00\x00\x00", 15);
        // é becomes the single byte 0xE9, so the length 0x15 = 21 is the 20 characters plus CR.
        QTest::newRow("command value bytes are single-byte text")
            << QStringLiteral("1") << int(Zing::Command)
            << QStringList{QStringLiteral("modemcc 0 apn \"caf\u00e9\"")}
            << bytes("1\r\x03\x00\x15modemcc 0 apn \"caf\xe9\"\r\x00", 27);
    }

    void build()
    {
        QFETCH(QString, serial);
        QFETCH(int, code);
        QFETCH(QStringList, values);
        QFETCH(QByteArray, body);

        // The buffer starts with old text, yet only new bytes are expected, so the first record
        // must start the datagram afresh.
        QByteArray datagram("left over from an earlier datagram");
        // The first record writes the serial, and the last one adds the closing 0.
        for (qsizetype i = 0; i < values.size(); ++i)
            Zing::AppendRecord(datagram, Zing::SerialNumber(serial), quint8(code), i == 0,
                               i == values.size() - 1, values.at(i));
        // Hex with spaces makes a failing comparison readable byte by byte.
        QCOMPARE(datagram.toHex(' '), body.toHex(' '));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("replySeen");
        QTest::addColumn<QStringList>("events");

        // 5 + 15 = 20 bytes give no reply; the next row's 5 + 16 = 21 bytes count as a reply.
        QTest::newRow("exactly 20 bytes is ignored")
            << bytes("\r\x01\x00\x00\x00", 5) + QByteArray(15, 'D') << false << QStringList();
        QTest::newRow("21-byte query: a reply, no event")
            << bytes("\r\x01\x00\x00\x00", 5) + kDigest << true << QStringList();
        // Without a CR to end the serial, nothing is read, even from 40 bytes.
        QTest::newRow("no carriage return is ignored")
            << QByteArray(40, 'x') << false << QStringList();

        // 0x0182 = 386 bytes, so the length needs its high byte.
        const QByteArray longText(0x0182, 'a');
        QTest::newRow("response of 0x0182 bytes")
            << QByteArray("123\r") + record(Zing::Response, longText) + '\0' + kDigest << true
            << QStringList{QStringLiteral("R|123|") + QString::fromLatin1(longText)};
        QTest::newRow("two responses, in order")
            << QByteArray("77\r") + record(Zing::Response, "first") +
                   record(Zing::Response, "second") + '\0' + kDigest
            << true << QStringList{QStringLiteral("R|77|first"), QStringLiteral("R|77|second")};
        // Records of other codes are stepped over by their length, even one whose value holds a
        // CR.
        QTest::newRow("skipped codes, then a response")
            << QByteArray("\r") + record(Zing::Ignored, "junk") + record(Zing::Command, "x\r") +
                   record(Zing::Response, "OK") + '\0' + kDigest
            << true << QStringList{QStringLiteral("R||OK")};
        // The first 0 code stops the walk, so the later response raises nothing, though the reply
        // still counts as seen.
        QTest::newRow("end marker ends the walk")
            << QByteArray("\r") + '\0' + record(Zing::Response, "late") + '\0' + kDigest << true
            << QStringList();
        // Length 0xffff is cut at the datagram's end, so the text is "abc" followed by all 16 tail
        // bytes.
        QTest::newRow("length running past the end is cut at the end")
            << bytes("\r\x05\xff\xff"
                     "abc",
                     7) +
                   kDigest
            << true << QStringList{QStringLiteral("R||abc") + QString(16, QLatin1Char('D'))};
        // Length 8 swallows the next record's bytes and the closing 0 into this response's text,
        // and no record is read after it.
        QTest::newRow("length past the walkable area ends the walk after its record")
            << QByteArray("\r") + bytes("\x05\x00\x08", 3) + "OK" + record(Zing::Response, "xx") +
                   '\0' + kDigest
            << true
            << QStringList{QStringLiteral("R||OK") + bytesAsText(record(Zing::Response, "xx")) +
                           QChar(0)};

        // An identity value is a 6-byte MAC followed by key=value fields separated by CR.
        const QByteArray mac = QByteArray::fromHex("000c29abcdef");
        const QByteArray identity =
            mac + "IPadd=192.168.0.2\rSN=20070001\rUnitId= Unit 1\t\rProductId=VEL\rModelId=KV5300";
        // ProductId and ModelId are not cut at a CR: each runs to the datagram's end, taking the
        // closing 0 and 15 of the 16 tail bytes, so the product text also holds "ModelId=KV5300".
        QTest::newRow("identity: product id and model run to the end")
            << QByteArray("20070001\r") + record(Zing::Identity, identity) + '\0' + kDigest << true
            << QStringList{QStringLiteral("I|000c29abcdef|20070001|192.168.0.2| Unit 1\t|VEL\r"
                                          "ModelId=KV5300") +
                           QChar(0) + QString(15, QLatin1Char('D')) + QStringLiteral("|KV5300") +
                           QChar(0) + QString(15, QLatin1Char('D'))};
        // Keys match in any case. The product text runs on through the following response record,
        // yet that response is still raised as its own event, so identity values do not move the
        // walk. With no ModelId key, the model is empty.
        QTest::newRow("identity keys in any case, then a response")
            << QByteArray("\r") +
                   record(Zing::Identity, mac + "ipADD=0.0.0.0\rsn=9\runitid=\rPRODUCTID=P\r") +
                   record(Zing::Response, "OK") + '\0' + kDigest
            << true
            << QStringList{QStringLiteral("I|000c29abcdef|9|0.0.0.0||P\r") +
                               bytesAsText(record(Zing::Response, "OK")) + QChar(0) +
                               QString(15, QLatin1Char('D')) + QStringLiteral("|"),
                           QStringLiteral("R||OK")};
        // An empty SN makes the identity raise no event.
        QTest::newRow("identity with an empty serial raises nothing")
            << QByteArray("\r") +
                   record(Zing::Identity, mac + "IPadd=1.2.3.4\rSN=\rUnitId=u\rProductId=p\r") +
                   '\0' + kDigest
            << true << QStringList();
        // A 3-byte value is shorter than the 6-byte MAC, so no event is raised, though the reply
        // counts as seen.
        QTest::newRow("identity too short for a MAC")
            << QByteArray("\r") + record(Zing::Identity, "SN=") + '\0' + kDigest << true
            << QStringList();
    }

    void parse()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, replySeen);
        QFETCH(QStringList, events);

        // A copy of exactly the datagram's size, so a read past its end
        // shows under AddressSanitizer.
        std::vector<char> exact(datagram.cbegin(), datagram.cend());
        const ZingReading reading =
            Zing::ParseDatagram(QByteArray::fromRawData(exact.data(), qsizetype(exact.size())));
        QCOMPARE(reading.replySeen, replySeen);
        QCOMPARE(describe(reading), events);
    }

private:
    // Latin-1 maps each byte, NUL and high bytes included, to one character of the same code.
    static QString bytesAsText(const QByteArray& b) { return QString::fromLatin1(b); }
};

QTEST_GUILESS_MAIN(TestZingDatagram)
#include "tst_zingdatagram.moc"
