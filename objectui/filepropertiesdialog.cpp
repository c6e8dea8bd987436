#include "filepropertiesdialog.h"

#include "commonstranslator.h"
#include "iobjectadditionalpropertieseditor.h"
#include "propertyfields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

QLabel *centredLabel(const char *text)
{
    auto *label = new QLabel(CommonsTranslator::text("FilePropertiesWidget", text));
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("styleExLabel", true);
    return label;
}

} // namespace

FilePropertiesWidget::FilePropertiesWidget(const BaseFileDescr &descr,
                                           IObjectAdditionalPropertiesEditor *editor,
                                           QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("YTAPropsDlg"));
    auto *layout = new QVBoxLayout(this);
    m_titleEdit = new QLineEdit;
    m_keywordsEdit = new QLineEdit;
    m_descriptionEdit = new QPlainTextEdit;
    layout->addWidget(centredLabel("File name"));
    layout->addWidget(m_titleEdit);
    layout->addWidget(centredLabel("Keywords"));
    layout->addWidget(m_keywordsEdit);
    layout->addWidget(centredLabel("Description"));
    layout->addWidget(m_descriptionEdit, 1);
    if (m_editor) {
        m_editor->setParent(this);
        layout->addWidget(m_editor);
    }
    connect(m_titleEdit, &QLineEdit::textEdited, this, &FilePropertiesWidget::titleEdited);

    m_titleEdit->setText(descr.title.trimmed());
    m_descriptionEdit->setPlainText(descr.description);
    m_descriptionEdit->document()->setModified(false);
    m_storedDescription = descr.description;
    m_keywordsEdit->setText(descr.keywords.join(QLatin1Char(',')));
    if (m_editor) {
        // The page fills itself from a copy: setDescr is not meant to change the caller's one.
        BaseFileDescr copy = descr;
        m_editor->setDescr(copy);
    }
}

void FilePropertiesWidget::saveToDescr(BaseFileDescr &descr)
{
    descr.title = m_titleEdit->text().trimmed();
    // The edit turns line ends into "\n"; a description the user left alone stays byte for byte.
    descr.description = m_descriptionEdit->document()->isModified()
                            ? m_descriptionEdit->toPlainText()
                            : m_storedDescription;
    descr.keywords = PropertyFields::splitKeywords(m_keywordsEdit->text());
    if (m_editor)
        m_editor->saveToDescr(descr);
}

FilePropertiesDialog::FilePropertiesDialog(const BaseFileDescr &descr,
                                           IObjectAdditionalPropertiesEditor *editor,
                                           QWidget *parent)
    : QDialog(parent)
{
    setProperty("styleExDialog", true);
    setWindowTitle(CommonsTranslator::text("FilePropertiesDialog", "File properties"));
    auto *layout = new QVBoxLayout(this);
    m_form = new FilePropertiesWidget(descr, editor);
    layout->addWidget(m_form, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_saveButton = new QPushButton(CommonsTranslator::text("FilePropertiesDialog", "Save"));
    m_cancelButton = new QPushButton(CommonsTranslator::text("FilePropertiesDialog", "Cancel"));
    m_saveButton->setProperty("styleExButton", true);
    m_cancelButton->setProperty("styleExButton", true);
    m_saveButton->setDefault(true);
    row->addWidget(m_saveButton);
    row->addWidget(m_cancelButton);
    layout->addLayout(row);
    connect(m_saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_form, &FilePropertiesWidget::titleEdited, this, &FilePropertiesDialog::titleEdited);
}

void FilePropertiesDialog::onSaveAndSyncClicked()
{
    m_saveAndSync = true;
    accept();
}
