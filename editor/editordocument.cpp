#include "editordocument.h"

#include "documentpackagezip.h"

#include <KArchive>
#include <KZip>
#include <KZipFileEntry>

#include <QIODevice>

#include <memory>

namespace {

const QString versionEntry = QStringLiteral("version");
const QString contentEntry = QStringLiteral("content.html");
const QByteArray currentVersion = QByteArrayLiteral("1");
// A version number longer than this is not one.
constexpr qint64 maxVersionSize = 16;

// Shows the caller's device to the archive from the device's current position on. The archive
// closes its device when it is done; closing this window leaves the caller's device open, as
// the caller expects (a QSaveFile must even never be closed before its commit).
class DeviceWindow final : public QIODevice
{
public:
    explicit DeviceWindow(QIODevice *device) : m_device(device), m_start(device->pos()) {}

    bool isSequential() const override { return false; }
    // A file answers its size by asking the system each time; while it is only read, the
    // size cannot change.
    qint64 size() const override
    {
        if (m_readSize >= 0)
            return m_readSize;
        return qMax<qint64>(0, m_device->size() - m_start);
    }
    // The caller's device buffers already; a second buffer here would only copy every byte
    // once more.
    bool open(OpenMode mode) override
    {
        m_readSize = -1;
        if (!(mode & WriteOnly))
            m_readSize = qMax<qint64>(0, m_device->size() - m_start);
        return QIODevice::open(mode | Unbuffered);
    }

    bool seek(qint64 pos) override
    {
        return QIODevice::seek(pos) && m_device->seek(m_start + pos);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return m_device->read(data, maxSize); }
    qint64 writeData(const char *data, qint64 size) override
    {
        return m_device->write(data, size);
    }

private:
    QIODevice *m_device;
    qint64 m_start;
    qint64 m_readSize = -1;
};

// Reads a whole entry, never more than the size it claims. A stored entry must lie within the
// archive and is read in one piece; a deflated one is inflated in chunks, so that an entry
// that inflates beyond its claim is refused rather than followed.
bool readEntry(const KZipFileEntry *entry, qint64 archiveSize, qint64 limit, QByteArray &bytes,
               QString &error)
{
    const qint64 claimed = entry->size();
    if (claimed < 0 || claimed > limit) {
        error = QStringLiteral("entry \"%1\" is too large (%2 bytes)")
                    .arg(entry->name()).arg(claimed);
        return false;
    }
    const bool stored = entry->encoding() == 0;
    if (stored && entry->position() + claimed > archiveSize) {
        error = QStringLiteral("entry \"%1\" is cut short").arg(entry->name());
        return false;
    }
    std::unique_ptr<QIODevice> device(entry->createDevice());
    if (!device) {
        error = QStringLiteral("can't read entry \"%1\"").arg(entry->name());
        return false;
    }
    bytes.clear();
    if (stored) {
        bytes.resize(int(claimed));
        qint64 done = 0;
        while (done < claimed) {
            const qint64 n = device->read(bytes.data() + done, claimed - done);
            if (n <= 0)
                break;
            done += n;
        }
        bytes.resize(int(done));
    } else {
        bytes.reserve(int(qMin<qint64>(claimed, 16 * 1024 * 1024)));
        char buffer[64 * 1024];
        while (bytes.size() < claimed) {
            const qint64 n = device->read(buffer, qMin<qint64>(sizeof buffer, claimed - bytes.size()));
            if (n <= 0)
                break;
            bytes.append(buffer, int(n));
        }
    }
    if (bytes.size() != claimed) {
        error = QStringLiteral("entry \"%1\" is cut short").arg(entry->name());
        bytes.clear();
        return false;
    }
    return true;
}

const KZipFileEntry *fileEntry(const KZip &zip, const QString &name)
{
    // Only the names themselves, at the top level: no path of an entry is ever followed.
    const KArchiveEntry *entry = zip.directory()->entry(name);
    if (!entry || !entry->isFile() || entry->name() != name)
        return nullptr;
    return static_cast<const KZipFileEntry *>(entry);
}

} // namespace

bool EditorDocument::fail(const QString &text)
{
    m_lastError = text;
    return false;
}

bool EditorDocument::writeToDevice(QIODevice *device)
{
    m_lastError.clear();
    if (!device || !device->isWritable())
        return fail(QStringLiteral("device is not open for writing"));

    DeviceWindow window(device);
    DocumentPackageZip zip(&window);
    if (!zip.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("can't start archive: %1").arg(zip.errorString()));
    // Stored, not deflated: the HTML of documents is written as it stands.
    zip.setCompression(KZip::NoCompression);
    zip.setExtraField(KZip::NoExtraField);
    const bool written = zip.writeFile(versionEntry, currentVersion)
        && zip.writeFile(contentEntry, html);
    const QString writeError = zip.errorString();
    const bool closed = zip.close();
    if (!written || !closed) {
        QString reason = written ? zip.errorString() : writeError;
        if (reason.isEmpty())
            reason = device->errorString();
        return fail(QStringLiteral("can't write archive: %1").arg(reason));
    }
    return true;
}

bool EditorDocument::readFromDevice(QIODevice *device)
{
    m_lastError.clear();
    html.clear();
    if (!device || !device->isReadable())
        return fail(QStringLiteral("device is not open for reading"));
    if (device->atEnd())
        return true; // a document that was never written

    DeviceWindow window(device);
    DocumentPackageZip zip(&window);
    if (!zip.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("not a document archive: %1").arg(zip.errorString()));

    const KZipFileEntry *version = fileEntry(zip, versionEntry);
    if (!version)
        return fail(QStringLiteral("not a document archive: no version"));
    QByteArray versionText;
    QString error;
    if (!readEntry(version, window.size(), maxVersionSize, versionText, error))
        return fail(QStringLiteral("unreadable document version: %1").arg(error));
    bool isNumber = false;
    const uint number = versionText.toUInt(&isNumber, 10);
    if (!isNumber || number != 1)
        return fail(QStringLiteral("unsupported document version \"%1\"")
                        .arg(QString::fromLatin1(versionText.left(16).toPercentEncoding())));

    const KZipFileEntry *content = fileEntry(zip, contentEntry);
    if (!content)
        return fail(QStringLiteral("document archive has no content"));
    QByteArray bytes;
    if (!readEntry(content, window.size(), maxContentSize, bytes, error))
        return fail(QStringLiteral("unreadable document content: %1").arg(error));
    html = bytes;
    return true;
}
