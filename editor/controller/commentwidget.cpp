/*
 * Keeps a title field and the title of the document's controller in step, in both directions, and
 * takes the controller into its own layout. Typing goes through onTitleEdited to the controller,
 * whose titleChanged signal comes back to onDocTitleChanged. The controller may be null; the
 * widget then has an empty title and ignores typing.
 */
#include "commentwidget.h"

#include "editorcontroller.h"
#include "iconchangingbutton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CommentWidget::CommentWidget(const EditorControllerParams &params, EditorController *controller,
                             QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setProperty("styleExLineEdit", true);
    m_titleEdit->setText(controller ? controller->title() : QString());
    header->addWidget(m_titleEdit, 1);
    const StatePixmaps close = params.icons.value(EditorControllerIcons::CloseCommentTab);
    m_closeButton = new IconChangingButton(close, this);
    header->addWidget(m_closeButton);
    layout->addLayout(header);
    if (controller) {
        // From here on this widget owns the controller and deletes it along with itself.
        controller->setParent(this);
        layout->addWidget(controller, 1);
        controller->show();
        connect(controller, &EditorController::titleChanged, this,
                &CommentWidget::onDocTitleChanged);
    }
    connect(m_closeButton, &IconChangingButton::clicked, this, &CommentWidget::closeComment);
    connect(m_titleEdit, &QLineEdit::textEdited, this, &CommentWidget::onTitleEdited);
}

void CommentWidget::setReadOnly(bool ro)
{
    m_readOnly = ro;
    if (m_controller)
        m_controller->setReadOnly(ro);
}

void CommentWidget::onTitleEdited(const QString &text)
{
    if (!m_controller || text.isEmpty() || text == m_controller->title())
        return;
    m_controller->setTitle(text);
    m_controller->onForceContentModified();
}

void CommentWidget::onDocTitleChanged(const QString &title)
{
    // The comparison keeps the caret in place while the user types, since setText would move it to
    // the end.
    if (m_titleEdit->text() != title)
        m_titleEdit->setText(title);
}
