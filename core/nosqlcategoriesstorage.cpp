/*
 * Stores categories as folders on disk and keeps their descriptors in an index in memory. A change
 * goes to disk first, then into the index, then into the caller's descriptor, and signals come
 * last, so a slot that queries the storage sees the new state. New categories are built in a
 * staging folder and published whole; changed data waits in pending files until the attributes
 * with the next counter are written. The configuration decides how a category's data is written
 * and read, while the base class is given the functions for the attributes.
 */
#include "nosqlcategoriesstorage.h"

#include "crashpoint.h"
#include "descriptorio.h"
#include "itypesconfig.h"
#include "sidefiles.h"
#include "storagefiles.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

const QString untitled = QStringLiteral("[Untitled]");
const QString categoryGroup = QStringLiteral("category");

// "#AARRGGBB", so that the default transparent background stays transparent; files of older
// versions hold "#RRGGBB", which reads as an opaque colour. No colour is written as nothing.
QString backgroundText(const QColor &colour)
{
    // Red with alpha 128 becomes "#80ff0000"; the default name format would drop the alpha.
    return colour.isValid() ? colour.name(QColor::HexArgb) : QString();
}

// Only the group's own keys are written: whatever else the file holds stays.
bool writeCategoryDescr(const BaseCategoryDescr &d, QSettings &settings)
{
    settings.beginGroup(categoryGroup);
    settings.setValue(QStringLiteral("access"), d.access);
    settings.setValue(QStringLiteral("background"), backgroundText(d.background));
    settings.setValue(QStringLiteral("counter"), d.counter);
    settings.setValue(QStringLiteral("createdAt"), d.createdAt);
    settings.setValue(QStringLiteral("description"), d.description);
    settings.setValue(QStringLiteral("keywords"), d.keywords);
    settings.setValue(QStringLiteral("modifiedAt"), d.modifiedAt);
    settings.setValue(QStringLiteral("moreAttribs"), attribsToBytes(d.moreAttribs));
    settings.setValue(QStringLiteral("parentId"), d.parentId);
    settings.setValue(QStringLiteral("priority"), d.priority);
    settings.setValue(QStringLiteral("title"), d.title);
    settings.setValue(QStringLiteral("type"), d.type);
    settings.setValue(QStringLiteral("hashtags"), d.hashtags);
    settings.endGroup();
    // Writes the file now, so that the status tells of this write; otherwise a failure would show
    // only after the function has returned.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Every field but the id; a missing key gives the type's empty value.
void readCategoryDescr(BaseCategoryDescr &d, QSettings &settings)
{
    settings.beginGroup(categoryGroup);
    const auto value = [&settings](const char *key) {
        return settings.value(QLatin1String(key), QVariant());
    };
    d.access = value("access").toInt();
    // An empty text gives an invalid colour again, so "no colour" survives writing and reading.
    d.background = QColor(value("background").toString());
    // A missing counter reads as 0, so the next change writes 1.
    d.counter = value("counter").toULongLong();
    d.createdAt = value("createdAt").toDateTime();
    d.description = value("description").toString();
    d.keywords = value("keywords").toStringList();
    d.modifiedAt = value("modifiedAt").toDateTime();
    d.moreAttribs = attribsFromBytes(value("moreAttribs").toByteArray());
    d.parentId = value("parentId").toLongLong();
    d.priority = value("priority").toInt();
    d.title = value("title").toString();
    d.type = value("type").toLongLong();
    d.hashtags = value("hashtags").toStringList();
    settings.endGroup();
}

} // namespace

// The group name given to the base must be the one the two attribute functions use.
NoSqlCategoriesStorage::NoSqlCategoriesStorage(ITypesConfig *types, QObject *parent)
    : FolderObjectsStorage({"NoSqlCategoriesStorage", categoryGroup,
                            "categories left out, their attributes can't be read: ",
                            &writeCategoryDescr, &readCategoryDescr},
                           types, parent)
{
}

bool NoSqlCategoriesStorage::addObject(BaseCategoryDescr &descr)
{
    if (!checkOpen())
        return false;
    // Work is done on a copy, so a failed add leaves the caller's descriptor as it was, without
    // the id of a folder that is gone.
    BaseCategoryDescr added = descr;
    if (added.title.isEmpty())
        added.title = untitled;
    added.createdAt = QDateTime::currentDateTime();
    added.modifiedAt = added.createdAt;

    added.id = m_index.createObjectFolder();
    if (isNullId(added.id))
        return fail(translated("Can't create document on disk"));

    // The attributes come last: a folder without them is never taken for a category, and a
    // failed add takes its folder with it.
    const QString staging = m_index.stagingFolder(added.id);
    std::unique_ptr<BaseData> empty(m_types->createCategoryData(added.type));
    QPixmap preview;
    QString pretext;
    bool written = m_types->writeCategoryData(added, empty.get(), preview, pretext,
                                              staging + QStringLiteral("data.bin"));
    if (!written)
        fail(translated("Can't write document file: ") + m_types->lastError());
    else
        written = writeAttributes(added, nullptr, staging);
    crashPoint("folderCategories.add.attributesWritten");
    if (written && !m_index.publishObjectFolder(added.id)) {
        fail(translated("Can't create document on disk"));
        written = false;
    }
    if (!written) {
        // Saved before the clean-up, so that the first cause is what gets reported.
        const QString error = m_lastError;
        removeStaleEntry(staging);
        return fail(error);
    }
    m_index.store(added);
    descr = added;
    emit objectCreated(descr);
    return true;
}

