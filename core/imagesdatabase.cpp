/*
 * Keeps pictures as files in a Storage folder, while a record backend, SQL or not, holds their
 * ids, service ids and service URLs. A new picture is decoded, shrunk and encoded first; its files
 * are then written under pending names, its record is stored, and the files are moved into place,
 * so the record decides whether the picture exists. open comes before other work: it sets the
 * paths, opens the backend and settles what a crash left behind. An empty storage path means
 * closed.
 */
#include "imagesdatabase.h"

#include "crashpoint.h"
#include "nosqlimagesdatabase.h"
#include "objectfilesremoval.h"
#include "pendingfiles.h"
#include "sqlimagesdatabase.h"
#include "storagefiles.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>

// These names become part of file names on disk (see attrPath), so changing one cuts off the
// values already stored under it.
const QString ImagesDatabase::linksAttribute = QStringLiteral("image_links");
const QString ImagesDatabase::geoPosAttribute = QStringLiteral("image_geo_pos");

namespace {

// Scales to the largest size that keeps the proportions inside the box: 4000 x 1000 fitted into
// 2000 x 2000 gives 2000 x 500. It would also enlarge a small picture, so callers compare the
// sizes first.
QImage fitInto(const QImage &image, int width, int height)
{
    return image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Decodes bytes of any format Qt reads, refusing pictures whose header claims a size that is
// empty or too large to decode safely.
QImage decodePicture(const QByteArray &bytes, QString &error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A format that can't tell its size ahead of decoding gives an invalid size, and the picture
    // then goes straight to read().
    if (size.isValid()) {
        // QSize counts 0 x 0 as valid, so emptiness needs its own test.
        if (size.isEmpty()) {
            error = QStringLiteral("the picture has no pixels");
            return QImage();
        }
        // Widened before the multiplication: 65536 x 65536 is 4294967296, which does not fit a
        // 32-bit int.
        if (qint64(size.width()) * size.height() > ImagesDatabase::maxDecodedPixels) {
            error = QStringLiteral("the picture of %1 x %2 pixels is too large")
                        .arg(size.width())
                        .arg(size.height());
            return QImage();
        }
    }
    const QImage image = reader.read();
    if (image.isNull())
        error = QStringLiteral("not a readable picture: ") + reader.errorString();
    return image;
}

} // namespace

// A backend exists from the start, so that a call made before open meets a store that was not
// opened rather than a null pointer.
ImagesDatabase::ImagesDatabase(QObject *parent)
    : QObject(parent), m_backend(std::make_unique<SqlImagesDatabase>())
{
}

ImagesDatabase::~ImagesDatabase() = default;

// Keeps and logs the text, and returns false so that a caller can report an error and leave in one
// statement.
bool ImagesDatabase::fail(const QString &text)
{
    m_lastError = text;
    qDebug() << "ImagesDatabase:" << text;
    return false;
}

// Can be called again to switch folder or backend. A folder that can't be created is just logged
// here and the paths are set all the same, so the trouble shows in later operations.
void ImagesDatabase::open(const QString &folder, bool useSql)
{
    m_lastError.clear();
    // The old backend goes before the new one is made, so that two are not open on the same folder
    // at once.
    m_backend.reset();
    m_useSql = useSql;
    m_rootPath.clear();
    m_storagePath.clear();
    if (!folder.isEmpty()) {
        QDir dir(folder);
        if (!dir.exists() && !QDir().mkpath(folder))
            qDebug() << "ImagesDatabase::open: can't create" << folder;
        if (!QDir(folder).exists(QStringLiteral("Storage"))
            && !QDir(folder).mkdir(QStringLiteral("Storage")))
            qDebug() << "ImagesDatabase::open: can't create the storage folder in" << folder;
        // Absolute, so that a later change of the working directory does not move the storage, and
        // so that idFromImagePath has a fixed prefix to compare with.
        m_rootPath = QDir(folder).absolutePath();
        m_storagePath = m_rootPath + QStringLiteral("/Storage");
    }
    if (useSql)
        m_backend = std::make_unique<SqlImagesDatabase>();
    else
        m_backend = std::make_unique<NoSqlImagesDatabase>();
    m_backend->open(m_rootPath);
    // Needs the opened backend, because the records tell which leftover files belong to a stored
    // picture.
    finishInterruptedWrites();
}

// The suffix brings its own dot: id 12 with ".preview.png" gives 12.preview.png in the storage
// folder. Empty while closed.
QString ImagesDatabase::storageFile(qint64 id, const QString &suffix) const
{
    if (m_storagePath.isEmpty())
        return QString();
    return m_storagePath + QLatin1Char('/') + QString::number(id) + suffix;
}

// A JPEG wins when both files exist. Without one the PNG path is returned whether or not that file
// exists, so the result is a name and no proof of a picture.
QString ImagesDatabase::imagePath(qint64 id) const
{
    const QString jpg = storageFile(id, QStringLiteral(".jpg"));
    if (!jpg.isEmpty() && QFileInfo::exists(jpg))
        return jpg;
    return storageFile(id, QStringLiteral(".png"));
}

QString ImagesDatabase::previewPath(qint64 id) const
{
    const QString jpg = storageFile(id, QStringLiteral(".preview.jpg"));
    if (!jpg.isEmpty() && QFileInfo::exists(jpg))
        return jpg;
    return storageFile(id, QStringLiteral(".preview.png"));
}

// The inverse of imagePath and previewPath: 12.png and 12.preview.jpg directly in the storage
// folder give 12, while 12.note.attr or sub/12.png give -1. The path is compared as text, so it
// must be spelled the way storageFile builds it.
qint64 ImagesDatabase::idFromImagePath(const QString &path) const
{
    if (m_storagePath.isEmpty())
        return -1;
    // Plain string tests rather than patterns: documents ask this for every picture they show,
    // and compiling a pattern per question cost more than the rest of a save.
    const QString prefix = m_storagePath + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return -1;
    const QStringRef name = path.midRef(prefix.size());
    int digits = 0;
    while (digits < name.size() && name.at(digits) >= QLatin1Char('0')
           && name.at(digits) <= QLatin1Char('9'))
        ++digits;
    if (digits == 0)
        return -1;
    const QStringRef suffix = name.mid(digits);
    if (suffix != QLatin1String(".png") && suffix != QLatin1String(".jpg")
        && suffix != QLatin1String(".preview.png") && suffix != QLatin1String(".preview.jpg"))
        return -1;
    // A run of digits above 9223372036854775807 does not fit and gives -1 as well.
    bool ok = false;
    const qint64 id = name.left(digits).toLongLong(&ok);
    return ok ? id : -1;
}

bool ImagesDatabase::addImage(qint64 &id, const QPixmap &image, const QPixmap &preview)
{
    m_lastError.clear();
    if (image.isNull())
        return fail(QStringLiteral("no picture to add"));
    // A null preview is no error: prepareImages then makes one from the picture.
    return addPreparedImage(
        id, prepareImages(image.toImage(), preview.isNull() ? QImage() : preview.toImage()));
}

bool ImagesDatabase::addImageFromData(qint64 &id, const QByteArray &imageBytes,
                                      const QByteArray &previewBytes)
{
    m_lastError.clear();
    return addPreparedImage(id, preparePicture(imageBytes, previewBytes));
}

// Works on its arguments alone and hands an error back inside the result instead of in
// m_lastError; addPreparedImage reports it later.
ImagesDatabase::PreparedPicture ImagesDatabase::preparePicture(const QByteArray &imageBytes,
                                                               const QByteArray &previewBytes)
{
    QString error;
    const QImage image = decodePicture(imageBytes, error);
    if (image.isNull()) {
        PreparedPicture none;
        none.error = error;
        return none;
    }
    QImage preview;
    if (!previewBytes.isEmpty()) {
        // A preview that can't be decoded is dropped together with its error text, and
        // prepareImages makes a new one from the picture.
        QString previewError;
        preview = decodePicture(previewBytes, previewError);
    }
    return prepareImages(image, preview);
}

ImagesDatabase::PreparedPicture ImagesDatabase::prepareImages(const QImage &image,
                                                              const QImage &preview)
{
    PreparedPicture prepared;
    if (image.isNull()) {
        prepared.error = QStringLiteral("no picture to add");
        return prepared;
    }
    // Either side over its limit shrinks the whole picture, with its proportions kept.
    const QImage picture = image.width() <= maxImageWidth && image.height() <= maxImageHeight
        ? image
        : fitInto(image, maxImageWidth, maxImageHeight);
    // A given preview is used as it is when it fits the limits; a larger one is not shrunk but
    // replaced by one made from the picture. A picture smaller than the preview limits serves as
    // its own preview. The already reduced picture is the source, which leaves less to scale.
    QImage small;
    if (!preview.isNull() && preview.width() <= maxPreviewWidth
        && preview.height() <= maxPreviewHeight)
        small = preview;
    else if (picture.width() < maxPreviewWidth && picture.height() < maxPreviewHeight)
        small = picture;
    else
        small = fitInto(picture, maxPreviewWidth, maxPreviewHeight);

    auto encode = [&prepared](const QImage &source, QByteArray &bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (writer.write(source))
            return true;
        prepared.error = QStringLiteral("can't encode the picture: %1").arg(writer.errorString());
        return false;
    };
    // Both or neither: when the preview can't be encoded, the finished picture is dropped too, so
    // that no half-filled result is stored.
    if (!encode(picture, prepared.picture) || !encode(small, prepared.preview)) {
        prepared.picture.clear();
        prepared.preview.clear();
    }
    return prepared;
}

// The -1 and the empty URL mean that the picture has no counterpart on the service yet.
bool ImagesDatabase::addPreparedImage(qint64 &id, const PreparedPicture &prepared)
{
    m_lastError.clear();
    return storePrepared(id, prepared, -1, QString());
}

bool ImagesDatabase::addDownloadedImage(qint64 &id, const PreparedPicture &prepared,
                                        qint64 serverId, const QString &serverUrl)
{
    m_lastError.clear();
    // The checks of setServerId and setServerUrl, made before anything is written: a download
    // then costs one record write instead of three (each a sync of the disk).
    if (m_storagePath.isEmpty())
        return fail(QStringLiteral("can't add a picture record"));
    qint64 owner = -1;
    bool found = false;
    // Unlike in claim, any owner is a conflict here, because the new picture has no id of its own
    // yet.
    if (serverId != -1) {
        if (!m_backend->findByServerId(serverId, owner, found))
            return fail(QStringLiteral("the picture records can't be read"));
        if (found)
            return fail(QStringLiteral("service id %1 belongs to picture %2").arg(serverId).arg(owner));
    }
    if (!serverUrl.isEmpty()) {
        if (!m_backend->findByServerUrl(serverUrl, owner, found))
            return fail(QStringLiteral("the picture records can't be read"));
        if (found)
            return fail(QStringLiteral("service URL %1 belongs to picture %2").arg(serverUrl).arg(owner));
    }
    return storePrepared(id, prepared, serverId, serverUrl);
}

bool ImagesDatabase::storePrepared(qint64 &id, const PreparedPicture &prepared, qint64 serverId,
                                   const QString &serverUrl)
{
    if (prepared.isNull())
        return fail(prepared.error.isEmpty() ? QStringLiteral("no picture to add") : prepared.error);

    // The picture and its preview are complete under pending names before the record is
    // stored; once it is, they move in. Open finishes that from the pending files when a crash
    // came after the record, and drops them when it came before. Files an older version left
    // under the id (a removed picture's side files, a JPEG that would shadow the new PNG) must
    // not become part of the new picture.
    qint64 newId = -1;
    QString picturePending;
    QString previewPending;
    // The backend runs this inside addImage, when the id is known but the record is not yet kept;
    // returning false makes it give the record up. The pending paths live outside, because the
    // clean-up and the final move need them. The inner id hides the output parameter, which is set
    // only after everything has succeeded.
    const auto writeFiles = [&](qint64 id) {
        // Picture records hold no write counter, so it is 0 here, and finishInterruptedWrites goes
        // by the id and suffix alone.
        picturePending = pendingPath(m_storagePath + QLatin1Char('/'), id, 0, QStringLiteral(".png"));
        previewPending = pendingPath(m_storagePath + QLatin1Char('/'), id, 0, QStringLiteral(".preview.png"));
        if (!removePictureFiles(id))
            return fail(QStringLiteral("can't clear old files of picture %1").arg(id));
        const bool written = writePicture(picturePending, prepared.picture)
            && writePicture(previewPending, prepared.preview);
        crashPoint("images.add.filesWritten");
        // The picture may be complete when its preview fails, so both names are cleared.
        if (!written) {
            QFile::remove(picturePending);
            QFile::remove(previewPending);
        }
        return written;
    };
    if (m_storagePath.isEmpty() || !m_backend->addImage(newId, writeFiles, serverId, serverUrl)) {
        // The paths are filled only if writeFiles ran; this covers a record that could not be
        // stored after the files were written.
        if (!picturePending.isEmpty()) {
            QFile::remove(picturePending);
            QFile::remove(previewPending);
        }
        // An error already set by writeFiles says more than the general text, so it is kept.
        return m_lastError.isEmpty() ? fail(QStringLiteral("can't add a picture record")) : false;
    }
    crashPoint("images.add.recordStored");
    QString error;
    // From here the record exists, so a failed move has to undo it as well. The caller's id stays
    // untouched in that case.
    if (!replaceFile(picturePending, storageFile(newId, QStringLiteral(".png")), &error)
        || !replaceFile(previewPending, storageFile(newId, QStringLiteral(".preview.png")), &error)) {
        QFile::remove(picturePending);
        QFile::remove(previewPending);
        // The picture may have reached its final name before the preview failed, so the final
        // names are cleared too.
        removePictureFiles(newId);
        m_backend->removeImage(newId);
        return fail(QStringLiteral("can't write picture %1: %2").arg(newId).arg(error));
    }
    id = newId;
    return true;
}

// QSaveFile writes to a temporary file and renames it at commit, so a failure at any step leaves
// no partial file under the path.
bool ImagesDatabase::writePicture(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("can't write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return fail(QStringLiteral("can't write %1: %2").arg(path, error));
    }
    if (!file.commit())
        return fail(QStringLiteral("can't write %1: %2").arg(path, file.errorString()));
    return true;
}

QStringList ImagesDatabase::pictureFiles(qint64 id) const
{
    QStringList paths;
    for (const char *suffix : {".png", ".jpg", ".preview.png", ".preview.jpg"})
        paths << storageFile(id, QLatin1String(suffix));
    const QDir storage(m_storagePath);
    const QStringList sideFiles = storage.entryList(
        {QString::number(id) + QStringLiteral(".*.attr")}, QDir::Files | QDir::Hidden);
    for (const QString &name : sideFiles)
        paths << storage.filePath(name);
    return paths;
}

// The order matters: pending files and pictures set aside by a removal are settled against the
// records first, and the sweep of other hidden leftovers comes last, when nothing in them is
// needed any more.
void ImagesDatabase::finishInterruptedWrites()
{
    if (m_storagePath.isEmpty())
        return;
    const QString storage = m_storagePath + QLatin1Char('/');
    const auto stored = [this](qint64 id) {
        bool exists = false;
        return m_backend->hasImage(id, exists) && exists;
    };
    for (const PendingFile &file : pendingFiles(storage)) {
        // storePrepared makes pending files with these two suffixes only; one with another suffix
        // is dropped.
        const bool known = file.suffix == QLatin1String(".png")
            || file.suffix == QLatin1String(".preview.png");
        if (file.id != -1 && known && stored(file.id)) {
            qDebug() << "ImagesDatabase::open: finishing the files of picture" << file.id;
            // The pending suffix is also the final one, so it names the target directly. A file
            // that can't be moved falls through to the removal below.
            if (replaceFile(file.path, storageFile(file.id, file.suffix)))
                continue;
        }
        removeEntry(file.path);
    }
    ObjectFilesRemoval::recover(storage, stored);
    removeHiddenLeftovers(storage, {});
}

// Clears the names of an id before a new picture takes it, after a failed add, and after a removal
// that could not set the files aside. It goes on past a file that resists, so that as much as
// possible is cleared.
bool ImagesDatabase::removePictureFiles(qint64 id)
{
    if (m_storagePath.isEmpty())
        return true;
    QStringList paths;
    for (const char *suffix : {".png", ".jpg", ".preview.png", ".preview.jpg"})
        paths << storageFile(id, QLatin1String(suffix));
    const QDir storage(m_storagePath);
    const QStringList sideFiles = storage.entryList(
        {QString::number(id) + QStringLiteral(".*.attr")}, QDir::Files | QDir::Hidden);
    for (const QString &name : sideFiles)
        paths << storage.filePath(name);

    bool allGone = true;
    for (const QString &path : paths) {
        // A folder under such a name was never written here; the write onto it fails cleanly.
        if (QFileInfo(path).isDir())
            continue;
        // QFile::remove also fails for a missing file, so only a file that is still there counts
        // as a failure.
        if (!QFile::remove(path) && QFileInfo::exists(path)) {
            qDebug() << "ImagesDatabase: can't remove" << path;
            allGone = false;
        }
    }
    return allGone;
}

bool ImagesDatabase::removeImage(qint64 id)
{
    m_lastError.clear();
    if (id == -1)
        return fail(QStringLiteral("no picture id"));
    // The files step aside into one hidden folder before the record goes, so that a crash
    // leaves the picture whole or gone: open puts them back while the record is there and
    // deletes them once it is not.
    ObjectFilesRemoval removal(m_storagePath, id);
    // Failing to set the files aside does not stop the removal; they are then deleted directly
    // once the record is gone.
    const bool aside = !m_storagePath.isEmpty() && removal.setAside(pictureFiles(id));
    crashPoint("images.remove.filesAside");
    // This is the deciding step: until it succeeds the picture still exists, so on failure the
    // files go back to their names.
    if (!m_backend->removeImage(id)) {
        if (aside)
            removal.restore();
        return fail(QStringLiteral("can't remove the record of picture %1").arg(id));
    }
    crashPoint("images.remove.recordRemoved");
    // The record is gone either way; files that stay are cleared when the id is handed out
    // again.
    if (aside)
        removal.discard();
    else
        removePictureFiles(id);
    return true;
}

// Leaves m_lastError alone and treats a missing picture as a plain answer, where checkImage makes
// it an error.
bool ImagesDatabase::hasImage(qint64 id, bool &exists)
{
    return m_backend->hasImage(id, exists);
}

// Run first by the attribute methods, so that no attribute is read or written for an id without a
// record. It also clears the error of the previous call.
bool ImagesDatabase::checkImage(qint64 id)
{
    m_lastError.clear();
    bool exists = false;
    if (!m_backend->hasImage(id, exists))
        return fail(QStringLiteral("the picture records can't be read"));
    if (!exists)
        return fail(QStringLiteral("no picture %1").arg(id));
    return true;
}

QString ImagesDatabase::attrPath(qint64 id, const QString &name) const
{
    // The name selects a file inside the storage folder, never a path.
    QString plain = name;
    // Separators are dropped, not refused: for picture 12 the name "a/b" gives 12.ab.attr.
    plain.remove(QLatin1Char('/'));
    plain.remove(QLatin1Char('\\'));
    return storageFile(id, QLatin1Char('.') + plain + QStringLiteral(".attr"));
}

bool ImagesDatabase::getImageAttr(qint64 id, const QString &name, QByteArray &bytes)
{
    if (!checkImage(id))
        return false;
    QFile file(attrPath(id, name));
    // Name and system message go into one arg call, so that a "%3" inside the name is not taken
    // for a placeholder. The caller's bytes stay unchanged on failure.
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("picture %1 has no attribute %2: %3")
                        .arg(id)
                        .arg(name, file.errorString()));
    bytes = file.readAll();
    return true;
}

