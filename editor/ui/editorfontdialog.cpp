/*
 * Offers a family box and a size box, the second refilled from the font database whenever the user
 * picks a family. The constructor starts from the application font, and the getters read the boxes
 * directly, so the choice can still be read after the dialog has closed.
 */
#include "editorfontdialog.h"

#include "editortranslator.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

EditorFontDialog::EditorFontDialog(QWidget *parent)
    : QDialog(parent), m_familyBox(new QComboBox(this)), m_sizeBox(new QComboBox(this))
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(EditorTranslator::text("EditorFontDialog", "Font family"), this));
    layout->addWidget(m_familyBox);
    layout->addWidget(new QLabel(EditorTranslator::text("EditorFontDialog", "Font size"), this));
    layout->addWidget(m_sizeBox);
    layout->addWidget(buttons);

    m_familyBox->addItems(m_fonts.families());
    m_familyBox->setCurrentText(QApplication::font().family());
    // The activated signal comes only from the user's own choice, not from setCurrentText, so the
    // first size list is filled by this direct call.
    onFamilySelected();

    connect(m_familyBox, QOverload<int>::of(&QComboBox::activated), this,
            &EditorFontDialog::onFamilySelected);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString EditorFontDialog::family() const
{
    return m_familyBox->currentText();
}

// Gives 0 when the size box is empty, because an invalid QVariant converts to 0.
int EditorFontDialog::pointSize() const
{
    return m_sizeBox->currentData().toInt();
}

void EditorFontDialog::onFamilySelected()
{
    const QString family = m_familyBox->currentText();
    const QList<int> sizes = m_fonts.pointSizes(family);
    int wanted = QApplication::font().pointSize();
    // The old size has to be read before clear() drops it. With 14 chosen, a family offering 10,
    // 12 and 14 keeps 14; one offering 10 and 12 gets the application's size, or 10 if that is
    // missing too.
    if (m_sizeBox->count() > 0 && sizes.contains(pointSize()))
        wanted = pointSize();

    m_sizeBox->clear();
    for (const int size : sizes)
        m_sizeBox->addItem(QString::number(size), size);
    const int index = m_sizeBox->findData(wanted);
    m_sizeBox->setCurrentIndex(index >= 0 ? index : 0);
}
