#include "docfragmentsexternaleditor.h"

#include "docfragmentspaster.h"
#include "editorcontroller.h"
#include "iconchangingbutton.h"

#include <QAction>

DocFragmentsExternalEditor::DocFragmentsExternalEditor(DocFragmentsController *quotes,
                                                       const StatePixmaps &icon, QObject *parent)
    : IExternalEditor(parent), m_docFragmentsController(quotes),
      m_action(new QAction(QStringLiteral("Q"), this)), m_icon(icon)
{
    m_action->setToolTip(QStringLiteral("Quotes"));
}

DocFragmentsExternalEditor::~DocFragmentsExternalEditor() = default;

QWidget *DocFragmentsExternalEditor::widget()
{
    if (!m_paster) {
        m_paster = new DocFragmentsPaster(m_docFragmentsController);
        connect(m_paster.data(), &DocFragmentsPaster::insertIntoDocument, this,
                [this](const QByteArray &html) { onInsertHtml(QString::fromUtf8(html)); });
        applyReadOnly();
    }
    return m_paster;
}

// A read-only story takes no quotes, and "Insert and remove" would delete the ticked quotes
// although nothing went in: both insert buttons are off while the editor is read-only.
void DocFragmentsExternalEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void DocFragmentsExternalEditor::applyReadOnly()
{
    if (!m_paster)
        return;
    for (IconChangingButton *button : {m_paster->insertKeepButton(), m_paster->insertRemoveButton()}) {
        if (button)
            button->setEnabled(!m_readOnly);
    }
}

void DocFragmentsExternalEditor::onInsertHtml(const QString &html)
{
    if (host && !m_readOnly)
        host->insertHtml(html);
}
