/*
 * Encrypts and decrypts byte arrays with AES-256-GCM under a random key kept in a file, binding
 * the caller's entropy into the authentication. Both directions begin with haveKey, which demands
 * that setEntropy was called, then uses the cached key, or reads the key file, creating it first
 * if there is none. Entropy, folder and key are one state for the whole process, guarded by one
 * mutex that protect and unprotect hold from start to end. On failure they return false and leave
 * the output argument as it was.
 */
#include "dataprotection.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QtGlobal>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const keyFileName = "protection.key";

// hasEntropy is separate from the bytes, so that an empty entropy that was given differs from none
// given.
struct State
{
    QMutex mutex;
    QByteArray entropy;
    bool hasEntropy = false;
    QString keyFolder;   // empty: the default folder
    QByteArray key;      // loaded key; empty until first needed
};

State &state()
{
    // Built on first use, and the language makes that initialisation safe against several threads
    // arriving at once.
    static State s;
    return s;
}

void forgetKey(State &s)
{
    // Wiped before the buffer is released, by a call the compiler won't drop as it may a plain
    // memset.
    if (!s.key.isEmpty())
        OPENSSL_cleanse(s.key.data(), size_t(s.key.size()));
    s.key.clear();
}

QString folderOf(const State &s)
{
    if (!s.keyFolder.isEmpty())
        return s.keyFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/keys");
}

// Logs the reason, hands it to the caller if error isn't null, and always answers false, so that a
// check can end in a single return statement.
bool refuse(QString *error, const QString &reason)
{
    qWarning().noquote() << "DataProtection: " + reason;
    if (error)
        *error = reason;
    return false;
}

// Reads errno, so it must be called before any other call can change it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The folder must be a real folder; a new one is private to the user from the start.
bool ensureFolder(const QString &folder, QString *error)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st;
    // lstat looks at the link itself, where stat would follow it and report the target.
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return refuse(error, QStringLiteral("key folder %1 is a symbolic link").arg(folder));
        if (!S_ISDIR(st.st_mode))
            return refuse(error, QStringLiteral("key folder %1 is not a folder").arg(folder));
        return true;
    }
    // Only the parents are made by mkpath; the last folder is left to mkdir, which can set mode
    // 0700 as it creates it. EEXIST is accepted because another process may create the folder
    // after the lstat.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(error, QStringLiteral("can't create key folder %1: %2")
                                 .arg(folder, systemError()));
    return true;
}

// Writes a new key under a temporary name and links it into place, which fails when another
// process got there first: the file appears whole or not at all, and an existing key is never
// overwritten.
bool createKey(const QString &folder, const QString &path, QString *error)
{
    // The temporary file is in the key's own folder because a hard link can't cross file systems.
    // mkstemp replaces the X's in the buffer, so tmp then holds the real name.
    QByteArray tmp = QFile::encodeName(folder + QStringLiteral("/.protection.key.XXXXXX"));
    const int fd = ::mkstemp(tmp.data());   // mode 0600
    if (fd < 0)
        return refuse(error, QStringLiteral("can't create a key in %1: %2")
                                 .arg(folder, systemError()));
    unsigned char key[DataProtection::keySize];
    bool ok = RAND_bytes(key, sizeof key) == 1;
    ok = ok && ::fchmod(fd, 0600) == 0;
    ok = ok && ::write(fd, key, sizeof key) == ssize_t(sizeof key);
    // The bytes are flushed to disk before the link gives them their final name.
    ok = ok && ::fsync(fd) == 0;
    OPENSSL_cleanse(key, sizeof key);
    // close stands first in the expression so that it runs even after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    // EEXIST isn't a failure: the other process's key stays, and haveKey reads that one next.
    if (ok && ::link(tmp.constData(), QFile::encodeName(path).constData()) != 0
        && errno != EEXIST)
        ok = false;
    // Saved before unlink, which may change errno.
    const QString reason = systemError();
    ::unlink(tmp.constData());
    if (!ok)
        return refuse(error, QStringLiteral("can't create key %1: %2").arg(path, reason));
    return true;
}

// Sets missing only when the file doesn't exist, and then reports no error, since the caller can
// create it. Any other failure is refused with missing false, so a key file that is present but
// unacceptable isn't replaced by a new one, which couldn't open data sealed earlier.
bool readKey(const QString &path, QByteArray &key, QString *error, bool &missing)
{
    missing = false;
    // With O_NOFOLLOW a symbolic link as the last path component fails with ELOOP.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            return false;
        }
        if (errno == ELOOP)
            return refuse(error, QStringLiteral("key %1 is a symbolic link; refused").arg(path));
        return refuse(error, QStringLiteral("can't read key %1: %2").arg(path, systemError()));
    }
    struct stat st;
    QString reason;
    // fstat examines the file already open, so the checks and the read concern the same file even
    // if the path is changed meanwhile. No group or other permission bit may be set: 0600 & 077 is
    // 0 and passes, 0640 & 077 is 040 and is refused.
    if (::fstat(fd, &st) != 0)
        reason = QStringLiteral("can't read key %1: %2").arg(path, systemError());
    else if (!S_ISREG(st.st_mode))
        reason = QStringLiteral("key %1 is not a regular file; refused").arg(path);
    else if (st.st_uid != ::geteuid())
        reason = QStringLiteral("key %1 belongs to another user; refused").arg(path);
    else if (st.st_mode & 077)
        reason = QStringLiteral("key %1 is open to other users (mode %2); refused")
                     .arg(path)
                     .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    else if (st.st_size != DataProtection::keySize)
        reason = QStringLiteral("key %1 has %2 bytes instead of %3; refused")
                     .arg(path)
                     .arg(qint64(st.st_size))
                     .arg(DataProtection::keySize);
    if (reason.isEmpty()) {
        key.resize(DataProtection::keySize);
        if (::read(fd, key.data(), size_t(key.size())) != ssize_t(key.size())) {
            // A short read may have left part of the key in the buffer; clearing it also keeps
            // haveKey from taking it for a loaded key.
            OPENSSL_cleanse(key.data(), size_t(key.size()));
            key.clear();
            reason = QStringLiteral("can't read key %1").arg(path);
        }
    }
    ::close(fd);
    if (!reason.isEmpty())
        return refuse(error, reason);
    return true;
}

