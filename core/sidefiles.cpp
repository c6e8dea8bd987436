#include "sidefiles.h"

#include "pendingfiles.h"
#include "storagefiles.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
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

void writePendingPreviewAndPretext(const QString &previewPath, const QString &pretextPath,
                                   const QPixmap &preview, QString pretext,
                                   const char *debugPrefix)
{
    QFile file(previewPath);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && (preview.isNull() || preview.save(&file, "jpg"));
    file.close();
    if (!written) {
        qDebug() << debugPrefix << "can't write preview" << file.errorString();
        // Without its pending file the old preview stays: better than a broken one.
        QFile::remove(previewPath);
    }
    pretext.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString error;
    if (!writePendingFile(pretextPath, pretext.toUtf8(), &error))
        qDebug() << debugPrefix << "can't write pretext" << error;
}

void commitPendingPreviewAndPretext(const QString &previewPending, const QString &previewPath,
                                    const QString &pretextPending, const QString &pretextPath,
                                    const char *debugPrefix)
{
    QString error;
    if (QFileInfo::exists(previewPending)
        && !commitPendingFile(previewPending, previewPath, true, &error))
        qDebug() << debugPrefix << "can't write preview" << error;
    if (QFileInfo::exists(pretextPending)
        && !commitPendingFile(pretextPending, pretextPath, true, &error))
        qDebug() << debugPrefix << "can't write pretext" << error;
}
