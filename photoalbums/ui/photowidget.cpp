/*
 * Draws one tile picture and turns mouse input on it into signals that carry the photo id. The
 * constructor makes the controls that the flags ask for; the others stay null, so later code tests
 * each pointer before use. The controls are hidden at construction and whenever the tile is shown,
 * appear when the pointer enters and go when it leaves. A click is put together from a press and a
 * release, with m_pressPos and m_pressed holding the state between the two.
 */
#include "photowidget.h"

#include "albumparams.h"
#include "photoalbumsresources.h"
#include "photoalbumstranslator.h"

#include <QCheckBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace PhotoAlbums {

namespace {

constexpr int tileSide = 128;

QString translated(const char *source)
{
    return PhotoAlbumsTranslator::text("PhotoWidget", source);
}

} // namespace

PhotoWidget::PhotoWidget(const AlbumParams *params, bool isAddTile, const QString &photoId,
                         QWidget *parent)
    : QLabel(parent), m_params(params), m_photoId(photoId), m_isAddTile(isAddTile)
{
    registerPhotoAlbumsResources();
    setFixedSize(tileSide, tileSide);
    // Stands in until setImage is called with the real preview.
    setImage(QPixmap(QStringLiteral(":/photoalbums/no_preview.png")));
    if (!m_isAddTile) {
        // Without parameters no flag is set, so the tile gets the copy button alone.
        const int flags = m_params ? m_params->flags : 0;
        if (flags & AlbumParams::EditButtons) {
            m_edit = makeButton(QStringLiteral(":/photoalbums/photo_edit.png"), 0, 92);
            m_delete = makeButton(QStringLiteral(":/photoalbums/photo_delete.png"), 92, 92);
            connect(m_edit, &QToolButton::clicked, this, &PhotoWidget::onEditClicked);
            connect(m_delete, &QToolButton::clicked, this, &PhotoWidget::onDeleteClicked);
        }
        if (flags & AlbumParams::SelectionChecks) {
            m_check = new QCheckBox(this);
            m_check->setGeometry(0, 0, 18, 18);
        }
        m_copy = makeButton(QStringLiteral(":/photoalbums/copy.png"), 46, 92);
        connect(m_copy, &QToolButton::clicked, this, &PhotoWidget::onCopyClicked);
    }
    retranslate();
    setControlsVisible(false);
}

QToolButton *PhotoWidget::makeButton(const QString &icon, int x, int y)
{
    // The buttons are 36 pixels square; at y = 92 they end at 128, flush with the tile's bottom
    // edge, and x = 0, 46 and 92 leave gaps of 10 pixels.
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setGeometry(x, y, 36, 36);
    return button;
}

void PhotoWidget::retranslate()
{
    if (m_edit)
        m_edit->setToolTip(translated("Edit properties"));
    if (m_delete)
        m_delete->setToolTip(translated("Delete"));
    if (m_copy)
        m_copy->setToolTip(translated("Copy to clipboard"));
}

void PhotoWidget::setControlsVisible(bool visible)
{
    // The casts give the list one element type, as the members are of two different classes.
    for (QWidget *control : {static_cast<QWidget *>(m_edit), static_cast<QWidget *>(m_delete),
                             static_cast<QWidget *>(m_copy), static_cast<QWidget *>(m_check)}) {
        if (control)
            control->setVisible(visible);
    }
}

void PhotoWidget::setImage(const QPixmap &preview)
{
    QPixmap tile(tileSide, tileSide);
    tile.fill(Qt::black);
    if (!preview.isNull()) {
        // The longer side becomes 128 and the rest stays black: a 200 x 100 preview is scaled to
        // 128 x 64 and drawn at (0, 32).
        const QPixmap fitted =
            preview.scaled(tileSide, tileSide, Qt::KeepAspectRatio, Qt::FastTransformation);
        QPainter painter(&tile);
        painter.drawPixmap((tileSide - fitted.width()) / 2, (tileSide - fitted.height()) / 2,
                           fitted);
    }
    setPixmap(tile);
}

void PhotoWidget::onEditClicked()
{
    emit editClicked(m_photoId);
}

void PhotoWidget::onDeleteClicked()
{
    emit delClicked(m_photoId);
}

void PhotoWidget::onCopyClicked()
{
    emit copyClicked(m_photoId);
}

void PhotoWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QLabel::changeEvent(event);
}

void PhotoWidget::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    setControlsVisible(false);
}

void PhotoWidget::enterEvent(QEvent *event)
{
    QLabel::enterEvent(event);
    setControlsVisible(true);
}

void PhotoWidget::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    setControlsVisible(false);
}

void PhotoWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->pos();
        m_pressed = true;
    }
    QLabel::mousePressEvent(event);
}

void PhotoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must be on the very pixel of the press; a drag of even one pixel is no click.
    const bool click = event->button() == Qt::LeftButton && m_pressed && event->pos() == m_pressPos;
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked(m_photoId);
}

} // namespace PhotoAlbums
