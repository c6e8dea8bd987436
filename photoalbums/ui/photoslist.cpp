/*
 * Loads an album from the provider into items, builds one tile per item and keeps the tiles in a
 * grid that follows the widget's width. Items and tiles run in the same order, so one index serves
 * both when a photo is opened or deleted. Loading and adding let pending events run between photos
 * to keep the window painted, which means that the list can be destroyed or given another album
 * halfway; the code after such a point checks for that. Tile clicks come back as photo ids and are
 * answered through the provider.
 */
#include "photoslist.h"

#include "albumparams.h"
#include "iphotoesdataprovider.h"
#include "photoalbumrules.h"
#include "photoalbumsresources.h"
#include "photoalbumstranslator.h"
#include "photopropertiesdialog.h"
#include "photoviewfull.h"
#include "photowithtitlewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>

namespace PhotoAlbums {

namespace {

// Marks the add tile. It is tested together with isPhoto, so a provider's photo that happens to
// have this id still behaves as a photo.
const QString addTileId = QStringLiteral("_new");

QString translated(const char *source)
{
    return PhotoAlbumsTranslator::text("PhotosList", source);
}

// Shrinks to fit 128 by 128 and keeps the proportions: 400 by 300 becomes 128 by 96. Smaller
// pictures are not enlarged, and a null preview is replaced by the placeholder.
QPixmap tilePicture(const QPixmap &preview)
{
    const QPixmap source =
        preview.isNull() ? QPixmap(QStringLiteral(":/photoalbums/no_preview.png")) : preview;
    if (source.width() <= 128 && source.height() <= 128)
        return source;
    return source.scaled(128, 128, Qt::KeepAspectRatio, Qt::FastTransformation);
}

QString faultText(PictureFileFault fault)
{
    switch (fault) {
    case PictureFileFault::Nameless: return translated("the file has no name");
    case PictureFileFault::Empty: return translated("the file is empty");
    case PictureFileFault::TooLarge: return translated("the picture is too large");
    case PictureFileFault::Undecodable: return translated("the file is not a readable picture");
    case PictureFileFault::None: break;
    }
    return QString();
}

} // namespace

// The container is declared before the grid in the class and so is made first, which the grid
// needs for its parent. The parameters are kept by pointer and not owned, so they must outlive the
// list.
PhotosList::PhotosList(const AlbumParams *params, QWidget *parent)
    : QScrollArea(parent), m_params(params), m_container(new QWidget(this)),
      m_grid(new QGridLayout(m_container)),
      m_chooser([](QWidget *owner, const QString &caption, const QString &filter) {
          return QFileDialog::getOpenFileNames(owner, caption, QString(), filter);
      })
{
    registerPhotoAlbumsResources();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setSpacing(6);
    setWidget(m_container);
}

// An empty function turns adding off, because onNewPhoto returns when there is no chooser.
void PhotosList::setFileChooser(FileChooser chooser)
{
    m_chooser = std::move(chooser);
}

// Returns false when the list was destroyed by one of the events; the caller must then return
// without touching a member. Clicks and keys are held back, so the user cannot start an action on
// a half-loaded list.
bool PhotosList::runPendingEvents()
{
    QPointer<PhotosList> self(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !self.isNull();
}

void PhotosList::albumSelected(const QString &albId)
{
    m_albumId = albId;
    // A selection during a load's pending events is taken up when that load ends, so two
    // loads never interleave.
    if (m_loading) {
        m_reloadPending = true;
        return;
    }
    // Only the last request counts: if B and then C are selected while A loads, m_albumId ends as
    // C and one more round loads it. When loadAlbum reports false, m_loading must not be reset, as
    // the object no longer exists.
    do {
        m_reloadPending = false;
        m_loading = true;
        if (!loadAlbum())
            return; // gone meanwhile
        m_loading = false;
    } while (m_reloadPending);
}

// Returns false only if the list was destroyed on the way, and in that case stopWait is not sent.
// The old tiles stay up while the previews are fetched and are replaced once the new items are
// ready. A load cut short by another selection still returns true, so that the caller goes round
// again.
bool PhotosList::loadAlbum()
{
    emit startWait();
    m_items.clear();
    IPhotoesDataProvider *provider = m_params ? m_params->dataProvider : nullptr;
    QList<QPair<QString, QString>> photos;
    if (provider)
        provider->photos(m_albumId, photos);
    // An add tile needs an album to add to, so the empty id gets none.
    if (!m_albumId.isEmpty() && !(m_params && m_params->hideAddTile)) {
        Item add;
        add.title = QStringLiteral("<ADD>");
        add.photoId = addTileId;
        add.isPhoto = false;
        add.picture = QPixmap(QStringLiteral(":/photoalbums/add.png"));
        m_items.append(add);
    }
    // m_albumId can change while events run; the copy keeps the previews tied to the album whose
    // photos were listed.
    const QString album = m_albumId;
    for (const auto &pair : qAsConst(photos)) {
        if (!runPendingEvents())
            return false;
        if (m_reloadPending)
            break; // another album was asked for: this one is dropped
        Item item;
        item.title = pair.first;
        item.photoId = pair.second;
        QPixmap preview;
        if (provider)
            provider->preview(album, pair.second, preview);
        item.picture = tilePicture(preview);
        m_items.append(item);
    }

    for (PhotoWithTitleWidget *tile : qAsConst(m_tiles))
        dropTile(tile);
    m_tiles.clear();
    if (!m_reloadPending) {
        // Iterates over a copy, since events between the tiles may change m_items. The copy is
        // cheap because QList shares its data.
        const QList<Item> items = m_items;
        for (const Item &item : items) {
            addTile(item);
            if (!runPendingEvents())
                return false;
            if (m_reloadPending)
                break;
        }
    }
    emit stopWait();
    layoutTiles();
    return true;
}

PhotoWithTitleWidget *PhotosList::addTile(const Item &item)
{
    auto *tile = new PhotoWithTitleWidget(m_params, !item.isPhoto, item.title, item.photoId,
                                          m_container);
    connectTile(tile, item);
    m_tiles.append(tile);
    return tile;
}

void PhotosList::connectTile(PhotoWithTitleWidget *tile, const Item &item)
{
    tile->setImage(item.picture);
    // The add tile gets this one connection and returns, so copy, edit and delete never arrive
    // with its made-up id.
    if (item.photoId == addTileId && !item.isPhoto) {
        connect(tile, &PhotoWithTitleWidget::clicked, this, &PhotosList::onNewPhoto);
        return;
    }
    connect(tile, &PhotoWithTitleWidget::clicked, this, &PhotosList::onClicked);
    connect(tile, &PhotoWithTitleWidget::delClicked, this, &PhotosList::onDelClicked);
    connect(tile, &PhotoWithTitleWidget::editClicked, this, &PhotosList::onEditClicked);
    connect(tile, &PhotoWithTitleWidget::copyClicked, this, &PhotosList::onCopyClicked);
}

void PhotosList::dropTile(PhotoWithTitleWidget *tile)
{
    // Later, not now: the tile may be the one whose button is being handled.
    m_grid->removeWidget(tile);
    // A tile waiting for deletion must not send further clicks to the list.
    tile->disconnect(this);
    tile->hide();
    tile->deleteLater();
}

// Takes all tiles out and puts them back row by row: with three columns, tile 4 goes to row 1,
// column 1, counted from 0.
void PhotosList::layoutTiles()
{
    m_columns = gridColumns(width(), verticalScrollBar()->width(), m_grid->horizontalSpacing());
    for (PhotoWithTitleWidget *tile : qAsConst(m_tiles))
        m_grid->removeWidget(tile);
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_grid->addWidget(m_tiles.at(i), i / m_columns, i % m_columns);
        // A child created after its parent became visible stays hidden until it is shown.
        m_tiles.at(i)->show();
    }
    // The scroll area is not set to resize its widget, so the container has to be fitted to its
    // contents here.
    m_container->adjustSize();
}

void PhotosList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutTiles();
}

