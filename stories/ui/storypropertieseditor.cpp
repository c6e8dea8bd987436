/*
 * Shows a document's descriptor in a form that is built only when the panel is first opened. Until
 * then m_descr and m_readOnly hold what the setters received, and widget() hands both to the new
 * form. Afterwards the form holds the user's edits and m_descr the last accepted state, so
 * comparing the two tells whether anything changed.
 */
#include "storypropertieseditor.h"

#include "documentpropertiesdialog.h"

#include <QAction>
#include <QLineEdit>

StoryPropertiesEditor::StoryPropertiesEditor(OSMaps::IMapsController *maps,
                                             const StoragesSet &storages,
                                             const ObjectsTreeSettings &treeSettings,
                                             const StatePixmaps &icon, QObject *parent)
    : IExternalEditor(parent), m_action(new QAction(QStringLiteral("P"), this)), m_maps(maps),
      m_treeSettings(treeSettings), m_icon(icon)
{
    // The storages argument replaces the set that came inside treeSettings; widget() takes both
    // managers from here.
    m_treeSettings.storages = storages;
    m_action->setToolTip(QStringLiteral("Properties"));
}

StoryPropertiesEditor::~StoryPropertiesEditor() = default;

QWidget *StoryPropertiesEditor::widget()
{
    // m_form is a QPointer, so if the form is deleted elsewhere the next call builds a new one
    // from m_descr.
    if (!m_form) {
        m_form = new DocumentPropertiesWidget(nullptr, m_maps,
                                              m_treeSettings.storages.categoriesManager,
                                              m_treeSettings.storages.documentsManager);
        connect(m_form.data(), &DocumentPropertiesWidget::titleEdited, this,
                &StoryPropertiesEditor::titleEdited);
        m_form->setReadOnly(m_readOnly);
        m_form->setDescr(m_descr);
    }
    return m_form;
}

bool StoryPropertiesEditor::isModified()
{
    if (!m_form)
        return false;
    // The form writes into a copy, because writing into m_descr would accept the edits and hide
    // the change.
    BaseDocumentDescr copy = m_descr;
    m_form->saveToDescr(copy);
    return !copy.equals(m_descr);
}

void StoryPropertiesEditor::resetModified()
{
    if (m_form)
        m_form->saveToDescr(m_descr);
}

void StoryPropertiesEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_form)
        m_form->setReadOnly(readOnly);
}

void StoryPropertiesEditor::setDescr(const BaseDocumentDescr &descr)
{
    m_descr = descr;
    if (m_form)
        m_form->setDescr(m_descr);
}

BaseDocumentDescr StoryPropertiesEditor::descr()
{
    if (m_form)
        m_form->saveToDescr(m_descr);
    return m_descr;
}

void StoryPropertiesEditor::setTitle(const QString &title)
{
    // Equal text is skipped because QLineEdit::setText moves the cursor to the end and clears the
    // undo history.
    if (m_form && m_form->titleEdit()->text() != title)
        m_form->titleEdit()->setText(title);
}
