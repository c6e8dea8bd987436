#include "docfragmentviewerfull.h"

#include "docfragmentviewer.h"
#include "iconchangingbutton.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

DocFragmentViewerFull::DocFragmentViewerFull(const StatePixmaps &editIcon,
                                             const StatePixmaps &removeIcon, qint64 id,
                                             QWidget *parent)
    : QFrame(parent), m_id(id), m_editButton(new IconChangingButton(editIcon, this)),
      m_removeButton(new IconChangingButton(removeIcon, this)), m_title(new QLabel(this)),
      m_viewer(new DocFragmentViewer(this))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *strip = new QVBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch();
    strip->addWidget(m_editButton);
    strip->addWidget(m_removeButton);
    strip->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addLayout(strip, 0, 0, 2, 1);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_viewer, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    connect(m_editButton, &QPushButton::clicked, this, [this] { emit editProps(m_id); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { emit remove(m_id); });
}

void DocFragmentViewerFull::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString DocFragmentViewerFull::title() const
{
    return m_title->text();
}
