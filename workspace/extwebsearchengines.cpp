/*
 * Loads search engines from XML files and hands them out by uid. The constructor does the reading:
 * it lists the folder, sorts the files by name and passes each to readFile, which adds at most one
 * engine per file. Lookups work on that loaded set, so setFolder affects only objects created
 * after it. A file that cannot be used is skipped silently, and reading goes on with the next.
 */
#include "extwebsearchengines.h"

#include "simplewebsearchengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {
QString &folderOverride()
{
    // The local static is shared by all instances and built on first use, so a folder can be set
    // before any object exists.
    static QString path;
    return path;
}
} // namespace

ExtWebSearchEngines::ExtWebSearchEngines(QObject *parent) : QObject(parent)
{
    QDir dir(folder());
    if (!dir.exists())
        return;
    // QDir::Files without QDir::System leaves out FIFOs, sockets and devices, which could
    // block or never end when read; the check below also drops links to them.
    const QFileInfoList files = dir.entryInfoList(
        {QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    QStringList paths;
    for (const QFileInfo &info : files) {
        if (info.isFile() && info.fileName().endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            paths.append(info.absoluteFilePath());
    }
    // Sorting makes the reading order repeatable, which matters when two files share a uid. Names
    // compare by character code, so B.xml comes before a.xml.
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    for (const QString &path : paths)
        readFile(path);
}

void ExtWebSearchEngines::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    if (!document.setContent(file.readAll()))
        return;
    const QDomElement root = document.documentElement();
    if (root.isNull() || root.tagName() != QLatin1String("engine"))
        return;
    const QDomElement uid = root.firstChildElement(QStringLiteral("uid"));
    const QDomElement title = root.firstChildElement(QStringLiteral("title"));
    const QDomElement queryTemplate = root.firstChildElement(QStringLiteral("query_template"));
    if (uid.isNull() || title.isNull() || queryTemplate.isNull())
        return;
    const QString id = uid.text();
    // The first file wins: if a.xml and b.xml give the same uid, b.xml is ignored.
    if (m_engines.contains(id))
        return;

    // The icon is optional; bad Base64 or image data leaves it null and the engine is still added.
    QPixmap icon;
    const QDomElement iconElement = root.firstChildElement(QStringLiteral("icon"));
    const QDomNode iconData = iconElement.firstChild();
    if (!iconElement.isNull() && iconData.isCDATASection()) {
        const auto decoded = QByteArray::fromBase64Encoding(
            iconData.toCDATASection().data().trimmed().toUtf8(),
            QByteArray::AbortOnBase64DecodingErrors);
        QImage image;
        // Proportions are not kept: a 32x16 image is squeezed to 16x16.
        if (decoded && image.loadFromData(*decoded))
            icon = QPixmap::fromImage(
                image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    const QDomElement mainUrl = root.firstChildElement(QStringLiteral("main_url"));
    // With this object as parent, the engines are deleted along with it, so pointers handed out
    // earlier must not be used afterwards.
    m_engines.insert(id, new SimpleWebSearchEngine(id, title.text(), queryTemplate.text(),
                                                   mainUrl.isNull() ? QString() : mainUrl.text(),
                                                   icon, this));
}

// Follows the order of uids and keeps repeats; unknown ones are left out, so the result can be
// shorter than the request.
QList<IWebSearchEngine *> ExtWebSearchEngines::engines(const QStringList &uids) const
{
    QList<IWebSearchEngine *> result;
    for (const QString &uid : uids) {
        if (SimpleWebSearchEngine *engine = m_engines.value(uid))
            result.append(engine);
    }
    return result;
}

QList<IWebSearchEngine *> ExtWebSearchEngines::allEngines() const
{
    QList<IWebSearchEngine *> result;
    for (SimpleWebSearchEngine *engine : m_engines)
        result.append(engine);
    return result;
}

QString ExtWebSearchEngines::folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/web_search");
}

// An empty path brings back the default folder beside the application.
void ExtWebSearchEngines::setFolder(const QString &path)
{
    folderOverride() = path;
}
