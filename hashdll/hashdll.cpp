#include "hashdll/hashdll.h"

#include "app/Settings.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace
{

// The key is a setting like any other, so a site can use its own; units and
// the wizard must agree on it.
QByteArray zingKey()
{
    const QString key = SettingsStore::ReadText(QString::fromLatin1(kZingKeySetting));
    return key.isEmpty() ? QByteArray(kDefaultZingKey) : key.toUtf8();
}

} // namespace

int encode_hash(char* data, std::int16_t length, char* mac, std::int32_t reserved, char* digest)
{
    Q_UNUSED(reserved);
    // A longer body cannot be described by the 16-bit length: refuse it
    // rather than sign a shortened body.
    if (length < 0 || !mac || !digest || (length > 0 && !data))
        return -1;
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, zingKey());
    hmac.addData(mac, kZingMacSize);
    hmac.addData(data, length);
    const QByteArray result = hmac.result();
    std::copy_n(result.constData(), kZingDigestSize, digest);
    return 0;
}
