/*
 * Stores an object's preview picture and text excerpt as two files, either directly or in two
 * phases around a counter change. In the two-phase way the first call writes pending files and
 * reports which ones exist, and that report must be passed to the second call, which puts them in
 * place.
 */
#include "sidefiles.h"

#include "pendingfiles.h"
#include "storagefiles.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

void writePreviewAndPretext(const QString &previewPath, const QString &pretextPath,
                            const QPixmap &preview, QString pretext, const char *debugPrefix)
{
    if (preview.isNull()) {
        QFile::remove(previewPath);
    } else {
        QSaveFile file(previewPath);
        // Without a successful commit QSaveFile drops its temporary file, so a failure at any step
        // leaves the old preview as it was.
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

PendingSideFiles writePendingPreviewAndPretext(const QString &previewPending,
                                               const QString &previewPath,
                                               const QString &pretextPending,
                                               const QString &pretextPath, const QPixmap &preview,
                                               QString pretext, const char *debugPrefix)
{
    PendingSideFiles written;
    // A null preview needs a marker only where an old file has to go; with neither a picture nor
    // an old file the flag stays false and nothing is written.
    if (!preview.isNull() || QFileInfo::exists(previewPath)) {
        QFile file(previewPending);
        // For a null preview opening with Truncate is all: it leaves the zero-length file that
        // commitPendingFile takes for "none".
        written.preview = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && (preview.isNull() || (preview.save(&file, "jpg") && file.flush()
                                     && ::fsync(file.handle()) == 0));
        file.close();
        if (!written.preview) {
            qDebug() << debugPrefix << "can't write preview" << file.errorString();
            // Without its pending file the old preview stays: better than a broken one.
            QFile::remove(previewPending);
        }
    }
    if (!pretext.isEmpty() || QFileInfo::exists(pretextPath)) {
        pretext.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QString error;
        // The marker for "none" is written without a sync. An excerpt of a single line break is no
        // such marker: it becomes one space, has size 1 and is stored as a file.
        written.pretext = writePendingFile(pretextPending, pretext.toUtf8(), &error, !pretext.isEmpty());
        if (!written.pretext)
            qDebug() << debugPrefix << "can't write pretext" << error;
    }
    return written;
}

void commitPendingPreviewAndPretext(const PendingSideFiles &written,
                                    const QString &previewPending, const QString &previewPath,
                                    const QString &pretextPending, const QString &pretextPath,
                                    const char *debugPrefix)
{
    QString error;
    // The flag keeps a preview without a pending file from being committed. The two files are
    // independent: when one fails, the other is still put in place.
    if (written.preview && !commitPendingFile(previewPending, previewPath, true, &error))
        qDebug() << debugPrefix << "can't write preview" << error;
    if (written.pretext && !commitPendingFile(pretextPending, pretextPath, true, &error))
        qDebug() << debugPrefix << "can't write pretext" << error;
}
