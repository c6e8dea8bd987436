#include "toolbarsfsdataprovider.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

namespace QBrows {

ToolbarsFSDataProvider::ToolbarsFSDataProvider(QObject *parent) : QObject(parent) {}

QString ToolbarsFSDataProvider::toolbarsFolder()
{
    return QDir::homePath() + QStringLiteral("/.QBrows/Toolbars");
}

bool ToolbarsFSDataProvider::toolbars(QList<ToolbarInfo> &out)
{
    out.clear();
    const QString folder = toolbarsFolder();
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        qWarning() << "QBrows: can't create the toolbars folder" << folder;
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : names) {
        ToolbarInfo info;
        info.name = name;
        if (readConfig(dir.filePath(name) + QStringLiteral("/config.xml"), info))
            out.append(info);
        else
            qDebug() << "QBrows: toolbar folder without a valid config.xml left out:" << name;
    }
    return true;
}

bool ToolbarsFSDataProvider::readConfig(const QString &path, ToolbarInfo &info)
{
    // Only a regular file is opened: a FIFO would block the window, a device never ends.
    const QFileInfo fileInfo(path);
    if (!fileInfo.isFile() || fileInfo.size() > MaxConfigSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(MaxConfigSize + 1);
    if (bytes.size() > MaxConfigSize)
        return false;
    QDomDocument document;
    if (!document.setContent(bytes))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("info"))
        return false;
    const QDomElement title = root.firstChildElement(QStringLiteral("title"));
    const QDomElement active = root.firstChildElement(QStringLiteral("active"));
    if (title.isNull() || active.isNull())
        return false;
    info.title = title.text();
    info.active = active.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return true;
}

bool ToolbarsFSDataProvider::toolbarItems(const QString &name, QList<ToolbarItem> &out)
{
    out.clear();
    // A name is one folder below the toolbars folder, never a way out of it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')))
        return false;
    QDir dir(toolbarsFolder());
    if (!dir.cd(name))
        return false;
    const QStringList files =
        dir.entryList({QStringLiteral("*.tbitem")}, QDir::Files, QDir::NoSort);
    for (const QString &fileName : files) {
        ToolbarItem item;
        if (readItem(dir.filePath(fileName), item))
            out.append(item);
        else
            qDebug() << "QBrows: toolbar button left out:" << name << fileName;
    }
    return true;
}

bool ToolbarsFSDataProvider::readItem(const QString &path, ToolbarItem &item)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QString lines[2];
    for (QString &line : lines) {
        QByteArray bytes = file.readLine(MaxItemLineLength + 2);
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        else if (bytes.size() > MaxItemLineLength)
            return false;   // the line goes on beyond the cap
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        QTextCodec::ConverterState state;
        line = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
        if (state.invalidChars > 0)
            return false;
        if (line.isEmpty())
            return false;
    }
    item.title = lines[0];
    item.url = lines[1];
    item.icon = QPixmap();
    return true;
}

} // namespace QBrows