bool ImagesDatabase::setImageAttr(qint64 id, const QString &name, const QByteArray &bytes)
{
    if (!checkImage(id))
        return false;
    // Through a hidden temporary file, which open sweeps when a crash leaves it behind.
    const QString path = attrPath(id, name);
    const QString temp = temporarySibling(path);
    QString error;
    // The value is written in full beside the attribute and then moved over it, so a failed write
    // never touches the old value.
    if (!writePendingFile(temp, bytes, &error) || !replaceFile(temp, path, &error)) {
        QFile::remove(temp);
        return fail(QStringLiteral("can't write attribute %1 of picture %2: %3")
                        .arg(name)
                        .arg(id)
                        .arg(error));
    }
    return true;
}

// The result says whether the picture could be checked; exists holds the answer and is set only
// when the result is true.
bool ImagesDatabase::hasImageAttr(qint64 id, const QString &name, bool &exists)
{
    if (!checkImage(id))
        return false;
    exists = QFileInfo::exists(attrPath(id, name));
    return true;
}

bool ImagesDatabase::getServerId(qint64 id, qint64 &serverId)
{
    return m_backend->getServerId(id, serverId);
}

bool ImagesDatabase::getServerUrl(qint64 id, QString &url)
{
    return m_backend->getServerUrl(id, url);
}

