/*
 * Computes the hash of a document with its data and gathers the distinct hashtags of a storage.
 * contentHash() feeds one SHA-1 field by field through helpers that turn numbers, lists and
 * attributes into bytes. Both allHashtags() methods share one template that works on the
 * descriptor type of the storage.
 */
#include "basefiledescr.h"
#include "descriptorio.h"
#include "icategoriesstorage.h"
#include "idocumentsstorage.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <cstring>

namespace {

template <class Int>
void addLittleEndian(QCryptographicHash &hash, Int value)
{
    // Fixes the byte order, so a qint32 of 1 is hashed as 01 00 00 00 on any processor.
    const Int le = qToLittleEndian(value);
    hash.addData(reinterpret_cast<const char *>(&le), sizeof le);
}

void addDouble(QCryptographicHash &hash, double value)
{
    quint64 bits;
    static_assert(sizeof bits == sizeof value, "IEEE double expected");
    // Copies the bit pattern, since reading a double through an integer pointer is undefined in
    // C++.
    memcpy(&bits, &value, sizeof bits);
    addLittleEndian(hash, bits);
}

template <class Value>
void addStreamed(QCryptographicHash &hash, const Value &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    hash.addData(bytes);
}

// In the stored order, so that a backup keeps its name whatever the build's Qt settings.
void addStreamed(QCryptographicHash &hash, const QVariantMap &attribs)
{
    // For a QVariantMap this overload wins over the template above, which would use Qt's own map
    // format.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    writeAttribs(stream, attribs);
    hash.addData(bytes);
}

template <class Storage>
QStringList hashtagsOf(Storage &storage)
{
    QList<typename Storage::Descr> all;
    // A failed read gives an empty list, just like a storage without tags.
    if (!storage.getObjects(all))
        return {};
    QSet<QString> tags;
    for (const auto &o : qAsConst(all)) {
        for (const QString &tag : o.hashtags)
            tags.insert(tag);
    }
    return tags.values();
}

} // namespace

IObjectsStorageBase::IObjectsStorageBase(QObject *parent) : QObject(parent)
{
    // Descriptors travel in queued signals and signal spies.
    static const bool registered = [] {
        // The static initializer runs once per process, when the first storage is constructed.
        qRegisterMetaType<BaseDocumentDescr>();
        qRegisterMetaType<BaseCategoryDescr>();
        qRegisterMetaType<BaseFileDescr>();
        return true;
    }();
    Q_UNUSED(registered)
}

QByteArray IDocumentsStorage::contentHash(const BaseDocumentDescr &d, const BackupData &data)
{
    // The order and encoding of the fields are part of the result: changing either gives unchanged
    // documents a new hash.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    addLittleEndian<qint32>(hash, d.access);
    addStreamed(hash, d.categories);
    addLittleEndian<quint64>(hash, d.counter);
    hash.addData(d.createdAt.toString(Qt::TextDate).toUtf8());
    hash.addData(d.date1.toString(Qt::TextDate).toUtf8());
    hash.addData(d.date2.toString(Qt::TextDate).toUtf8());
    hash.addData(d.description.toUtf8());
    // The flag is hashed in both cases, but leftover coordinates of an unset position do not
    // count.
    hash.addData(d.geoPos.isSet ? "1" : "0", 1);
    if (d.geoPos.isSet) {
        addDouble(hash, d.geoPos.x);
        addDouble(hash, d.geoPos.y);
        addLittleEndian<quint32>(hash, d.geoPos.zoom);
    }
    hash.addData(d.keywords.join(QLatin1Char(',')).toUtf8());
    hash.addData(d.modifiedAt.toString(Qt::TextDate).toUtf8());
    addStreamed(hash, d.moreAttribs);
    addLittleEndian<qint64>(hash, d.parentId);
    addLittleEndian<qint32>(hash, d.priority);
    hash.addData(d.selfDocument ? "1" : "0", 1);
    hash.addData(d.source.toUtf8());
    hash.addData(d.title.toUtf8());
    addLittleEndian<qint64>(hash, d.type);
    hash.addData(d.realCreatedAt.toString(Qt::TextDate).toUtf8());
    hash.addData(data.data);
    return hash.result().toHex();
}

QStringList IDocumentsStorage::allHashtags()
{
    return hashtagsOf(*this);
}

QStringList ICategoriesStorage::allHashtags()
{
    return hashtagsOf(*this);
}
