/*
 * Builds a small form for a category and hands back its title and description. The constructor
 * makes and places the widgets, sets their texts and connects the buttons; a click on "Ok" then
 * passes a title check before accept(). The getters read the edits, so the values can be taken
 * after exec() has returned, as long as the dialog object lives.
 */
#include "addcategorydialog.h"

#include "qbrowstranslator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace QBrows {

namespace {
const char context[] = "QBrows::AddCategoryDialog";
}

AddCategoryDialog::AddCategoryDialog(QWidget *parent)
    : QDialog(parent),
      m_titleLabel(new QLabel(this)),
      m_titleEdit(new QLineEdit(this)),
      m_descriptionLabel(new QLabel(this)),
      m_descriptionEdit(new QTextEdit(this)),
      m_okButton(new QPushButton(this)),
      m_cancelButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("QBrowsAddCategoryDialog"));
    setProperty("styleExDialog", true);
    m_descriptionEdit->setObjectName(QStringLiteral("QBrowsDialogsTextEdit"));
    m_titleLabel->setProperty("styleExLabel", true);
    m_descriptionLabel->setProperty("styleExLabel", true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_titleEdit);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(m_descriptionEdit);
    // A widget rather than a nested layout: a style sheet can match it by the property set below,
    // while a layout can't be styled.
    auto *row = new QWidget(this);
    row->setProperty("styleTransparentWidget", true);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_okButton->setProperty("styleExButton", true);
    m_cancelButton->setProperty("styleExButton", true);
    m_okButton->setDefault(true);
    rowLayout->addWidget(m_okButton);
    rowLayout->addWidget(m_cancelButton);
    layout->addWidget(row);
    // Has to follow the creation of the widgets, which start without texts.
    retranslate();

    connect(m_okButton, &QPushButton::clicked, this, &AddCategoryDialog::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &AddCategoryDialog::reject);
}

QString AddCategoryDialog::title() const { return m_titleEdit->text(); }
QString AddCategoryDialog::description() const { return m_descriptionEdit->toPlainText(); }

void AddCategoryDialog::onOk()
{
    // Only the title is required; an empty description passes. After the warning the form stays
    // open with what was typed.
    if (title().isEmpty()) {
        QMessageBox::warning(this, QBrowsTranslator::text(context, "Invalid title"),
                             QBrowsTranslator::text(context, "title can't be empty"),
                             QMessageBox::Ok);
        return;
    }
    accept();
}

void AddCategoryDialog::retranslate()
{
    setWindowTitle(QBrowsTranslator::text(context, "Add category"));
    m_titleLabel->setText(QBrowsTranslator::text(context, "title"));
    m_descriptionLabel->setText(QBrowsTranslator::text(context, "description"));
    m_okButton->setText(QBrowsTranslator::text(context, "Ok"));
    m_cancelButton->setText(QBrowsTranslator::text(context, "Cancel"));
}

void AddCategoryDialog::changeEvent(QEvent *event)
{
    // Renews the texts while the form is open; the edits keep their content.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace QBrows
