/*
 * Offers three exclusive radio buttons and announces the chosen link task when one is clicked. The
 * buttons are the only state: task() works the answer out from them, while each slot emits its own
 * fixed task without looking at them.
 */
#include "linkerwidget.h"

#include "imageeditortranslator.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

static QString text(const char *source)
{
    return ImageEditorTranslator::text("LinkerWidget", source);
}

LinkerWidget::LinkerWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("What would you do?"), this));
    m_add = new QRadioButton(text("add"), this);
    m_edit = new QRadioButton(text("edit"), this);
    m_delete = new QRadioButton(text("delete"), this);
    m_add->setChecked(true);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button : {m_add, m_edit, m_delete}) {
        group->addButton(button);
        layout->addWidget(button);
    }
    // clicked() answers the user but not setChecked(), so code that checks a button changes task()
    // without a signal. Clicking the button already checked announces its task again.
    connect(m_add, &QRadioButton::clicked, this, &LinkerWidget::onPoint);
    connect(m_edit, &QRadioButton::clicked, this, &LinkerWidget::onEdit);
    connect(m_delete, &QRadioButton::clicked, this, &LinkerWidget::onDelete);
}

LinkerTask LinkerWidget::task() const
{
    if (m_edit->isChecked())
        return EditLink;
    if (m_delete->isChecked())
        return DeleteLink;
    // Adding is also the answer if no button is checked.
    return AddLink;
}

void LinkerWidget::onPoint()
{
    emit changeLinkerTask(AddLink);
}

void LinkerWidget::onEdit()
{
    emit changeLinkerTask(EditLink);
}

void LinkerWidget::onDelete()
{
    emit changeLinkerTask(DeleteLink);
}
