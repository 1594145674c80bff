#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Follows one NetworkManager activation: remembers whether the connection
// came up or went down, and signals every change of state.
class NmActivationWatch : public QObject
{
    Q_OBJECT
public:
    // States of an active connection as the daemon numbers them.
    static constexpr uint kActivated = 2;
    static constexpr uint kDeactivating = 3;

    NmActivationWatch(QDBusConnection connection, const QString& activePath);
    ~NmActivationWatch() override;

    // Takes a state read by other means (the property, once subscribed).
    void note(uint state);
    bool activated() const { return mActivated; }
    bool ended() const { return mActivated || mEnded; }

signals:
    void changed();

private slots:
    void onStateChanged(uint state, uint reason);

private:
    QDBusConnection mConnection;
    QString mPath;
    bool mActivated = false;
    bool mEnded = false;
};
