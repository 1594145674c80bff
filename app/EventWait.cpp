#include "app/EventWait.h"

#include "app/ProgramEnd.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <limits>

EventWait::EventWait(std::chrono::milliseconds timeout) : mTimeout(timeout) {}

EventWait::~EventWait()
{
    for (const auto& connection : std::as_const(mConnections))
        QObject::disconnect(connection);
}

bool EventWait::until(const std::function<bool()>& done)
{
    mDone = done;
    if (ProgramIsEnding() || mDone())
        return mDone();
    const QDeadlineTimer deadline(mTimeout, Qt::PreciseTimer);
    if (deadline.hasExpired())
        return false;

    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &mLoop, &QEventLoop::quit);
    const auto endConnection =
        QObject::connect(&ProgramEnd::instance(), &ProgramEnd::ending, &mLoop, &QEventLoop::quit);

    // A nested wait started by an event handler can outlast this one's timer;
    // looping until our own deadline keeps early exits from shortening it.
    // A timer interval is an int of milliseconds: a longer or endless wait is
    // woken once per longest interval, never every millisecond.
    constexpr qint64 kLongestInterval = std::numeric_limits<int>::max();
    while (!ProgramIsEnding() && !mDone() && !deadline.hasExpired()) {
        const qint64 remaining = deadline.isForever() ? kLongestInterval : deadline.remainingTime();
        timer.start(std::chrono::milliseconds(std::clamp<qint64>(remaining, 1, kLongestInterval)));
        // A loop refuses to start (-1) once the application was told to
        // quit; waiting on would spin until the deadline.
        if (mLoop.exec() < 0)
            break;
    }
    QObject::disconnect(endConnection);
    return mDone();
}

void EventWait::check()
{
    if (mDone && mDone())
        mLoop.quit();
}

void PauseProcessingEvents(std::chrono::milliseconds timeout)
{
    EventWait(timeout).until([] { return false; });
}
