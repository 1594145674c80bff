#include "app/EventWait.h"
#include "app/ProgramEnd.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

// Emits a signal when asked; stands for a socket or a querier.
class Source : public QObject
{
    Q_OBJECT
signals:
    void changed();
};

class TstEventWait : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ResetProgramEnd(); }

    void endsWhenTheConditionComesTrue()
    {
        Source source;
        bool ready = false;
        QTimer::singleShot(50, &source, [&] {
            ready = true;
            emit source.changed();
        });
        QElapsedTimer clock;
        clock.start();
        EventWait wait(std::chrono::seconds(10));
        wait.wakeOn(&source, &Source::changed);
        QVERIFY(wait.until([&] { return ready; }));
        QVERIFY(clock.elapsed() < 5000);
    }

    void endsAtTheDeadline()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!EventWait(std::chrono::milliseconds(300)).until([] { return false; }));
        QVERIFY(clock.elapsed() >= 300);
    }

    void zeroTimeoutReturnsAtOnce()
    {
        bool ran = false;
        QObject context; // the pending event dies with the test
        QTimer::singleShot(0, &context, [&] { ran = true; });
        QVERIFY(!EventWait(std::chrono::milliseconds(0)).until([] { return false; }));
        QVERIFY(!ran);
    }

    void nestedWaitDoesNotShortenOrStretchTheOuter()
    {
        // An event handler inside the outer wait starts a longer inner wait.
        QTimer::singleShot(50, this, [] { PauseProcessingEvents(std::chrono::milliseconds(400)); });
        QElapsedTimer clock;
        clock.start();
        PauseProcessingEvents(std::chrono::milliseconds(200));
        QVERIFY(clock.elapsed() >= 400); // the outer could only return after the inner
        QVERIFY(clock.elapsed() < 5000);
    }

    // Timer intervals are ints of milliseconds; a wait beyond them (or one
    // without a deadline) must still sleep until its signal, not tick.
    void longWaitsSleepUntilTheirSignal_data()
    {
        QTest::addColumn<qint64>("timeoutMs");
        QTest::newRow("beyond the timer's range") << qint64((qint64(1) << 32) + 5);
        QTest::newRow("no deadline") << qint64(std::chrono::milliseconds::max().count());
    }

    void longWaitsSleepUntilTheirSignal()
    {
        QFETCH(qint64, timeoutMs);
        Source source;
        bool ready = false;
        QTimer::singleShot(300, &source, [&] {
            ready = true;
            emit source.changed();
        });
        int checks = 0;
        EventWait wait{std::chrono::milliseconds(timeoutMs)};
        wait.wakeOn(&source, &Source::changed);
        QVERIFY(wait.until([&] {
            ++checks;
            return ready;
        }));
        // A handful when woken only by the signal; dozens when a short timer
        // keeps waking the wait.
        QVERIFY2(checks < 20, qPrintable(QString::number(checks)));
    }

    void endingTheProgramReturnsEveryWait()
    {
        bool innerReturned = false;
        QTimer::singleShot(20, this, [&] {
            QTimer::singleShot(20, [] { EndProgram(); });
            PauseProcessingEvents(std::chrono::seconds(60));
            innerReturned = true;
        });
        QElapsedTimer clock;
        clock.start();
        PauseProcessingEvents(std::chrono::seconds(60));
        QVERIFY(innerReturned);
        QVERIFY(ProgramIsEnding());
        QVERIFY(clock.elapsed() < 5000);
        // Later waits do not wait at all.
        clock.restart();
        PauseProcessingEvents(std::chrono::seconds(60));
        QVERIFY(clock.elapsed() < 1000);
    }
};

QTEST_GUILESS_MAIN(TstEventWait)
#include "tst_eventwait.moc"
