#pragma once

#include <QList>
#include <QPixmap>
#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <functional>

class QGridLayout;

namespace PhotoAlbums {

struct AlbumParams;
class PhotoWithTitleWidget;

// The photos of one album as a scrolling grid of tiles: a click opens the full view, the tile
// buttons copy, delete or describe a photo, and the add tile (with an album id) adds photos
// from files. Everything goes through the provider of the parameters. Each tile keeps only its
// own small picture.
class PhotosList final : public QScrollArea
{
    Q_OBJECT
public:
    // Picks files to add: (parent, caption, filter) -> paths; the file dialog by default.
    using FileChooser = std::function<QStringList(QWidget *, const QString &, const QString &)>;

    explicit PhotosList(const AlbumParams *params, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(420, 360); }
    QSize minimumSizeHint() const override { return QSize(280, 360); }

    QString albumId() const { return m_albumId; }
    QList<PhotoWithTitleWidget *> tiles() const { return m_tiles; }
    int columns() const { return m_columns; }
    void setFileChooser(FileChooser chooser);
    // Laid out again on every resize; the rule is gridColumns.
    void layoutTiles();

signals:
    void mapClicked(double &xPos, double &yPos, bool &isSet);
    void linkClicked(const QString &link);
    void startWait();
    void stopWait();

public slots:
    void albumSelected(const QString &albId);
    void onNewPhoto();
    void onClicked(const QString &photoId);
    void onDelClicked(const QString &photoId);
    void onEditClicked(const QString &photoId);
    void onCopyClicked(const QString &photoId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Item
    {
        QString title;
        QString photoId;
        bool isPhoto = true;
        QPixmap picture; // fitted to the tile
    };

    bool loadAlbum();
    PhotoWithTitleWidget *addTile(const Item &item);
    void dropTile(PhotoWithTitleWidget *tile);
    void connectTile(PhotoWithTitleWidget *tile, const Item &item);
    int tileIndex(QObject *sender, const QString &photoId) const;
    bool runPendingEvents();
    void warn(const QString &text);

    const AlbumParams *m_params;
    QString m_albumId;
    QList<Item> m_items;
    QList<PhotoWithTitleWidget *> m_tiles;
    QWidget *m_container;
    QGridLayout *m_grid;
    int m_columns = 1;
    bool m_loading = false;
    bool m_reloadPending = false;
    FileChooser m_chooser;
};

} // namespace PhotoAlbums
