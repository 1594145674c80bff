#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

// The digest library (libhashdll.so, function encode_hash), loaded at run
// time from the running program's own folder so that a vendor build of it can
// take the place of ours. A missing library is not fatal here: every call
// reports it, and the caller decides what the program does.
class HashDll
{
public:
    // The library beside the running program, loaded on first use.
    static HashDll& instance();

    // The library in `directory` (tests use this to try a folder without one).
    explicit HashDll(const QString& directory);

    HashDll(const HashDll&) = delete;
    HashDll& operator=(const HashDll&) = delete;

    bool isLoaded() const { return mFunction != nullptr; }
    // Why the library could not be used, as a sentence for the user.
    QString errorString() const { return mError; }

    // Calls encode_hash over `body` with `mac` (6 bytes), then takes all
    // three buffers back as the function left them: `body` and `mac` are
    // whatever the function wrote into them, `digest` (16 bytes) receives the
    // digest. `digest` is not cleared first: on failure it keeps what it
    // held. Returns false, with `error` saying why, when the library is
    // missing or refuses the body (32768 bytes or more).
    bool encodeHash(QByteArray& body, QByteArray& mac, QByteArray& digest,
                    QString* error = nullptr) const;

    // The digest of `body` signed with `mac`, or an empty array on failure.
    QByteArray digestOf(const QByteArray& body, const QByteArray& mac) const;

private:
    QLibrary mLibrary;
    using Function = int (*)(char*, qint16, char*, qint32, char*);
    Function mFunction = nullptr;
    QString mError;
};
