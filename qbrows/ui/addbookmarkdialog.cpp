/*
 * Builds a form for one bookmark and hands back what was typed. Both constructors end in the
 * five-argument one, which makes the widgets, lays them out, sets the texts and then connects the
 * buttons. "Ok" goes through a check before the dialog is accepted, "Cancel" rejects it at once.
 * The getters ask the edits directly, so there is no second copy of the data to keep in step.
 */
#include "addbookmarkdialog.h"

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
const char context[] = "QBrows::AddBookmarkDialog";
}

AddBookmarkDialog::AddBookmarkDialog(QWidget *parent)
    : AddBookmarkDialog(QString(), QString(), QString(), QString(), parent)
{
}

AddBookmarkDialog::AddBookmarkDialog(const QString &title, const QString &address,
                                     const QString &description, const QString &tags,
                                     QWidget *parent)
    : QDialog(parent),
      m_titleLabel(new QLabel(this)),
      m_titleEdit(new QLineEdit(title, this)),
      m_addressLabel(new QLabel(this)),
      m_addressEdit(new QLineEdit(address, this)),
      m_tagsLabel(new QLabel(this)),
      m_tagsEdit(new QLineEdit(tags, this)),
      m_descriptionLabel(new QLabel(this)),
      m_descriptionEdit(new QTextEdit(this)),
      m_okButton(new QPushButton(this)),
      m_cancelButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("QBrowsAddBookmarkDialog"));
    setProperty("styleExDialog", true);
    m_descriptionEdit->setObjectName(QStringLiteral("QBrowsDialogsTextEdit"));
    // Set as plain text because the QTextEdit constructor that takes a text reads it as HTML; a
    // description with markup would then come back changed from toPlainText().
    m_descriptionEdit->setPlainText(description);

    auto *layout = new QVBoxLayout(this);
    for (QLabel *label : {m_titleLabel, m_addressLabel, m_tagsLabel, m_descriptionLabel})
        label->setProperty("styleExLabel", true);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_titleEdit);
    layout->addWidget(m_addressLabel);
    layout->addWidget(m_addressEdit);
    layout->addWidget(m_tagsLabel);
    layout->addWidget(m_tagsEdit);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(m_descriptionEdit);
    auto *row = new QWidget(this);
    row->setProperty("styleTransparentWidget", true);
    auto *rowLayout = new QHBoxLayout(row);
    // Without this the row's own layout would add its style margins and set the buttons in from
    // the fields above.
    rowLayout->setContentsMargins(0, 0, 0, 0);
    m_okButton->setProperty("styleExButton", true);
    m_cancelButton->setProperty("styleExButton", true);
    // Enter in a line edit presses this button, so the keyboard goes through onOk() as well. In
    // the description Enter starts a new line.
    m_okButton->setDefault(true);
    rowLayout->addWidget(m_okButton);
    rowLayout->addWidget(m_cancelButton);
    layout->addWidget(row);
    retranslate();

    // Connected to onOk() and not to accept(), so a click emits accepted() only after the check; a
    // dialog that embeds this form relies on that.
    connect(m_okButton, &QPushButton::clicked, this, &AddBookmarkDialog::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &AddBookmarkDialog::reject);
}

QString AddBookmarkDialog::title() const { return m_titleEdit->text(); }
QString AddBookmarkDialog::address() const { return m_addressEdit->text(); }
QString AddBookmarkDialog::tags() const { return m_tagsEdit->text(); }
QString AddBookmarkDialog::description() const { return m_descriptionEdit->toPlainText(); }

QStringList AddBookmarkDialog::splitTags(const QString &text)
{
    // "a,,b c, d" gives "a", "b c" and " d"; an empty line gives an empty list.
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void AddBookmarkDialog::onOk()
{
    // On refusal the dialog stays open with its texts and accepted() is not emitted. Tags and
    // description may be empty.
    if (title().isEmpty() || address().isEmpty()) {
        QMessageBox::warning(this, QBrowsTranslator::text(context, "Invalid title or address"),
                             QBrowsTranslator::text(context, "title and address can't be empty"),
                             QMessageBox::Ok);
        return;
    }
    accept();
}

void AddBookmarkDialog::retranslate()
{
    setWindowTitle(QBrowsTranslator::text(context, "Add link to bookmarks"));
    m_titleLabel->setText(QBrowsTranslator::text(context, "title"));
    m_addressLabel->setText(QBrowsTranslator::text(context, "address"));
    m_tagsLabel->setText(QBrowsTranslator::text(context, "tags"));
    m_descriptionLabel->setText(QBrowsTranslator::text(context, "description"));
    m_okButton->setText(QBrowsTranslator::text(context, "Ok"));
    m_cancelButton->setText(QBrowsTranslator::text(context, "Cancel"));
}

void AddBookmarkDialog::changeEvent(QEvent *event)
{
    // Only labels, buttons and the window title are set again; what the user has typed stays.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace QBrows
