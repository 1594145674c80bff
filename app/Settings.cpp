/*
 * Holds the two start-up settings as globals initialised to their defaults; LoadSettings replaces
 * them from the per-user native store. ReadPositiveNumber turns a stored text into a positive int,
 * or falls back to the given default.
 */
#include "app/Settings.h"

#include <QSettings>
#include <QtGlobal>

namespace Module1
{

int RebootTime = kDefaultRebootTime;
int PingTimeout = kDefaultPingTimeout;

void LoadSettings()
{
    RebootTime =
        SettingsStore::ReadPositiveNumber(QStringLiteral("RebootTime"), kDefaultRebootTime);
    PingTimeout =
        SettingsStore::ReadPositiveNumber(QStringLiteral("PingTimeout"), kDefaultPingTimeout);
}

} // namespace Module1

namespace SettingsStore
{

QString ReadText(const QString& key)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                    QString::fromLatin1(kApplication));
    store.beginGroup(QString::fromLatin1(kSection));
    return store.value(key).toString();
}

int ReadPositiveNumber(const QString& key, int fallback)
{
    const QString text = ReadText(key);
    // An absent key reads as a null string, so its fallback comes without a warning.
    if (text.isNull())
        return fallback;
    bool ok = false;
    // Surrounding spaces are allowed, so " 30 " gives 30. Texts such as "0", "-5" or "30s" fall
    // through to the warning and the fallback.
    const int value = text.trimmed().toInt(&ok);
    if (ok && value > 0)
        return value;
    qWarning("Setting \"%s\" holds \"%s\", which is not a positive whole number; using %d.",
             qUtf8Printable(key), qUtf8Printable(text), fallback);
    return fallback;
}

} // namespace SettingsStore
