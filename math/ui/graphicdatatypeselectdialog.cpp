/*
 * Builds a form with a title line and a type box above OK and Cancel. The buttons only end the
 * dialog with their result, so a caller must check for acceptance before using the title and type.
 * Both are read straight from the child widgets, so they can be asked for as long as the dialog
 * lives.
 */
#include "graphicdatatypeselectdialog.h"

#include "graphicitemtypeselect.h"
#include "graphicstranslator.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("GraphicDataTypeSelectDialog", source);
}

} // namespace

GraphicDataTypeSelectDialog::GraphicDataTypeSelectDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(text("Column definition"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text("Column title"), this));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("columnTitleEdit"));
    layout->addWidget(m_title);
    layout->addWidget(new QLabel(text("Values type"), this));
    m_type = new GraphicItemTypeSelect(this);
    m_type->setObjectName(QStringLiteral("columnTypeSelect"));
    layout->addWidget(m_type);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

qint32 GraphicDataTypeSelectDialog::type() const
{
    return m_type->type();
}

// Returned as typed: OK checks nothing, so the title can be empty or hold only blanks.
QString GraphicDataTypeSelectDialog::title() const
{
    return m_title->text();
}