// Called with the state locked.
bool haveKey(State &s, QString *error)
{
    if (!s.hasEntropy)
        return refuse(error, QStringLiteral("no entropy given; refusing to protect or unprotect"));
    // The file is read once and the key then kept until the folder changes or reset is called.
    if (s.key.size() == DataProtection::keySize)
        return true;
    const QString folder = folderOf(s);
    if (!ensureFolder(folder, error))
        return false;
    const QString path = folder + QLatin1Char('/') + QLatin1String(keyFileName);
    bool missing = false;
    if (readKey(path, s.key, error, missing))
        return true;
    if (!missing)
        return false;
    if (!createKey(folder, path, error))
        return false;
    // The key is read back from the file, not taken from createKey, so processes that start
    // together all end up with the one that was linked first.
    if (readKey(path, s.key, error, missing))
        return true;
    return missing ? refuse(error, QStringLiteral("key %1 vanished").arg(path)) : false;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

} // namespace

void DataProtection::setEntropy(const QByteArray &entropy)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.entropy = entropy;
    s.hasEntropy = true;
}

bool DataProtection::hasEntropy()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.hasEntropy;
}

void DataProtection::setKeyFolder(const QString &folder)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Setting the same folder again keeps the loaded key.
    if (s.keyFolder == folder)
        return;
    s.keyFolder = folder;
    forgetKey(s);
}

QString DataProtection::keyFolder()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return folderOf(s);
}

QString DataProtection::keyFilePath()
{
    // Takes no lock here: keyFolder locks the mutex, which isn't recursive.
    return keyFolder() + QLatin1Char('/') + QLatin1String(keyFileName);
}

void DataProtection::reset()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.entropy.clear();
    s.hasEntropy = false;
    s.keyFolder.clear();
    forgetKey(s);
}

bool DataProtection::protect(const QByteArray &plain, QByteArray &sealed, QString *error)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!haveKey(s, error))
        return false;

    // The layout is nonce, cipher text, tag. GCM doesn't pad, so the cipher text is as long as the
    // plain text: with a 12-byte nonce and a 16-byte tag, 100 bytes become 128.
    QByteArray out(nonceSize + plain.size() + tagSize, Qt::Uninitialized);
    unsigned char *nonce = reinterpret_cast<unsigned char *>(out.data());
    unsigned char *cipher = nonce + nonceSize;
    unsigned char *tag = cipher + plain.size();
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    // Each call draws a new nonce, as GCM loses its protection when one repeats under the same
    // key. No nonce length is set on the context, so it reads GCM's default of 12 bytes. The
    // update with a null output feeds the entropy in as additional data: it is authenticated but
    // not stored, so unprotect needs the same bytes again.
    bool ok = ctx && RAND_bytes(nonce, nonceSize) == 1
              && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(s.key), nonce) == 1
              && EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(s.entropy),
                                   s.entropy.size()) == 1;
    // Empty input skips this step and still gives a valid result of nonce and tag alone.
    if (ok && !plain.isEmpty())
        ok = EVP_EncryptUpdate(ctx.get(), cipher, &length, bytes(plain), plain.size()) == 1;
    // The tag can be fetched only after the final call, which writes no further bytes in GCM.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipher + plain.size(), &length) == 1
         && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag) == 1;
    if (!ok) {
        OPENSSL_cleanse(out.data(), size_t(out.size()));
        return refuse(error, QStringLiteral("encryption failed"));
    }
    sealed = out;
    return true;
}

bool DataProtection::unprotect(const QByteArray &sealed, QByteArray &plain, QString *error)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!haveKey(s, error))
        return false;
    // Exactly nonce plus tag is allowed and stands for empty plain text. This error and the
    // authentication one are passed to the caller without being logged.
    if (sealed.size() < nonceSize + tagSize) {
        if (error)
            *error = QStringLiteral("protected data too short");
        return false;
    }
    const int cipherSize = sealed.size() - nonceSize - tagSize;
    const unsigned char *nonce = bytes(sealed);
    const unsigned char *cipher = nonce + nonceSize;
    // A copy, because the control call takes a non-const pointer.
    QByteArray tag = sealed.right(tagSize);
    QByteArray out(cipherSize, Qt::Uninitialized);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    bool ok = ctx
              && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(s.key), nonce) == 1
              && EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(s.entropy),
                                   s.entropy.size()) == 1;
    if (ok && cipherSize > 0)
        ok = EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &length,
                               cipher, cipherSize) == 1;
    // The tag must be set before the final call, which compares it. Until that succeeds, out holds
    // unverified bytes, so plain is assigned only at the end.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1
         && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data())
                                               + cipherSize, &length) == 1;
    if (!ok) {
        // Another user's or another key's data, another entropy, or damaged data.
        if (!out.isEmpty())
            OPENSSL_cleanse(out.data(), size_t(out.size()));
        if (error)
            *error = QStringLiteral("protected data does not authenticate under this key");
        return false;
    }
    plain = out;
    return true;
}
