#include "systemfiletypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString xdgConfigFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as desktop programs do.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

QString SystemFileTypes::userDirFromConfig(const QString &configFile, const QString &variable)
{
    QFile file(configFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString value;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.left(equals).trimmed() != variable)
            continue;
        QString text = line.mid(equals + 1).trimmed();
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
            text = text.mid(1, text.size() - 2);
        // The file holds either "$HOME/..." or an absolute path; anything else is not ours to
        // guess at. The last assignment wins, as when the shell reads the file.
        if (text == QLatin1String("$HOME") || text.startsWith(QLatin1String("$HOME/")))
            value = QDir::homePath() + text.mid(5);
        else if (QDir::isAbsolutePath(text))
            value = text;
        else
            value.clear();
    }
    return value;
}

QString SystemFileTypes::templatesFolder()
{
    QString folder = userDirFromConfig(xdgConfigFolder() + QStringLiteral("/user-dirs.dirs"),
                                       QStringLiteral("XDG_TEMPLATES_DIR"));
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Templates");
    folder = QDir::cleanPath(folder);
    if (folder == QDir::cleanPath(QDir::homePath()))
        return QString();
    return folder;
}

QFileInfoList SystemFileTypes::templateFiles(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    if (!dir.exists())
        return {};
    // Without QDir::Hidden and QDir::System, dot files and broken links stay out.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name);
    QFileInfoList files;
    files.reserve(entries.size());
    for (const QFileInfo &info : entries) {
        if (info.isFile() && !info.fileName().startsWith(QLatin1Char('.')))
            files.append(info);
    }
    return files;
}

bool SystemFileTypes::readTemplate(const QString &path, QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("no such template file: ") + path);
    if (info.size() > maxTemplateSize)
        return fail(QStringLiteral("template file too large: ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("can't read template file: ") + file.errorString());
    // Read one byte past the limit, so that a file that grew since the check is still refused.
    QByteArray contents = file.read(maxTemplateSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("can't read template file: ") + file.errorString());
    if (contents.size() > maxTemplateSize)
        return fail(QStringLiteral("template file too large: ") + path);
    bytes = contents;
    return true;
}
