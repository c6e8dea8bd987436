/*
 * Turns document data into bytes and back, and keeps the bytes in files that start with a magic
 * text and a length. contentOf() and setContent() hide the difference between raw data and notes,
 * so the file and server conversions share them. The file methods add and check the header through
 * encode() and readDocumentData(), while the server format is the bare content.
 */
#include "testtypesconfig.h"

#include <QDataStream>
#include <QFile>

// The array also holds the closing zero, so its sizeof is 7 for 6 characters; hence the "- 1"
// below.
static const char magic[] = "LHRAW1";

// The bytes of a raw content or of a note's text; false for any other data kind.
static bool contentOf(BaseData *data, QByteArray &bytes)
{
    if (auto *raw = dynamic_cast<RawData *>(data)) {
        bytes = raw->data;
        return true;
    }
    if (auto *note = dynamic_cast<NoteData *>(data)) {
        bytes = note->text.toUtf8();
        return true;
    }
    return false;
}

// The reverse of contentOf(), for the same two kinds. Any other kind, or a null pointer, gives
// false and changes nothing.
static bool setContent(BaseData *data, const QByteArray &bytes)
{
    if (auto *raw = dynamic_cast<RawData *>(data)) {
        raw->data = bytes;
        return true;
    }
    if (auto *note = dynamic_cast<NoteData *>(data)) {
        note->text = QString::fromUtf8(bytes);
        return true;
    }
    return false;
}

TestTypesConfig::TestTypesConfig(QObject *parent) : ITypesConfig(parent) {}

QByteArray TestTypesConfig::encode(const QByteArray &content)
{
    // Append mode puts the length after the magic instead of over it. QDataStream writes it
    // big-endian: "abc" becomes "LHRAW1", 00 00 00 03, "abc", 13 bytes in all.
    QByteArray bytes(magic);
    QDataStream(&bytes, QIODevice::Append) << quint32(content.size());
    return bytes + content;
}

bool TestTypesConfig::writeDocumentData(const BaseDocumentDescr &, BaseData *data,
                                        QPixmap &preview, QString &pretext,
                                        const QString &filePath)
{
    m_lastError.clear();
    QByteArray content;
    if (!contentOf(data, content)) {
        m_lastError = QStringLiteral("unknown document type");
        return false;
    }
    // Checked before the file is opened, because opening for writing would empty an existing file;
    // a refused write leaves it untouched.
    if (failWrites) {
        m_lastError = QStringLiteral("write refused");
        return false;
    }
    QFile file(filePath);
    const QByteArray bytes = encode(content);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        m_lastError = file.errorString();
        return false;
    }
    // Handed out only after a complete write. The values are not reset, so later writes return
    // them again until a test changes them.
    preview = nextPreview;
    pretext = nextPretext;
    return true;
}

bool TestTypesConfig::readDocumentData(const BaseDocumentDescr &, BaseData *data,
                                       const QString &filePath)
{
    m_lastError.clear();
    QByteArray unused;
    QFile file(filePath);
    // contentOf() serves here only to check the kind of data; its bytes are not used. That is why
    // setContent() at the end can't meet an unknown kind.
    if (!contentOf(data, unused) || !file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("can't open ") + filePath;
        return false;
    }
    const QByteArray bytes = file.readAll();
    // 6 bytes of magic and 4 of length, 10 in all.
    const int header = int(sizeof magic - 1) + 4;
    quint32 length = 0;
    if (bytes.size() >= header && bytes.startsWith(magic))
        QDataStream(bytes.mid(sizeof magic - 1, 4)) >> length;
    // The length must match exactly: with a stored length of 3, a file of 13 bytes passes, while
    // 12 or 14 bytes count as damaged. The data is left unchanged then.
    if (bytes.size() < header || !bytes.startsWith(magic) || bytes.size() - header != qint64(length)) {
        m_lastError = QStringLiteral("damaged content file");
        return false;
    }
    setContent(data, bytes.mid(header));
    return true;
}

bool TestTypesConfig::readDocumentPreview(const BaseDocumentDescr &, BaseData *, QPixmap &preview,
                                          QString &pretext, const QString &)
{
    m_lastError.clear();
    // No file is read: the result is an empty preview and excerpt, and still a success.
    preview = QPixmap();
    pretext.clear();
    return true;
}

bool TestTypesConfig::checkDocumentFile(const BaseDocumentDescr &, BaseData *, const QString &)
{
    m_lastError.clear();
    return true;
}

bool TestTypesConfig::dataToServerFormat(const BaseDocumentDescr &, BaseData *data,
                                         QByteArray &content, QByteArray &binary)
{
    if (!contentOf(data, content)) {
        m_lastError = QStringLiteral("unknown document type");
        return false;
    }
    binary.clear();
    return true;
}

bool TestTypesConfig::dataFromServerFormat(const BaseDocumentDescr &, BaseData *data,
                                           const QByteArray &content, const QByteArray &)
{
    if (!setContent(data, content)) {
        m_lastError = QStringLiteral("unknown document type");
        return false;
    }
    return true;
}

bool TestTypesConfig::exportDataToRaw(const BaseDocumentDescr &, BaseData *data, RawData *out)
{
    // Only raw data can be exported; a note gives false, with no text set in m_lastError.
    auto *raw = dynamic_cast<RawData *>(data);
    if (!raw || !out)
        return false;
    out->data = raw->data;
    return true;
}

bool TestTypesConfig::importDataFromRaw(const BaseDocumentDescr &, BaseData *data, RawData *in)
{
    auto *raw = dynamic_cast<RawData *>(data);
    if (!raw || !in)
        return false;
    raw->data = in->data;
    return true;
}

bool TestTypesConfig::releaseDocumentResources(const BaseDocumentDescr &, BaseData *)
{
    // Frees nothing; the count lets a test see how often a release was asked for.
    ++releasedCount;
    return true;
}
