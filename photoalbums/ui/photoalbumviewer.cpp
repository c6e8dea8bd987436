/*
 * Shows a provider's photos in one of two blocking ways: a dialog around a photos list, or the
 * full-screen view started at a chosen photo. In both, the parameters live on the stack of the
 * call and are lent by pointer, which holds because exec returns before they go. Both ask for the
 * photos of the empty album id. Links clicked inside are passed to the host's handler if it gave
 * one.
 */
#include "photoalbumviewer.h"

#include "albumparams.h"
#include "iphotoesdataprovider.h"
#include "photoalbumsresources.h"
#include "photoslist.h"
#include "photoviewfull.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QVBoxLayout>

namespace PhotoAlbums {

namespace {

// The wait cursor between a list's startWait and stopWait, taken back however the list ends.
class WaitCursor
{
public:
    // Override cursors form a stack in the application. A list destroyed in the middle of a load
    // has sent startWait without stopWait, so what is left is popped here.
    ~WaitCursor()
    {
        while (m_depth > 0)
            stop();
    }
    void start()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_depth;
    }
    void stop()
    {
        // A stop without a start must not pop a cursor that someone else set.
        if (m_depth == 0)
            return;
        --m_depth;
        QApplication::restoreOverrideCursor();
    }

private:
    int m_depth = 0;
};

} // namespace

void PhotoAlbumViewer::showAlbum(IPhotoesDataProvider *provider, QWidget *parent,
                                 const LinkHandler &onLink)
{
    AlbumParams params;
    params.dataProvider = provider;
    params.flags = 0;
    // Declared before the dialog and so destroyed after it: the connections below hold a reference
    // to this object for as long as the dialog lives.
    WaitCursor cursor;
    QDialog dialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint
                               | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog.setProperty("styleExDialog", true);
    dialog.setWindowTitle(QCoreApplication::translate("EditorWidget", "Document photo album"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new PhotosList(&params, &dialog);
    layout->addWidget(list);
    QObject::connect(list, &PhotosList::startWait, &dialog, [&cursor] { cursor.start(); });
    QObject::connect(list, &PhotosList::stopWait, &dialog, [&cursor] { cursor.stop(); });
    if (onLink)
        QObject::connect(list, &PhotosList::linkClicked, &dialog, onLink);
    // Loaded before the dialog shows, so that nothing reaches it half-filled; the list lays
    // its tiles out again when the dialog gives it its size.
    list->albumSelected(QString());
    dialog.exec();
}

void PhotoAlbumViewer::startSlideShow(IPhotoesDataProvider *provider, int startIndex,
                                      QWidget *parent, const LinkHandler &onLink)
{
    if (!provider)
        return;
    QList<QPair<QString, QString>> photos;
    provider->photos(QString(), photos);
    // With five photos, 0 to 4 are accepted; an empty list accepts no index.
    if (startIndex < 0 || startIndex >= photos.size())
        return;
    AlbumParams params;
    params.dataProvider = provider;
    PhotoViewFull view(photos, startIndex, QString(), &params, parent);
    if (onLink)
        QObject::connect(&view, &PhotoViewFull::linkClicked, &view, onLink);
    view.exec();
}

void registerPhotoAlbumViewer()
{
    registerPhotoAlbumsResources();
    setPhotoAlbumViewerMaker([] { return new PhotoAlbumViewer; });
}

} // namespace PhotoAlbums
