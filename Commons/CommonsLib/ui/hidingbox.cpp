#include "hidingbox.h"

#include "commonsresources.h"
#include "iconchangingbutton.h"
#include "manualshowinglayoutitem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

HidingBox::HidingBox(QWidget *parent)
    : QWidget(parent), m_titleLabel(new QLabel), m_layout(new QVBoxLayout(this))
{
    registerCommonsResources();
    const QPixmap rightArrow(QStringLiteral(":/commons/rightarrow.png"));
    const QPixmap downArrow(QStringLiteral(":/commons/downarrow.png"));

    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_titleLabel->setParent(header);
    m_titleLabel->setProperty("styleExLabel", true);
    m_toggleButton = new IconChangingButton(
        StatePixmaps(rightArrow, QPixmap(), QPixmap(), downArrow), header);
    m_toggleButton->setFlat(true);
    m_toggleButton->setCheckable(true);
    headerLayout->addWidget(m_titleLabel);
    headerLayout->addWidget(m_toggleButton);
    headerLayout->addStretch();
    m_layout->addWidget(header);

    connect(m_toggleButton, &QPushButton::clicked, this, &HidingBox::onUpdateVisibility);
}

HidingBox::~HidingBox()
{
    // The content dies with the children, after this object's members.
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
}

void HidingBox::setWidget(QWidget *widget)
{
    if (widget && widget == m_content)
        return;
    if (m_content) {
        m_layout->removeItem(m_contentItem);
        delete m_contentItem;
        m_contentItem = nullptr;
        delete m_content;
        m_content = nullptr;
    }
    // New content starts folded, so the arrow must say so too.
    m_toggleButton->setChecked(false);
    if (!widget)
        return;
    m_content = widget;
    widget->setParent(this);
    m_contentItem = new ManualShowingLayoutItem(widget);
    m_layout->addItem(m_contentItem);
    // Content deleted by someone else takes its layout item with it (the layout sees the child
    // go); neither may be touched afterwards.
    connect(widget, &QObject::destroyed, this, [this, widget] {
        if (m_content == widget) {
            m_content = nullptr;
            m_contentItem = nullptr;
        }
    });
}

void HidingBox::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

QString HidingBox::title() const
{
    return m_titleLabel->text();
}

bool HidingBox::isContentShown() const
{
    return m_contentItem && m_contentItem->isShown();
}

void HidingBox::onUpdateVisibility()
{
    if (!m_content)
        return;
    m_contentItem->setVisible(m_toggleButton->isChecked());
    emit widgetVisibilityChanged();
}
