#include "sidefiles.h"

#include "storagefiles.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

void writePreviewAndPretext(const QString &previewPath, const QString &pretextPath,
                            const QPixmap &preview, QString pretext, const char *debugPrefix)
{
    if (preview.isNull()) {
        QFile::remove(previewPath);
    } else {
        QSaveFile file(previewPath);
        if (!file.open(QIODevice::WriteOnly) || !preview.save(&file, "jpg") || !file.commit())
            qDebug() << debugPrefix << "can't write preview" << file.errorString();
    }
    if (pretext.isEmpty()) {
        QFile::remove(pretextPath);
    } else {
        pretext.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QString error;
        if (!writeFileAtomically(pretextPath, pretext.toUtf8(), &error))
            qDebug() << debugPrefix << "can't write pretext" << error;
    }
}

QString readPretextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