bool ImagesDatabase::findByServerUrl(const QString &url, qint64 &id, bool &found)
{
    return m_backend->findByServerUrl(url, id, found);
}

bool ImagesDatabase::findByServerId(qint64 serverId, qint64 &id, bool &found)
{
    return m_backend->findByServerId(serverId, id, found);
}

// Keeps the rule that a service id or URL belongs to at most one picture; the callers supply the
// look-up and the write. If picture 3 asks for service id 7 and already has it, the call succeeds
// without a write; if picture 5 has it, the call fails and names picture 5.
bool ImagesDatabase::claim(qint64 id, bool none, const QString &what,
                           const std::function<bool(qint64 &, bool &)> &findOwner,
                           const std::function<bool()> &store)
{
    m_lastError.clear();
    // "None" (-1, an empty URL) is had by many pictures, so it belongs to none of them.
    if (!none) {
        qint64 owner = -1;
        bool found = false;
        if (!findOwner(owner, found))
            return fail(QStringLiteral("the picture records can't be read"));
        if (found && owner == id)
            return true;
        if (found)
            return fail(QStringLiteral("%1 belongs to picture %2").arg(what).arg(owner));
    }
    if (id == -1)
        return fail(QStringLiteral("no picture id"));
    if (!store())
        return fail(QStringLiteral("can't store %1 for picture %2").arg(what).arg(id));
    return true;
}

