/*
 * Offers document types, category types and optional file actions as buttons, and records which
 * one was clicked. The constructor fills the boxes through makeTypesBox, which stores each type's
 * code on its button; a click runs a slot that gets the code back through senderType, sets the
 * members and closes the dialog with accept(). Cancel goes straight to reject() and leaves the
 * members untouched.
 */
#include "newobjectdialog.h"

#include "commonstranslator.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

QString translated(const char *text)
{
    return CommonsTranslator::text("NewObjectDialog", text);
}

QPushButton *makeButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setProperty("styleExButton", true);
    return button;
}

} // namespace

NewObjectDialog::NewObjectDialog(QList<qint64> documentTypes, const QStringList &documentTypeNames,
                                 QList<qint64> categoryTypes, const QStringList &categoryTypeNames,
                                 bool showFileButtons, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(translated("New object"));
    auto *layout = new QVBoxLayout(this);
    // An empty list makes no box at all, so the matching accessor then returns null.
    if (!categoryTypes.isEmpty()) {
        m_categoriesBox = makeTypesBox("Categories", categoryTypes, categoryTypeNames,
                                       &NewObjectDialog::onCatBtnClicked);
        layout->addWidget(m_categoriesBox);
    }
    if (!documentTypes.isEmpty()) {
        m_documentsBox = makeTypesBox("Documents", documentTypes, documentTypeNames,
                                      &NewObjectDialog::onDocBtnClicked);
        layout->addWidget(m_documentsBox);
    }
    if (showFileButtons) {
        QPushButton *addFile = makeButton(translated("Add file from fs"));
        QPushButton *createFile = makeButton(translated("Create file"));
        connect(addFile, &QPushButton::clicked, this, &NewObjectDialog::onAddFileFromFSBtnClicked);
        connect(createFile, &QPushButton::clicked, this, &NewObjectDialog::onCreateFileBtnClicked);
        layout->addWidget(addFile);
        layout->addWidget(createFile);
    }
    auto *bottom = new QWidget;
    auto *bottomLayout = new QHBoxLayout(bottom);
    auto *cancel = new QPushButton(translated("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottomLayout->addWidget(cancel);
    layout->addWidget(bottom);
}

QGroupBox *NewObjectDialog::makeTypesBox(const char *title, const QList<qint64> &types,
                                         const QStringList &names,
                                         void (NewObjectDialog::*slot)())
{
    // The box has no parent yet; the constructor's layout adopts it, even when it comes back
    // without buttons.
    auto *box = new QGroupBox(translated(title));
    auto *boxLayout = new QVBoxLayout(box);
    // Names that do not match the types one to one cannot be paired safely: no buttons.
    if (types.size() != names.size())
        return box;
    for (int i = 0; i < types.size(); ++i) {
        QPushButton *button = makeButton(names.at(i));
        // The code travels with the button, so one slot can serve the whole box.
        button->setProperty("typeId", QVariant::fromValue(types.at(i)));
        connect(button, &QPushButton::clicked, this, slot);
        boxLayout->addWidget(button);
    }
    return box;
}

// Works only inside a slot started by a signal: on a direct call sender() is null and the result
// is false. The output is overwritten even when the conversion fails, so callers pass a local
// variable and copy it to the member only on success.
bool NewObjectDialog::senderType(qint64 &type) const
{
    const QObject *button = sender();
    if (!button)
        return false;
    const QVariant value = button->property("typeId");
    bool ok = false;
    type = value.toLongLong(&ok);
    return value.isValid() && !value.isNull() && ok;
}

void NewObjectDialog::onDocBtnClicked()
{
    qint64 type = -1;
    if (!senderType(type))
        return;
    // Stored before accept(), because handlers of the dialog's accepted signal may read the choice
    // at once.
    m_selectedType = type;
    accept();
}

void NewObjectDialog::onCatBtnClicked()
{
    qint64 type = -1;
    if (!senderType(type))
        return;
    m_selectedType = type;
    // A document choice sets no flag of its own; isDocumentChosen() infers it from the other three
    // being false, so a new kind of choice must be added there too.
    m_categoryChosen = true;
    accept();
}

void NewObjectDialog::onAddFileFromFSBtnClicked()
{
    // No type belongs to a file action, so m_selectedType keeps its initial -1.
    m_addFileFromFs = true;
    accept();
}

void NewObjectDialog::onCreateFileBtnClicked()
{
    m_createFile = true;
    accept();
}
