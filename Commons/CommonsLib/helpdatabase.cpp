#include "helpdatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QXmlStreamReader>

namespace {

const QString pageSuffix = QStringLiteral(".pagecfg");

// The "value" attributes of the root's child elements, by element name; false when the file
// is not well-formed XML or its root is not "config".
bool readConfigFile(const QString &path, QHash<QString, QString> &values)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("config"))
        return false;
    while (xml.readNextStartElement()) {
        if (!values.contains(xml.name().toString()))
            values.insert(xml.name().toString(), xml.attributes().value(QLatin1String("value")).toString());
        xml.skipCurrentElement();
    }
    // Reading on to the end finds faults after the elements used.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

// QSettings reads "/" in a key as a group separator, so an id holding one would be stored
// under a group of another page's name; "%" is encoded too so the encoding can be undone.
QString flagKey(const QString &id)
{
    QString key = id;
    key.replace(QLatin1Char('%'), QLatin1String("%25"));
    key.replace(QLatin1Char('/'), QLatin1String("%2F"));
    key.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return key;
}

} // namespace

HelpDatabase::HelpDatabase(QObject *parent)
    : QObject(parent)
{
}

void HelpDatabase::setFolder(const QString &folder, const QString &settingsFolder)
{
    m_folder = folder;
    while (m_folder.size() > 1 && m_folder.endsWith(QLatin1Char('/')))
        m_folder.chop(1);
    m_settingsFolder = settingsFolder;
    m_languages.clear();
    m_pages.clear();
    readConfig();
    readPages();
}

void HelpDatabase::readConfig()
{
    if (m_folder.isEmpty())
        return;
    QHash<QString, QString> values;
    if (!readConfigFile(m_folder + QStringLiteral("/config.cfg"), values)
        || !values.contains(QStringLiteral("langs")))
        return;
    m_languages = values.value(QStringLiteral("langs")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

void HelpDatabase::readPages()
{
    if (m_folder.isEmpty())
        return;
    const QStringList names = QDir(m_folder).entryList({QLatin1Char('*') + pageSuffix}, QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        QHash<QString, QString> values;
        if (!readConfigFile(m_folder + QLatin1Char('/') + name, values)
            || !values.contains(QStringLiteral("title")))
            continue;
        HelpPageInfo page;
        page.fileName = name.left(name.size() - pageSuffix.size());
        page.id = values.value(QStringLiteral("id"));
        page.parent = values.value(QStringLiteral("parent"));
        page.title = values.value(QStringLiteral("title"));
        m_pages.append(page);
    }
}

bool HelpDatabase::findPage(HelpPageInfo &page) const
{
    for (const HelpPageInfo &stored : m_pages) {
        if (stored.id == page.id) {
            page = stored;
            return true;
        }
    }
    return false;
}

void HelpDatabase::pageContent(const QString &id, QByteArray &content, QString &filePath) const
{
    content = notFoundPage();
    filePath.clear();
    HelpPageInfo page;
    page.id = id;
    if (!findPage(page))
        return;
    const QString base = m_folder + QLatin1Char('/') + page.fileName;
    QStringList candidates;
    if (!m_language.isEmpty())
        candidates << base + QLatin1Char('-') + m_language + QStringLiteral(".html");
    candidates << base + QStringLiteral(".html");
    for (const QString &path : qAsConst(candidates)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            filePath = path;
            content = file.readAll();
            return;
        }
    }
}

void HelpDatabase::childPages(const QString &parentId, QList<HelpPageInfo> &out) const
{
    out.clear();
    for (const HelpPageInfo &page : m_pages) {
        if (page.parent == parentId)
            out.append(page);
    }
}

QString HelpDatabase::flagsFilePath() const
{
    return m_settingsFolder + QStringLiteral("/helpPagesConfig.ini");
}

bool HelpDatabase::isShowPage(const QString &id) const
{
    if (m_settingsFolder.isEmpty())
        return true;
    QSettings flags(flagsFilePath(), QSettings::IniFormat);
    return flags.value(flagKey(id), true).toBool();
}

void HelpDatabase::setShowPage(bool show, const QString &id)
{
    if (m_settingsFolder.isEmpty())
        return;
    QSettings flags(flagsFilePath(), QSettings::IniFormat);
    flags.setValue(flagKey(id), show);
    flags.sync();
    if (flags.status() != QSettings::NoError)
        qWarning("help: can't store the show flag of page \"%s\"", qPrintable(id));
}

void HelpDatabase::onSetLocale(QLocale locale)
{
    m_language = locale.name();
    if (!m_languages.contains(m_language))
        m_language.clear();
}

QByteArray HelpDatabase::notFoundPage()
{
    return QByteArrayLiteral("<html><head><meta http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=utf-8\"></head><body>"
                             "<font color=\"red\" size=\"12\">Page not found</font></body></html>");
}
