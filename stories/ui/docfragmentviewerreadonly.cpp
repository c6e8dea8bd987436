/*
 * Lays out one quote as a raised panel: the tick box spans both rows on the left, the title sits
 * above the text on the right. The checked state and the title live in the child widgets, which
 * the accessors ask directly.
 */
#include "docfragmentviewerreadonly.h"

#include "docfragmentviewer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

DocFragmentViewerReadOnly::DocFragmentViewerReadOnly(qint64 id, QWidget *parent)
    : QFrame(parent), m_id(id), m_check(new QCheckBox(this)), m_title(new QLabel(this)),
      m_viewer(new DocFragmentViewer(this))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_check, 0, 0, 2, 1);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_viewer, 1, 1);
    // Spare space goes to the viewer's cell.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

bool DocFragmentViewerReadOnly::isChecked() const
{
    return m_check->isChecked();
}

void DocFragmentViewerReadOnly::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString DocFragmentViewerReadOnly::title() const
{
    return m_title->text();
}
