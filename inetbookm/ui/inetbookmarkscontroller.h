#pragma once

#include "basedocumentdescr.h"
#include "ibookmarkspage.h"

#include <QObject>
#include <QPointer>

#include <functional>

class IDocumentsStorageManager;
class IStoragesFactory;
class InetBookmarkPropertiesDialog;
class QWidget;

namespace OSMaps {
class IMapsController;
}

// Creates, edits and opens internet bookmarks (documents of type 5): the address is the
// descriptor's source, the data an optional JPEG preview. Opening emits the address for the
// browser page.
class InetBookmarksController : public IBookmarksPage
{
    Q_OBJECT
public:



    InetBookmarksController(IStoragesFactory *factory, OSMaps::IMapsController *mapsController,
                            QWidget *dialogParent, QObject *parent = nullptr);

    void createBookmark(BaseDocumentDescr &descr, bool withDialog) override;
    void editBookmarkProperties(qint64 id) override;
    void openBookmark(qint64 id, qint64 knowledgeDbId) override;

private:
    void warn(const QString &title, const QString &text);
    IDocumentsStorageManager *documents() const;

    IStoragesFactory *m_factory;
    OSMaps::IMapsController *m_mapsController;
    QPointer<QWidget> m_dialogParent;
};
