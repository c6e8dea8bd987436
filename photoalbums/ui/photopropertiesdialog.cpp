/*
 * Edits a photo's keywords and comment in text fields, while the place is held in members that
 * only the host can change through mapClicked. The constructor fills everything from the given
 * properties, and properties() collects the current state again. Nothing is saved here: the caller
 * reads the result after the dialog is accepted.
 */
#include "photopropertiesdialog.h"

#include "photoalbumrules.h"
#include "photoalbumstranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace PhotoAlbums {

namespace {

QString translated(const char *source)
{
    return PhotoAlbumsTranslator::text("PhotoPropertiesDialog", source);
}

} // namespace

PhotoPropertiesDialog::PhotoPropertiesDialog(const PhotoProperties &properties, QWidget *parent)
    : QDialog(parent), m_keywords(new QLineEdit(this)), m_comment(new QPlainTextEdit(this)),
      m_place(new QLabel(this)), m_mapButton(new QPushButton(translated("Set place on map"), this)),
      m_xPos(properties.xPos), m_yPos(properties.yPos), m_isSet(properties.isSet)
{
    setWindowTitle(translated("Properties"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(translated("Keywords"), this));
    layout->addWidget(m_keywords);
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(m_mapButton);
    placeRow->addWidget(m_place, 1);
    layout->addLayout(placeRow);
    layout->addWidget(new QLabel(translated("Comment"), this));
    layout->addWidget(m_comment);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(translated("Ok"), this);
    auto *cancel = new QPushButton(translated("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_mapButton, &QPushButton::clicked, this, &PhotoPropertiesDialog::onMapClicked);

    m_comment->setPlainText(properties.comment);
    if (!properties.keywords.isEmpty())
        m_keywords->setText(joinKeywords(properties.keywords));
    showPlace();
}

void PhotoPropertiesDialog::showPlace()
{
    if (m_isSet) {
        // x is the east value and y the north one, so they are swapped for display. Three
        // significant digits are shown, so 55.7558 reads 55.8 and 137.618 reads 138; the members
        // keep full precision.
        m_place->setText(translated("Map: (N %1, E %2)")
                             .arg(QString::number(m_yPos, 'g', 3), QString::number(m_xPos, 'g', 3)));
    } else {
        m_place->setText(translated("Map: not set"));
    }
}

void PhotoPropertiesDialog::onMapClicked()
{
    // The host may run a map window inside the signal, and this dialog can be destroyed meanwhile.
    // The handler therefore writes to locals, and members are touched only once the pointer shows
    // that the dialog is still there. A handler that changes nothing leaves the place as it was.
    QPointer<PhotoPropertiesDialog> self(this);
    double x = m_xPos;
    double y = m_yPos;
    bool set = m_isSet;
    emit mapClicked(x, y, set);
    if (!self)
        return;
    m_xPos = x;
    m_yPos = y;
    m_isSet = set;
    showPlace();
}

// Reads the widgets as they are now, so it also works after exec has returned, while the dialog
// object exists.
PhotoProperties PhotoPropertiesDialog::properties() const
{
    PhotoProperties out;
    out.isSet = m_isSet;
    out.xPos = m_xPos;
    out.yPos = m_yPos;
    out.comment = m_comment->toPlainText();
    out.keywords = parseKeywords(m_keywords->text());
    return out;
}

} // namespace PhotoAlbums
