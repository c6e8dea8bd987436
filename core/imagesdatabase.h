#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class IImagesDatabaseBackend;
class QImage;
class QPixmap;

// The pictures that documents show, each under a numeric id: the picture and its preview as
// PNG files in "<root>/Storage", named attributes as "<id>.<name>.attr" side files, and a
// record with the picture's id and URL on the service, kept in "images.sqlite" or in one
// ".object" file per picture (the back-end is chosen at open).
class ImagesDatabase final : public QObject
{
    Q_OBJECT
public:
    // Attribute names shared with the image editor and the image synchronisation.
    static const QString linksAttribute;    // "image_links": imageLinksToData form
    static const QString geoPosAttribute;   // "image_geo_pos": "<longitude>|<latitude>"

    static constexpr int maxImageWidth = 4096;
    static constexpr int maxImageHeight = 2160;
    static constexpr int maxPreviewWidth = 1920;
    static constexpr int maxPreviewHeight = 1080;
    // Encoded pictures that claim more pixels than this are refused before they are decoded,
    // so that a hostile header cannot make the program allocate gigabytes.
    static constexpr qint64 maxDecodedPixels = qint64(64) * 1024 * 1024;

    explicit ImagesDatabase(QObject *parent = nullptr);
    ~ImagesDatabase() override;

    // Creates the folder and its "Storage" when missing; an empty folder leaves the database
    // closed. Failures of the record store show later as failing operations.
    void open(const QString &folder, bool useSql);
    bool usesSql() const { return m_useSql; }

    // Stores the picture scaled to fit 4096 x 2160 and a preview that fits 1920 x 1080 (the
    // given one when it fits, else one made from the picture). Nothing stays behind on failure.
    bool addImage(qint64 &id, const QPixmap &image, const QPixmap &preview);
    // The same from encoded bytes of any readable format; an undecodable preview is made anew.
    bool addImageFromData(qint64 &id, const QByteArray &imageBytes,
                          const QByteArray &previewBytes);
    // Removes the record, then the picture, its preview and its attribute side files.
    bool removeImage(qint64 id);

    // A picture and its preview decoded, fitted and encoded as they are stored, so that the
    // slow part of adding a picture can run away from the thread that owns the database.
    struct PreparedPicture
    {
        QByteArray picture;   // encoded file contents
        QByteArray preview;
        QString error;        // why there is nothing to store
        bool isNull() const { return picture.isEmpty(); }
    };
    // Safe in any thread: touches no database.
    static PreparedPicture preparePicture(const QByteArray &imageBytes,
                                          const QByteArray &previewBytes);
    // Stores what preparePicture made, as addImageFromData does.
    bool addPreparedImage(qint64 &id, const PreparedPicture &prepared);
    // The same for a picture downloaded from the service: its service id and URL are stored
    // with the record in one write (refused, nothing stored, when another picture has either).
    bool addDownloadedImage(qint64 &id, const PreparedPicture &prepared, qint64 serverId,
                            const QString &serverUrl);

    // "<storage>/<id>.jpg" when it exists, else "<storage>/<id>.png"; empty before open.
    QString imagePath(qint64 id) const;
    QString previewPath(qint64 id) const;
    QString rootPath() const { return m_rootPath; }
    QString storagePath() const { return m_storagePath; }
    // The id named by a picture or preview path spelled exactly under the storage folder; -1
    // for anything else.
    qint64 idFromImagePath(const QString &path) const;

    bool hasImage(qint64 id, bool &exists);
    bool getImageAttr(qint64 id, const QString &name, QByteArray &bytes);
    bool setImageAttr(qint64 id, const QString &name, const QByteArray &bytes);
    bool hasImageAttr(qint64 id, const QString &name, bool &exists);

    bool getServerId(qint64 id, qint64 &serverId);
    // A service id (or URL) belongs to one picture only: refused when another picture has it.
    bool setServerId(qint64 id, qint64 serverId);
    bool getServerUrl(qint64 id, QString &url);
    bool setServerUrl(qint64 id, const QString &url);
    bool findByServerUrl(const QString &url, qint64 &id, bool &found);
    bool findByServerId(qint64 serverId, qint64 &id, bool &found);

    // Why the last failed operation failed (for the log; the results carry the outcome).
    QString lastError() const { return m_lastError; }

private:
    static PreparedPicture prepareImages(const QImage &image, const QImage &preview);
    bool storePrepared(qint64 &id, const PreparedPicture &prepared, qint64 serverId,
                       const QString &serverUrl);
    bool writePicture(const QString &path, const QByteArray &bytes);
    // Every file of a picture: both variants of picture and preview and the side files.
    bool removePictureFiles(qint64 id);
    QStringList pictureFiles(qint64 id) const;
    // At open: finishes the adds whose record was stored, drops the rest, and puts back or
    // deletes the files of removals that a crash cut short.
    void finishInterruptedWrites();
    QString storageFile(qint64 id, const QString &suffix) const;
    QString attrPath(qint64 id, const QString &name) const;
    bool checkImage(qint64 id);
    // Stores a service id or URL unless another picture has it.
    bool claim(qint64 id, bool none, const QString &what,
               const std::function<bool(qint64 &, bool &)> &findOwner,
               const std::function<bool()> &store);
    bool fail(const QString &text);

    bool m_useSql = true;
    QString m_rootPath;
    QString m_storagePath;
    std::unique_ptr<IImagesDatabaseBackend> m_backend;
    QString m_lastError;
};

// Reads "image_geo_pos": exactly two decimal numbers separated by "|", longitude first.
bool geoPosFromData(double &longitude, double &latitude, const QByteArray &bytes);
