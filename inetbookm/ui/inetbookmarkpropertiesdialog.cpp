/*
 * Adds the preview editor to the document properties form. The dialog does not move the picture
 * itself: its caller fills the editor before exec() and reads it back afterwards through
 * previewEdit().
 */
#include "inetbookmarkpropertiesdialog.h"

#include "inetbookmarkpreviewpropertyedit.h"

InetBookmarkPropertiesDialog::InetBookmarkPropertiesDialog(OSMaps::IMapsController *mapsController,
                                                           ICategoriesStorageManager *categoriesManager,
                                                           IDocumentsStorageManager *documentsManager,
                                                           QWidget *parent)
    : DocumentPropertiesDialog(nullptr, mapsController, categoriesManager, documentsManager, parent)
{
    setWindowTitle(tr("Browser bookmark properties"));
    m_preview = new InetBookmarkPreviewPropertyEdit(this);
    form()->addAdditionalEditor(m_preview, 4);
}
