#pragma once

#include "basedocumentdescr.h"

#include <QObject>
#include <QString>

// The internet bookmarks as the object-action dispatcher uses them: made, edited and opened
// by the bookmarks module, which implements this, so the dispatcher needs nothing of it.
// Opening emits the address for the browser page.
class IBookmarksPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void createBookmark(BaseDocumentDescr &descr, bool withDialog) = 0;
    virtual void editBookmarkProperties(qint64 id) = 0;
    virtual void openBookmark(qint64 id, qint64 knowledgeDbId) = 0;

signals:
    void openLink(QString link);
};
