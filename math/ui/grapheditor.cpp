/*
 * Ties one stored graphic document to a GraphicEditWidget: loading copies the table from the
 * documents manager into the widget, and saving copies it back. The editor keeps no table of its
 * own; the widget holds the working one.
 */
#include "grapheditor.h"

#include "grapheditwidget.h"
#include "graphicstranslator.h"
#include "idocumentsstoragemanager.h"

#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

GraphicEditor::GraphicEditor(const StoragesSet &storages, DocEditorsControllersFactory *factory,
                             IDocEditorsController *controller, QWidget *parent)
    : IDocEditor(storages, factory, controller, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_widget = new GraphicEditWidget(this);
    layout->addWidget(m_widget);
    connect(m_widget, &GraphicEditWidget::exportGraphicPart, this, &GraphicEditor::exportGraphicPart);
    m_widget->setSaveOffered(true);
    connect(m_widget, &GraphicEditWidget::saveRequested, this, &GraphicEditor::onSaveRequested);
}

void GraphicEditor::onSaveRequested()
{
    // Covers the editor being deleted during save(): without the guard a failed save would go on
    // to read lastError() from a dead object.
    QPointer<GraphicEditor> self(this);
    if (save() || !self)
        return;
    QMessageBox::warning(this, GraphicsTranslator::text("GraphicEditor", "Warning!"),
                         GraphicsTranslator::text("GraphicEditor", "The table was not saved: %1")
                             .arg(lastError()));
}

GraphicEditor::~GraphicEditor()
{
    // Saving comes before clear(), or an empty table would be stored. It is done here because the
    // base destructor can no longer reach the saveData() override.
    closeChildEditors();
    save();
    m_widget->clear();
}

bool GraphicEditor::loadDocument()
{
    if (descr().type != graphicType) {
        m_lastError = GraphicsTranslator::text("GraphicEditor", "not a graphic document");
        return false;
    }
    IDocumentsStorageManager *documents = storages().documentsManager;
    GraphicData data;
    if (!documents || !documents->getObjectData(descr(), &data)) {
        m_lastError = documents ? documents->lastError() : QString();
        return false;
    }
    m_widget->setData(data);
    return true;
}

bool GraphicEditor::saveData()
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (!documents)
        return false;
    // Must precede data(), which returns a copy: text still in an open cell editor would miss the
    // save.
    m_widget->commitPendingEdit();
    GraphicData data = m_widget->data();
    BaseDocumentDescr target = descr();
    if (!documents->setObjectData(target, &data)) {
        m_lastError = documents->lastError();
        return false;
    }
    return true;
}

void GraphicEditor::clearDocument()
{
    m_widget->clear();
}