// Goes by the sending tile first, because the same photo id may occur in more than one tile.
// Returns -1 when neither the sender nor the id matches.
int PhotosList::tileIndex(QObject *sender, const QString &photoId) const
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles.at(i) == sender)
            return i;
    }
    // Called directly: the first tile of the photo.
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tiles.at(i)->photoId() == photoId && m_items.value(i).isPhoto)
            return i;
    }
    return -1;
}

void PhotosList::onClicked(const QString &photoId)
{
    const int tile = tileIndex(sender(), photoId);
    if (tile < 0)
        return;
    PhotoViewFull::Photos photos;
    int nonPhotos = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).isPhoto)
            photos.append(qMakePair(m_items.at(i).title, m_items.at(i).photoId));
        else if (i < tile)
            ++nonPhotos;
    }
    // The full view gets photos only, so non-photo tiles before the clicked one are subtracted:
    // with the add tile at 0, a click on tile 3 starts at photo 2.
    const int start = tile - nonPhotos;
    if (start < 0)
        return;
    setEnabled(false);
    // The view runs its own event loop, in which the list may be destroyed; it is enabled again
    // only if it still exists.
    QPointer<PhotosList> self(this);
    {
        PhotoViewFull view(photos, start, m_albumId, m_params);
        connect(&view, &PhotoViewFull::linkClicked, this, &PhotosList::linkClicked);
        view.setWindowModality(Qt::ApplicationModal);
        view.exec();
    }
    if (self)
        setEnabled(true);
}

