#pragma once

#include <QEventLoop>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>

// Lets pending events run until a condition holds, a monotonic deadline passes
// or the program ends. Nothing polls: the condition is checked again only when
// one of the signals given to wakeOn() fires, so a waiting program sleeps in
// the event loop. A deadline measured on the monotonic clock keeps its length
// across midnight and clock changes.
class EventWait
{
public:
    explicit EventWait(std::chrono::milliseconds timeout);
    ~EventWait();

    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // Re-check the condition whenever `signal` of `sender` fires.
    template <typename Sender, typename Signal>
    void wakeOn(const Sender* sender, Signal signal)
    {
        mConnections << QObject::connect(sender, signal, &mLoop, [this] { check(); });
    }

    // Runs events until `done()` is true (returns true) or the deadline passes
    // or the program ends (returns `done()` at that moment).
    bool until(const std::function<bool()>& done);

private:
    void check();

    QEventLoop mLoop;
    std::chrono::milliseconds mTimeout;
    std::function<bool()> mDone;
    QList<QMetaObject::Connection> mConnections;
};

// Lets events run for `timeout` (or until the program ends).
void PauseProcessingEvents(std::chrono::milliseconds timeout);
