/*
 * Keeps a list of web addresses in a text file, one a line, inside a folder that setPath() must
 * have set first. Nothing is cached: each query reads the file, and adding or removing reads it,
 * changes the list and writes it back whole. Failures are returned as false or an empty list, with
 * the reason kept in m_lastError.
 */
#include "meteoserverserversstorage.h"

#include "graphicstranslator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("MeteoServerServersStorage", source);
}

// Strict parsing refuses malformed text instead of mending it, and a name without http or https in
// front does not pass.
bool isServerAddress(const QString &line)
{
    const QUrl url(line, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

MeteoServerServersStorage::MeteoServerServersStorage(QObject *parent) : QObject(parent) {}

void MeteoServerServersStorage::setPath(const QString &folder)
{
    // Made absolute so that a later change of the working directory does not move the list.
    // mkpath() also succeeds for a folder that already exists.
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    m_path = !folder.isEmpty() && QDir().mkpath(absolute) ? absolute : QString();
}

QString MeteoServerServersStorage::filePath() const
{
    return m_path + QStringLiteral("/meteo_servers_list.txt");
}

bool MeteoServerServersStorage::read(QStringList &list, bool missingIsEmpty)
{
    list.clear();
    QFile file(filePath());
    if (missingIsEmpty && !file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = text("Can't open config file");
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Trimming also removes the "\r" left over from files with Windows line ends.
        line = line.trimmed();
        // Lines that are no web server address are not offered.
        if (!line.isEmpty() && isServerAddress(line) && !list.contains(line))
            list << line;
    }
    return true;
}

bool MeteoServerServersStorage::write(const QStringList &list)
{
    // Written beside and renamed over: a failed write leaves the old list.
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = text("Can't open config file");
        return false;
    }
    file.write(list.join(QLatin1Char('\n')).toUtf8());
    // commit() also fails if the write before it failed, so this one check covers both.
    if (!file.commit()) {
        m_lastError = text("Can't open config file");
        return false;
    }
    m_lastError.clear();
    return true;
}

QStringList MeteoServerServersStorage::servers()
{
    QStringList list;
    if (m_path.isEmpty()) {
        m_lastError = text("Config path not set");
        return list;
    }
    // Here a missing file counts as an error, while adding and removing treat it as an empty list,
    // so the first added address creates the file.
    read(list, false);
    return list;
}

bool MeteoServerServersStorage::addServer(const QString &address)
{
    if (m_path.isEmpty()) {
        m_lastError = text("Config path not set");
        return false;
    }
    QStringList list;
    if (!read(list, true))
        return false;
    if (!list.contains(address))
        list << address;
    // A known address is not added twice, yet the call still succeeds. Lines that read() skipped
    // are not in the list, so this write drops them from the file.
    return write(list);
}

bool MeteoServerServersStorage::removeServer(const QString &address)
{
    if (m_path.isEmpty()) {
        m_lastError = text("Config path not set");
        return false;
    }
    QStringList list;
    if (!read(list, true))
        return false;
    // Removing an address that is not listed changes nothing and still returns true if the write
    // succeeds.
    list.removeAll(address);
    return write(list);
}