void PhotosList::warn(const QString &message)
{
    QMessageBox::warning(this, translated("Photo album"), message);
}

// Copies the photo fetched from the provider, not the reduced picture of the tile.
void PhotosList::onCopyClicked(const QString &photoId)
{
    IPhotoesDataProvider *provider = m_params ? m_params->dataProvider : nullptr;
    QPixmap picture;
    const bool loaded = provider && provider->photo(m_albumId, photoId, picture);
    if (!loaded || picture.isNull()) {
        // What the clipboard holds stays there.
        warn(translated("The photo could not be read, so nothing was copied."));
        return;
    }
    QApplication::clipboard()->setImage(picture.toImage());
}

void PhotosList::onDelClicked(const QString &photoId)
{
    if (m_albumId.isEmpty())
        return;
    IPhotoesDataProvider *provider = m_params ? m_params->dataProvider : nullptr;
    QPointer<PhotosList> self(this);
    const auto answer = QMessageBox::question(this, QStringLiteral("Wairning"),
                                              translated("Delete photo?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (!self || answer != QMessageBox::Yes)
        return;
    // The provider deletes first; the item and the tile go only after it succeeded, so a failure
    // leaves the grid as it was.
    if (!provider || !provider->deletePhoto(m_albumId, photoId)) {
        warn(translated("The photo could not be deleted."));
        return;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).photoId == photoId && m_items.at(i).isPhoto) {
            m_items.removeAt(i);
            // Item and tile are removed at the same index, which keeps the two lists in step.
            dropTile(m_tiles.takeAt(i));
            break;
        }
    }
    layoutTiles();
}

void PhotosList::onEditClicked(const QString &photoId)
{
    IPhotoesDataProvider *provider = m_params ? m_params->dataProvider : nullptr;
    if (!provider)
        return;
    PhotoProperties properties;
    provider->photoProperties(m_albumId, photoId, properties);
    QPointer<PhotosList> self(this);
    PhotoPropertiesDialog dialog(properties);
    // Signal to signal: the references go through to the host's handler, and what it writes there
    // comes back to the dialog.
    connect(&dialog, &PhotoPropertiesDialog::mapClicked, this, &PhotosList::mapClicked);
    const int result = dialog.exec();
    if (!self || result != QDialog::Accepted)
        return;
    if (!provider->setPhotoProperties(m_albumId, photoId, dialog.properties()))
        warn(translated("The photo's properties could not be saved."));
}

// Adds the chosen files one at a time. A file that fails is noted and the rest go on, and one
// message at the end names all the failures.
void PhotosList::onNewPhoto()
{
    if (m_albumId.isEmpty() || !m_chooser)
        return;
    QPointer<PhotosList> self(this);
    const QStringList files = m_chooser(this, translated("Choose image"),
                                        translated("Image files (*.png *.jpg *.bmp *.gif)"));
    if (!self || files.isEmpty())
        return;
    IPhotoesDataProvider *provider = m_params ? m_params->dataProvider : nullptr;
    const QString album = m_albumId;
    QStringList notAdded;
    emit startWait();
    for (const QString &file : files) {
        if (!runPendingEvents())
            return;
        const QString name = QFileInfo(file).fileName();
        QImage image;
        const PictureFileFault fault = readPictureFile(file, image);
        if (fault != PictureFileFault::None) {
            // Both values go into one arg call, so a file name that itself contains %2 is not
            // filled in.
            notAdded.append(translated("%1: %2").arg(name, faultText(fault)));
            continue;
        }
        Item item;
        // Only the last suffix is cut: a.b.png gets the title a.b.
        item.title = QFileInfo(file).completeBaseName();
        const QPixmap picture = QPixmap::fromImage(image);
        // Frees the decoded image before the provider is called, so two full-size copies are not
        // held longer than needed.
        image = QImage();
        QString newId;
        if (!provider || !provider->addPhoto(album, picture, item.title, newId)) {
            notAdded.append(translated("%1: the album refused it").arg(name));
            continue;
        }
        item.photoId = newId;
        item.picture = tilePicture(picture);
        m_items.append(item);
        addTile(item);
        // Laid out after each file, so the new tile can be painted when the next round runs
        // pending events.
        layoutTiles();
    }
    emit stopWait();
    if (!notAdded.isEmpty())
        warn(translated("These files were not added:\n%1").arg(notAdded.join(QLatin1Char('\n'))));
}

} // namespace PhotoAlbums
