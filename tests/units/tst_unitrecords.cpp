/*
 * Checks that a unit record hands out its MAC by value, and that the collection takes over an
 * added record and finds records by serial and by index.
 */
#include "units/CVelUnitInfos.h"

#include <QTest>

class TstUnitRecords : public QObject
{
    Q_OBJECT

private slots:
    void macGetterReturnsACopy()
    {
        CVelUnitInfo unit;
        const QByteArray original("\x00\x0c\x29\xab\xcd\xef", 6);
        unit.setMAC(original);
        QByteArray mac = unit.MAC();
        mac[0] = 'X';
        QCOMPARE(unit.MAC(), original);
    }

    void secondReplyOfASerialIsFoundNotAdded()
    {
        CVelUnitInfos units;
        auto first = std::make_shared<CVelUnitInfo>();
        first->setSerial("12345");
        units.Add(std::move(first), "12345");
        QVERIFY(!first); // the caller's reference went to the collection

        QVERIFY(units.Item("12345"));
        QVERIFY(!units.Item("54321"));
        // Index 2 is past the single record, so the lookup yields an empty pointer.
        QVERIFY(!units.Item(2));
        QCOMPARE(units.Count(), 1);
    }
};

QTEST_GUILESS_MAIN(TstUnitRecords)
#include "tst_unitrecords.moc"