bool NoSqlCategoriesStorage::deleteObject(qint64 id)
{
    if (!checkIndexed(id, "no category"))
        return false;
    // The folder goes first: when it can't be removed, the category stays in the index and no
    // signal is sent.
    if (!removeObjectFolder(m_index.root(), id))
        return fail(translated("can't remove category from disk"));
    // Sub-categories keep their parentId: this storage leaves them where they are.
    m_index.remove(id);
    emit objectDeleted(id);
    return true;
}

bool NoSqlCategoriesStorage::getObjectDescr(BaseCategoryDescr &descr)
{
    if (!checkIndexed(descr.id, "no category"))
        return false;
    descr = m_index.value(descr.id);
    return true;
}

bool NoSqlCategoriesStorage::setObjectDescr(BaseCategoryDescr &descr)
{
    if (!checkIndexed(descr.id, "no category"))
        return false;
    const BaseCategoryDescr stored = m_index.value(descr.id);
    BaseCategoryDescr changed = descr;
    if (changed.title.isEmpty())
        changed.title = untitled;
    // The count goes on from the stored descriptor, not from the caller's: with 7 stored, a caller
    // that still holds 5 gets 8.
    changed.counter = stored.counter + 1;
    changed.modifiedAt = QDateTime::currentDateTime();
    if (!writeAttributes(changed, &stored))
        return false;
    m_index.store(changed);
    descr = changed;
    emit objectDescrChanged(descr);
    return true;
}

bool NoSqlCategoriesStorage::setObjectData(BaseCategoryDescr &descr, BaseData *data)
{
    if (!checkIndexed(descr.id, "no category"))
        return false;
    const BaseCategoryDescr stored = m_index.value(descr.id);
    // The caller's whole descriptor is written along with the data, not just the new counter and
    // time.
    BaseCategoryDescr changed = descr;
    changed.counter = stored.counter + 1;
    changed.modifiedAt = QDateTime::currentDateTime();

    // Data, preview and excerpt wait under names that carry the new counter; the attributes
    // take the counter, and only then do the files move in (see open). A configuration that
    // writes no data file leaves the old one as it was.
    const QString folder = m_index.objectFolder(changed.id);
    const QString target = dataPath(changed.id);
    const QString temp = pendingPath(changed.id, changed.counter, QStringLiteral(".data"));
    const QString previewPending = pendingPath(changed.id, changed.counter, QStringLiteral(".preview"));
    const QString pretextPending = pendingPath(changed.id, changed.counter, QStringLiteral(".pretext"));
    QPixmap preview;
    QString pretext;
    // A failed writer may leave part of a file, so the pending one is removed; the attributes and
    // data.bin have not been touched yet.
    if (!m_types->writeCategoryData(changed, data, preview, pretext, temp)) {
        QFile::remove(temp);
        return fail(translated("Can't write category file: ") + m_types->lastError());
    }
    const PendingSideFiles sideFiles = writePendingPreviewAndPretext(
        previewPending, folder + QStringLiteral("preview.jpg"), pretextPending, folder + QStringLiteral("pretext.txt"), preview, pretext,
        "NoSqlCategoriesStorage::setObjectData:");
    const auto dropPending = [&] {
        QFile::remove(temp);
        QFile::remove(previewPending);
        QFile::remove(pretextPending);
    };
    crashPoint("folderCategories.setData.filesWritten");
    // Until this succeeds the old counter is in force and the pending files can simply be dropped.
    if (!writeAttributes(changed, &stored)) {
        dropPending();
        return false;
    }
    crashPoint("folderCategories.setData.attributesWritten");
    QString error;
    if (QFileInfo::exists(temp) && !replaceFile(temp, target, &error)) {
        dropPending();
        // The attributes already hold the new counter while the new data could not move in, so the
        // stored attributes are written back.
        writeAttributes(stored, &changed);
        return fail(translated("Can't write category file: ") + error);
    }
    // The data is in place by now, so the outcome for preview and excerpt no longer changes the
    // result.
    commitPendingPreviewAndPretext(sideFiles, previewPending, folder + QStringLiteral("preview.jpg"),
                                   pretextPending, folder + QStringLiteral("pretext.txt"),
                                   "NoSqlCategoriesStorage::setObjectData:");
    m_index.store(changed);
    descr = changed;
    // The counter and time changed too, so both signals are sent, the descriptor's first.
    emit objectDescrChanged(descr);
    emit objectDataChanged(descr);
    return true;
}

bool NoSqlCategoriesStorage::getObjectData(const BaseCategoryDescr &descr, BaseData *data)
{
    if (!checkOpen())
        return false;
    // The id is not looked up in the index; what happens without a data file is up to the
    // configuration. The reader in ITypesConfig succeeds and leaves the data as it was.
    if (!m_types->readCategoryData(descr, data, dataPath(descr.id)))
        return fail(translated("Can't read category file: ") + m_types->lastError());
    return true;
}

QPixmap NoSqlCategoriesStorage::getPreview(const BaseCategoryDescr &descr)
{
    if (!descr.isNull()) {
        const QPixmap preview = readPreview(m_index.objectFolder(descr.id));
        if (!preview.isNull())
            return preview;
    }
    // Reached for a null descriptor as well as for a category without a readable preview.
    return m_types->categoryTypeIcon(descr.type);
}

QString NoSqlCategoriesStorage::getPretext(const BaseCategoryDescr &descr)
{
    if (descr.isNull())
        return QString();
    return readPretext(m_index.objectFolder(descr.id));
}
