/*
 * Shows and edits one item's keywords and description without storing anything itself. The owner
 * fills the fields with setAttributes(), and after a saveAttributes signal it reads them back
 * through keywords() and description().
 */
#include "fileattributeswidget.h"

#include "qbrowstranslator.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace QBrows {

namespace {

const char *const context = "QBrows::FileAttributesWidget";

QLabel *styledLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("styleExLabel", true);
    return label;
}

} // namespace

FileAttributesWidget::FileAttributesWidget(QWidget *parent)
    : QWidget(parent),
      m_title(styledLabel(this)),
      m_keywordsLabel(styledLabel(this)),
      m_keywordsEdit(new QLineEdit(this)),
      m_descriptionLabel(styledLabel(this)),
      m_descriptionEdit(new QTextEdit(this)),
      m_saveButton(new QPushButton(QStringLiteral("Save"), this))
{
    m_title->setAlignment(Qt::AlignCenter);
    m_keywordsEdit->setObjectName(QStringLiteral("qbrowsKeywordsEdit"));
    m_descriptionEdit->setObjectName(QStringLiteral("qbrowsDescriptionEdit"));
    // Pasted text loses its formatting, in line with description(), which returns plain text.
    m_descriptionEdit->setAcceptRichText(false);
    m_saveButton->setObjectName(QStringLiteral("qbrowsSaveAttributesButton"));
    m_saveButton->setProperty("styleExButton", true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_keywordsLabel);
    layout->addWidget(m_keywordsEdit);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(m_descriptionEdit);
    layout->addWidget(m_saveButton);

    // The click is forwarded as this widget's own signal.
    connect(m_saveButton, &QPushButton::clicked, this, &FileAttributesWidget::saveAttributes);
    // The labels are created empty and get their first texts here.
    retranslate();
}

void FileAttributesWidget::setAttributes(const QStringList &keywords, const QString &description)
{
    // Set as plain text, so any markup in a description is shown literally.
    m_descriptionEdit->setPlainText(description);
    m_keywordsEdit->setText(keywords.join(QLatin1Char(',')));
}

QStringList FileAttributesWidget::keywords() const
{
    // "a, b,,c" gives "a", " b" and "c": the blank before b stays and the empty part goes.
    return m_keywordsEdit->text().split(QLatin1Char(','), Qt::SkipEmptyParts, Qt::CaseSensitive);
}

QString FileAttributesWidget::description() const
{
    return m_descriptionEdit->toPlainText();
}

// Empties the fields only; no save signal is sent.
void FileAttributesWidget::clear()
{
    m_keywordsEdit->clear();
    m_descriptionEdit->clear();
}

void FileAttributesWidget::retranslate()
{
    m_title->setText(QBrowsTranslator::text(context, "File attributes"));
    m_keywordsLabel->setText(QBrowsTranslator::text(context, "keywords"));
    m_descriptionLabel->setText(QBrowsTranslator::text(context, "description"));
}

// Qt sends LanguageChange when a translator is installed or removed, so the labels follow a
// language switch while the panel is open.
void FileAttributesWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace QBrows
