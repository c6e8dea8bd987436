/*
 * Builds the config XML of help pages as bytes and writes it into a folder, with page() joining
 * both steps for one page and its optional HTML.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Writes the files of a help folder for a test.
namespace HelpFolder {

// A null argument leaves its element out, while an empty but non-null string still writes the
// element with an empty value.
inline QByteArray pageFile(const QString &id, const QString &parent, const QString &title)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    if (!id.isNull())
        xml += "  <id value=\"" + id.toUtf8() + "\"/>\n";
    if (!parent.isNull())
        xml += "  <parent value=\"" + parent.toUtf8() + "\"/>\n";
    if (!title.isNull())
        xml += "  <title value=\"" + title.toUtf8() + "\"/>\n";
    return xml + "</config>\n";
}

inline QByteArray configFile(const QString &langs)
{
    return "<?xml version=\"1.0\"?>\n<config><langs value=\"" + langs.toUtf8() + "\"/></config>\n";
}

inline void write(const QString &folder, const QString &name, const QByteArray &content)
{
    // QFile does not create folders, so the whole path is made first; an existing file is
    // replaced.
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

inline void page(const QString &folder, const QString &name, const QString &id,
                 const QString &parent, const QString &title, const QByteArray &html = QByteArray())
{
    write(folder, name + ".pagecfg", pageFile(id, parent, title));
    // Null means no page text, whereas an empty non-null array still creates an empty .html file.
    if (!html.isNull())
        write(folder, name + ".html", html);
}

} // namespace HelpFolder
