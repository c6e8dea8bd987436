#pragma once

#include <QByteArray>
#include <QFileInfoList>
#include <QString>

// What the desktop offers for making new files: the files of the user's XDG templates folder.
// Templates are only ever copied; nothing in the folder is run.
class SystemFileTypes final
{
public:
    // Larger templates are refused: a template's bytes are read whole into memory.
    static constexpr qint64 maxTemplateSize = qint64(64) << 20;

    // XDG_TEMPLATES_DIR of "user-dirs.dirs" in the XDG config folder, else ~/Templates. Empty
    // when the folder is set to the home folder itself, which is how a disabled folder is
    // written there.
    static QString templatesFolder();
    // The value of one "user-dirs.dirs" line's variable with $HOME expanded; empty when the
    // file, the variable or a usable value is missing.
    static QString userDirFromConfig(const QString &configFile, const QString &variable);
    // The regular, non-hidden files at the top of the folder, in name order.
    static QFileInfoList templateFiles(const QString &folder);
    // The whole contents of a template file; false with the reason when it is gone,
    // unreadable, not a regular file or too large. `bytes` is untouched on failure.
    static bool readTemplate(const QString &path, QByteArray &bytes, QString *error = nullptr);
};
