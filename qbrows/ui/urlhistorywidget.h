#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

class QPushButton;
class QListWidgetItem;

namespace QBrows {
struct BrowserParams;
}

// The address line's edit: selects its text when focused, says when it loses the focus, and
// keeps Return and Enter from the widgets around it.
class UrlHistoryWidgetEdit final : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void focusLost();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

// The suggestions under the address line.
class UrlHistoryWidgetPopup final : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;
};

namespace QBrows {

// The address line: an edit with a popup list of typed-address suggestions and a button that
// shows and hides it.
class UrlHistoryWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit UrlHistoryWidget(BrowserParams *params, QWidget *parent = nullptr);
    ~UrlHistoryWidget() override;

    QString text() const;
    void setText(const QString &text);
    void clearList();
    void addItems(const QStringList &items);

    bool popupEnabled() const { return m_popupEnabled; }
    UrlHistoryWidgetEdit *edit() const { return m_edit; }
    UrlHistoryWidgetPopup *popup() const { return m_popup; }
    QPushButton *showHideButton() const { return m_button; }

signals:
    void urlSelected(const QString &address);
    void textEdited(const QString &text);

public slots:
    void showPopup();
    void hidePopup();
    void onShowHidePopupClicked();
    void onReturnPressed();
    void onListItemClicked();
    void onListItemDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void placePopup();
    void selectRow(int row);

    BrowserParams *m_params;   // not owned
    bool m_popupEnabled;
    UrlHistoryWidgetEdit *m_edit;
    UrlHistoryWidgetPopup *m_popup = nullptr;
    QPushButton *m_button = nullptr;
};

} // namespace QBrows
