#include "testtypesconfig.h"

#include <QDataStream>
#include <QFile>

static const char magic[] = "LHRAW1";

TestTypesConfig::TestTypesConfig(QObject *parent) : ITypesConfig(parent) {}

QByteArray TestTypesConfig::encode(const QByteArray &content)
{
    QByteArray bytes(magic);
    QDataStream(&bytes, QIODevice::Append) << quint32(content.size());
    return bytes + content;
}

bool TestTypesConfig::writeDocumentData(const BaseDocumentDescr &, BaseData *data,
                                        QPixmap &preview, QString &pretext,
                                        const QString &filePath)
{
    m_lastError.clear();
    auto *raw = dynamic_cast<RawData *>(data);
    if (!raw) {
        m_lastError = QStringLiteral("unknown document type");
        return false;
    }
    if (failWrites) {
        m_lastError = QStringLiteral("write refused");
        return false;
    }
    QFile file(filePath);
    const QByteArray bytes = encode(raw->data);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        m_lastError = file.errorString();
        return false;
    }
    preview = nextPreview;
    pretext = nextPretext;
    return true;
}

bool TestTypesConfig::readDocumentData(const BaseDocumentDescr &, BaseData *data,
                                       const QString &filePath)
{
    m_lastError.clear();
    auto *raw = dynamic_cast<RawData *>(data);
    QFile file(filePath);
    if (!raw || !file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("can't open ") + filePath;
        return false;
    }
    const QByteArray bytes = file.readAll();
    const int header = int(sizeof magic - 1) + 4;
    quint32 length = 0;
    if (bytes.size() >= header && bytes.startsWith(magic))
        QDataStream(bytes.mid(sizeof magic - 1, 4)) >> length;
    if (bytes.size() < header || !bytes.startsWith(magic) || bytes.size() - header != qint64(length)) {
        m_lastError = QStringLiteral("damaged content file");
        return false;
    }
    raw->data = bytes.mid(header);
    return true;
}

bool TestTypesConfig::readDocumentPreview(const BaseDocumentDescr &, BaseData *, QPixmap &preview,
                                          QString &pretext, const QString &)
{
    m_lastError.clear();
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
    auto *raw = dynamic_cast<RawData *>(data);
    if (!raw) {
        m_lastError = QStringLiteral("unknown document type");
        return false;
    }
    content = raw->data;
    binary.clear();
    return true;
}

bool TestTypesConfig::dataFromServerFormat(const BaseDocumentDescr &, BaseData *data,
                                           const QByteArray &content, const QByteArray &)
{
    auto *raw = dynamic_cast<RawData *>(data);
    if (!raw) {
        m_lastError = QStringLiteral("unknown document type");
        return false;
    }
    raw->data = content;
    return true;
}

bool TestTypesConfig::exportDataToRaw(const BaseDocumentDescr &, BaseData *data, RawData *out)
{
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
    ++releasedCount;
    return true;
}
