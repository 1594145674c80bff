/*
 * Checks KeyedCollection through a small record type: items are reached by one-based position or
 * by a string key compared without regard to case, a repeated key is refused and leaves the first
 * item in place, removal works by key or by position and reports whether anything went, and the
 * sequence from NewEnum still yields all four elements while the loop removes three of them.
 */
#include "app/KeyedCollection.h"

#include <QTest>

namespace
{
struct Record {
    QString name;
};
using Records = KeyedCollection<Record>;

std::shared_ptr<Record> make(const QString& name)
{
    return std::make_shared<Record>(Record{name});
}
} // namespace

class TstKeyedCollection : public QObject
{
    Q_OBJECT

private slots:
    void lookups()
    {
        Records c;
        QVERIFY(c.Add(make("a"), "Key1"));
        QVERIFY(c.Add(make("b"), "12345"));
        QCOMPARE(c.Count(), 2);
        // Positions start at one, so 1 is the first item added and both 0 and 3 miss below.
        QCOMPARE(c.Item(1)->name, QString("a"));
        QCOMPARE(c.Item(2)->name, QString("b"));
        QCOMPARE(c.Item("KEY1")->name, QString("a")); // keys ignore case
        QVERIFY(!c.Item(0));
        QVERIFY(!c.Item(3));
        QVERIFY(!c.Item("54321"));
        QVERIFY(!c.Item("2")); // a key, not a position
    }

    void duplicateKeyIsRefused()
    {
        Records c;
        auto first = c.Add(make("first"), "k");
        // "K" matches "k" because keys ignore case, so Add returns a null pointer here and the
        // count stays at 1.
        QVERIFY(!c.Add(make("second"), "K"));
        QCOMPARE(c.Count(), 1);
        QCOMPARE(c.Item("k"), first);
    }

    void removeByKeyAndPosition()
    {
        Records c;
        c.Add(make("a"), "a");
        c.Add(make("b"), "b");
        c.Add(make("c"), "c");
        QVERIFY(c.Remove("B"));
        QVERIFY(!c.Remove("b"));
        // After "B" is gone, position 1 holds "a", which leaves only "c".
        QVERIFY(c.Remove(1));
        QVERIFY(!c.Remove(5));
        QCOMPARE(c.Count(), 1);
        QCOMPARE(c.Item(1)->name, QString("c"));
    }

    void removingWhileWalkingVisitsEveryElement()
    {
        Records c;
        for (const char* k : {"a", "b", "c", "d"})
            c.Add(make(k), k);
        QStringList visited;
        // The loop removes "a", "b" and "d" as it meets them, yet the test expects the walk to
        // reach "c" and "d" as well.
        for (const auto& r : c.NewEnum()) {
            visited << r->name;
            if (r->name != "c")
                c.Remove(r->name);
        }
        QCOMPARE(visited, QStringList({"a", "b", "c", "d"}));
        QCOMPARE(c.Count(), 1);
    }
};

QTEST_GUILESS_MAIN(TstKeyedCollection)
#include "tst_keyedcollection.moc"