// Passing -1 takes the service id away from the picture, with no look-up of an owner.
bool ImagesDatabase::setServerId(qint64 id, qint64 serverId)
{
    return claim(
        id, serverId == -1, QStringLiteral("service id %1").arg(serverId),
        [&](qint64 &owner, bool &found) {
            return m_backend->findByServerId(serverId, owner, found);
        },
        [&] { return m_backend->setServerId(id, serverId); });
}

// An empty URL clears the stored one in the same way.
bool ImagesDatabase::setServerUrl(qint64 id, const QString &url)
{
    return claim(
        id, url.isEmpty(), QStringLiteral("service URL %1").arg(url),
        [&](qint64 &owner, bool &found) { return m_backend->findByServerUrl(url, owner, found); },
        [&] { return m_backend->setServerUrl(id, url); });
}

// Reads text with the longitude first: "30.5|59.9" gives longitude 30.5 and latitude 59.9, while
// "30.5" and "1|2|3" are refused for not having two parts. QByteArray converts numbers in the C
// locale, so the decimal point is a dot on every system.
bool geoPosFromData(double &longitude, double &latitude, const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('|');
    if (parts.size() != 2)
        return false;
    bool ok = false;
    const double lon = parts.at(0).toDouble(&ok);
    if (!ok)
        return false;
    longitude = lon;
    // The longitude is already stored here, so a latitude that is no number leaves the outputs
    // half changed; they count only when the result is true.
    latitude = parts.at(1).toDouble(&ok);
    return ok;
}
