#pragma once

#include <QPixmap>
#include <QString>

// The preview picture and plain-text excerpt that storages keep beside an object's content.
// A null preview or an empty excerpt removes the file; the excerpt is kept on one line. Both
// are written atomically; a failure is only logged (the content itself is already stored).
void writePreviewAndPretext(const QString &previewPath, const QString &pretextPath,
                            const QPixmap &preview, QString pretext, const char *debugPrefix);
// The excerpt as UTF-8 text, empty when the file cannot be read.
QString readPretextFile(const QString &path);

// The same two files as pending files of a write in flight: an empty one stands for "none",
// so that finishing the write removes the old file (commitPendingFile with emptyRemoves); a
// "none" where there is no file needs no pending file. Says which ones were written.
struct PendingSideFiles
{
    bool preview = false;
    bool pretext = false;
};
PendingSideFiles writePendingPreviewAndPretext(const QString &previewPending,
                                               const QString &previewPath,
                                               const QString &pretextPending,
                                               const QString &pretextPath, const QPixmap &preview,
                                               QString pretext, const char *debugPrefix);
// Puts both in place (or removes the old ones) once the write took effect.
void commitPendingPreviewAndPretext(const PendingSideFiles &written,
                                    const QString &previewPending, const QString &previewPath,
                                    const QString &pretextPending, const QString &pretextPath,
                                    const char *debugPrefix);
