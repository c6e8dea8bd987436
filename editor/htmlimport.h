#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class ImagesDatabase;
class QNetworkAccessManager;

// Where HTML to import comes from. It decides whether the pictures it names on this machine
// may be read: a web page must not pull the user's files into a synchronised document, so
// only the program's own clipboard format and a local file being imported name local files.
struct HtmlImportSource
{
    enum Kind {
        Foreign,    // a web page, another program's clipboard: remote pictures only
        Own,        // the editor's own clipboard format: file: URLs and absolute paths too
        LocalFile   // a file of this machine: also paths relative to its folder
    };

    static HtmlImportSource foreign() { return HtmlImportSource(); }
    static HtmlImportSource own()
    {
        HtmlImportSource source;
        source.kind = Own;
        return source;
    }
    static HtmlImportSource localFile(const QString &folder)
    {
        HtmlImportSource source;
        source.kind = LocalFile;
        source.folder = folder;
        return source;
    }

    Kind kind = Foreign;
    QString folder;   // LocalFile: the folder that relative paths start from
};

// Limits and reporting of one import. Zero limits take the program's settings: the current
// user's transfer time-out and the "imageDownloadLimitMB" cap.
struct HtmlImportOptions
{
    HtmlImportSource source;
    int transferTimeoutMs = 0;
    qint64 maxPictureBytes = 0;
    // Called before each picture with its number (from 1) and the count of pictures.
    std::function<void(int current, int total)> progress;
};

// Turns HTML from outside into document HTML: runs the editor's cleaner over it (script,
// style sheets, every event-handler attribute, script addresses), removes class and style
// unless keepClassAndStyle, and copies every picture it names into the images database
// (embedded, local where the source allows it, remote over http and https), pointing the
// element at the stored preview with data-local-id. Pictures are fetched one after the other
// in a nested event loop that excludes user input. A picture that cannot be had keeps its src.
// False, with html unchanged and nothing stored, when html is no HTML document with a body.
bool importPastedHtml(QByteArray &html, QNetworkAccessManager *manager,
                      QList<qint64> &newImageIds, ImagesDatabase *images,
                      bool keepClassAndStyle);
bool importPastedHtml(QByteArray &html, QNetworkAccessManager *manager,
                      QList<qint64> &newImageIds, ImagesDatabase *images,
                      bool keepClassAndStyle, const HtmlImportOptions &options);

// Most redirects a picture download follows.
constexpr int maxPictureRedirects = 5;
