/*
 * Builds the widget for one row: a preview on the left, a thin divider, and a title above wrapped
 * text on the right. The constructor lays everything out inside a panel of fixed height and then
 * fills the labels, while the static tool tip helper also serves callers that have no widget.
 */
#include "objectstreeitem.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
constexpr int previewSize = 48;
constexpr int bottomMargin = 15;
} // namespace

QString ObjectsTreeItem::plainToolTip(const QString &text)
{
    // Text that Qt would not take for markup goes back unchanged. "<b>x" becomes "&lt;b&gt;x"
    // inside a paragraph, whose pre-wrap style keeps line breaks and runs of spaces.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

ObjectsTreeItem::ObjectsTreeItem(const QString &title, const QString &text,
                                 const QPixmap &preview, QWidget *parent)
    : QWidget(parent),
      m_titleLabel(new QLabel),
      m_previewLabel(new QLabel),
      m_textLabel(new QLabel)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 5, 10, 5);
    auto *panel = new QWidget;
    panel->setProperty("styleTransparentWidget", true);
    outer->addWidget(panel);

    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, bottomMargin);

    auto *divider = new QWidget;
    divider->setObjectName(QStringLiteral("ObjectsTreeItemDivWidget"));
    divider->setAutoFillBackground(true);
    divider->setFixedWidth(2);

    // The labels were created without a parent; adding them to the grid hands them to the panel,
    // which deletes them.
    grid->addWidget(m_previewLabel, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(divider, 0, 1, 2, 1);
    grid->addWidget(m_titleLabel, 0, 2);
    grid->addWidget(m_textLabel, 1, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    m_previewLabel->setFixedSize(previewSize, previewSize);
    m_previewLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    QFont bold = m_titleLabel->font();
    bold.setWeight(75);
    m_titleLabel->setFont(bold);
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // A label left to guess would draw "<b>x" as markup and load the pictures of an
    // "<img src=...>" found in a description.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setTextFormat(Qt::PlainText);
    // 15 + 2 * 48 = 111 pixels, so 96 remain above the bottom margin however long the text is.
    panel->setFixedHeight(bottomMargin + 2 * previewSize);

    m_titleLabel->setText(title);
    m_titleLabel->setToolTip(plainToolTip(title));
    m_textLabel->setText(text);
    m_previewLabel->setPixmap(preview);
}
