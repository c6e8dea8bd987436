/*
 * Runs an address edit and, when params->showAddressPopup is set, a button and a suggestion list
 * beside it. The popup is a window of its own without a parent, so this widget places, hides and
 * deletes it. The edit's keys pass through eventFilter first, which moves the list's current row
 * and copies that row into the edit. Return in the edit and a double click in the list emit
 * urlSelected with the edit's text. The list holds only what callers put in through clearList and
 * addItems.
 */
#include "urlhistorywidget.h"

#include "browserparams.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

void UrlHistoryWidgetEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the press that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void UrlHistoryWidgetEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

void UrlHistoryWidgetEdit::keyPressEvent(QKeyEvent *event)
{
    // The base call comes first because it emits returnPressed and may leave the event ignored.
    // Accepting it afterwards keeps the key from going on to the parent widgets.
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

void UrlHistoryWidgetEdit::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

namespace QBrows {

UrlHistoryWidget::UrlHistoryWidget(BrowserParams *params, QWidget *parent)
    : QWidget(parent),
      m_params(params),
      m_popupEnabled(params->showAddressPopup),
      m_edit(new UrlHistoryWidgetEdit(this))
{
    setObjectName(QStringLiteral("QBrowsUrlHistory"));
    m_edit->setObjectName(QStringLiteral("QBrowsUrlHistoryEdit"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    if (m_popupEnabled) {
        m_button = new QPushButton(this);
        m_button->setObjectName(QStringLiteral("QBrowsUrlHistoryShowHideBtn"));
        m_button->setIcon(QIcon(params->popupIconPath));
        m_button->setIconSize(QSize(16, 16));
        m_button->setFlat(true);
        m_button->setFixedSize(24, 24);
        layout->addWidget(m_button);
        // Made without a parent, so Qt won't delete it with this widget; the destructor does.
        // Without showAddressPopup both m_popup and m_button stay null.
        m_popup = new UrlHistoryWidgetPopup;
        m_popup->setObjectName(QStringLiteral("QBrowsUrlHistoryPopup"));
        m_popup->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_popup->setAttribute(Qt::WA_ShowWithoutActivating);
        m_popup->setFocusPolicy(Qt::ClickFocus);
        connect(m_button, &QPushButton::clicked, this, &UrlHistoryWidget::onShowHidePopupClicked);
        connect(m_popup, &QListWidget::itemClicked, this, &UrlHistoryWidget::onListItemClicked);
        connect(m_popup, &QListWidget::itemDoubleClicked, this,
                &UrlHistoryWidget::onListItemDoubleClicked);
        // Installed only along with the popup: without one, Escape and Ctrl+Space reach the edit
        // as usual.
        m_edit->installEventFilter(this);
    }
    // QLineEdit emits textEdited for the user's edits only, so setText, from outside or from a
    // chosen row, doesn't set it off.
    connect(m_edit, &QLineEdit::textEdited, this, &UrlHistoryWidget::textEdited);
    connect(m_edit, &QLineEdit::returnPressed, this, &UrlHistoryWidget::onReturnPressed);
    connect(m_edit, &UrlHistoryWidgetEdit::focusLost, this, &UrlHistoryWidget::hidePopup);
}

UrlHistoryWidget::~UrlHistoryWidget()
{
    // The edit loses the focus while it dies after this body: nothing may reach the popup.
    disconnect(m_edit, nullptr, this, nullptr);
    m_edit->removeEventFilter(this);
    // hidePopup and showPopup test this flag, not the pointer, so it must be false before the
    // popup is deleted.
    m_popupEnabled = false;
    delete m_popup;
    m_popup = nullptr;
}

QString UrlHistoryWidget::text() const
{
    return m_edit->text();
}

void UrlHistoryWidget::setText(const QString &text)
{
    m_edit->setText(text);
}

void UrlHistoryWidget::clearList()
{
    if (m_popup)
        m_popup->clear();
}

void UrlHistoryWidget::addItems(const QStringList &items)
{
    // Appends below the rows already there; a caller that wants a fresh list calls clearList
    // first.
    if (m_popup)
        m_popup->addItems(items);
}

void UrlHistoryWidget::placePopup()
{
    if (!m_popup)
        return;
    // A top-level window is placed in screen coordinates, so the edit's lower left corner is
    // mapped to them. The width follows the edit and the height stays as it is.
    m_popup->move(m_edit->mapToGlobal(QPoint(0, m_edit->height())));
    m_popup->resize(m_edit->width(), m_popup->height());
}

void UrlHistoryWidget::showPopup()
{
    if (m_popupEnabled) {
        placePopup();
        m_popup->show();
    }
    // Done without a popup too, where focusing the edit is all that showPopup does.
    m_edit->setFocus();
}

void UrlHistoryWidget::hidePopup()
{
    if (m_popupEnabled)
        m_popup->hide();
}

void UrlHistoryWidget::onShowHidePopupClicked()
{
    if (!m_popupEnabled)
        return;
    if (m_popup->isHidden())
        showPopup();
    else
        hidePopup();
}

void UrlHistoryWidget::onReturnPressed()
{
    emit urlSelected(m_edit->text());
}

void UrlHistoryWidget::onListItemClicked()
{
    // A single click only fills the edit; urlSelected waits for Return or a double click.
    if (m_popup && m_popup->currentItem())
        m_edit->setText(m_popup->currentItem()->text());
}

void UrlHistoryWidget::onListItemDoubleClicked()
{
    onListItemClicked();
    hidePopup();
    emit urlSelected(m_edit->text());
}

// Uses m_popup untested: the caller must have checked that there is a popup, as eventFilter does.
// A row out of range changes nothing.
void UrlHistoryWidget::selectRow(int row)
{
    if (row < 0 || row >= m_popup->count())
        return;
    m_popup->setCurrentRow(row);
    m_edit->setText(m_popup->item(row)->text());
}

bool UrlHistoryWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress && m_popupEnabled) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be Control alone. Returning true keeps the edit from seeing the key.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            showPopup();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hidePopup();
            return true;
        }
        if (m_popup->isVisible() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const int row = m_popup->currentRow();
            // Stops at both ends: with 3 rows, Down on row 2 gives qMin(2, 3) = 2. With no current
            // row (-1) either key picks row 0. In an empty list Up gives 0 and Down gives -1, and
            // selectRow refuses both.
            selectRow(key->key() == Qt::Key_Up ? qMax(0, row - 1)
                                               : qMin(m_popup->count() - 1, row + 1));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UrlHistoryWidget::mousePressEvent(QMouseEvent *event)
{
    hidePopup();
    QWidget::mousePressEvent(event);
}

void UrlHistoryWidget::hideEvent(QHideEvent *event)
{
    // Being a separate window, the popup would stay on the screen when this widget is hidden.
    hidePopup();
    QWidget::hideEvent(event);
}

void UrlHistoryWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_popup && m_popup->isVisible())
        placePopup();
}

} // namespace QBrows
