#include "pcnet/NmActivationWatch.h"

#include "pcnet/NmBus.h"

namespace
{
const QString kStateChanged = QStringLiteral("StateChanged");
}

NmActivationWatch::NmActivationWatch(QDBusConnection connection, const QString& activePath)
    : mConnection(std::move(connection)), mPath(activePath)
{
    mConnection.connect(NmDBus::kService, mPath, NmDBus::kActive, kStateChanged, this,
                        SLOT(onStateChanged(uint, uint)));
}

NmActivationWatch::~NmActivationWatch()
{
    mConnection.disconnect(NmDBus::kService, mPath, NmDBus::kActive, kStateChanged, this,
                           SLOT(onStateChanged(uint, uint)));
}

// Signals may arrive out of step with a property read; an outcome once seen
// is kept, so a late "activating" cannot undo it.
void NmActivationWatch::note(uint state)
{
    if (state == kActivated)
        mActivated = true;
    else if (state >= kDeactivating)
        mEnded = true;
}

void NmActivationWatch::onStateChanged(uint state, uint reason)
{
    Q_UNUSED(reason);
    note(state);
    emit changed();
}
