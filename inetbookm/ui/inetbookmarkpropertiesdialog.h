#pragma once

#include "documentpropertiesdialog.h"

class InetBookmarkPreviewPropertyEdit;

// The document properties dialog of a bookmark, with the preview page in its form.
class InetBookmarkPropertiesDialog : public DocumentPropertiesDialog
{
    Q_OBJECT
public:
    InetBookmarkPropertiesDialog(OSMaps::IMapsController *mapsController,
                                 ICategoriesStorageManager *categoriesManager,
                                 IDocumentsStorageManager *documentsManager,
                                 QWidget *parent = nullptr);

    InetBookmarkPreviewPropertyEdit *previewEdit() const { return m_preview; }

private:
    InetBookmarkPreviewPropertyEdit *m_preview;
};
