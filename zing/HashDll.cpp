/*
 * Wraps the encode_hash function of a library named hashdll, loaded from a given folder, so that
 * each signing call checks the library, the body length and the buffer sizes before calling it. A
 * failed load is recorded once, in the constructor, as a message that every later call returns.
 */
#include "zing/HashDll.h"

#include "hashdll/hashdll.h"

#include <QCoreApplication>
#include <QDir>

#include <limits>

HashDll& HashDll::instance()
{
    // A function-local static: built from the running program's folder on the first call and
    // reused by every later call.
    static HashDll library(QCoreApplication::applicationDirPath());
    return library;
}

HashDll::HashDll(const QString& directory)
    : mLibrary(QDir(directory).filePath(QStringLiteral("hashdll")))
{
    if (mLibrary.load())
        mFunction = reinterpret_cast<Function>(mLibrary.resolve("encode_hash"));
    // This covers both a failed load and a missing symbol, since mFunction stays null in each
    // case.
    if (!mFunction)
        mError = QStringLiteral("The digest library hashdll (function encode_hash) could not be "
                                "loaded from the folder %1: %2")
                     .arg(QDir::toNativeSeparators(directory), mLibrary.errorString());
}

bool HashDll::encodeHash(QByteArray& body, QByteArray& mac, QByteArray& digest,
                         QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!mFunction)
        return fail(mError);
    // The length is passed as a qint16, so 32767 is the largest body that fits without wrapping.
    if (body.size() > std::numeric_limits<qint16>::max())
        return fail(QStringLiteral("A Zing datagram body of %1 bytes is too long to be signed "
                                   "(the limit is 32767).")
                        .arg(body.size()));
    if (mac.size() != kZingMacSize || digest.size() != kZingDigestSize)
        return fail(QStringLiteral("The digest needs 6 MAC bytes and a 16-byte buffer."));
    if (mFunction(body.data(), qint16(body.size()), mac.data(), 0, digest.data()) != 0)
        return fail(QStringLiteral("The digest library refused a Zing datagram of %1 bytes.")
                        .arg(body.size()));
    return true;
}

QByteArray HashDll::digestOf(const QByteArray& body, const QByteArray& mac) const
{
    // encodeHash may write into its buffers, so it works on copies and the caller's arrays stay as
    // they were.
    QByteArray bodyCopy = body;
    QByteArray macCopy = mac;
    QByteArray digest(kZingDigestSize, '\0');
    return encodeHash(bodyCopy, macCopy, digest) ? digest : QByteArray();
}
