/*
 * Declares a controller that is not a widget itself: it hands out a QStackedWidget through
 * widget() and keeps pointers to the list, web view, buttons and actions that go with it. User
 * input comes in through the slots and the event filter, and hostUsed() reports a host to
 * listeners as plain text. The storage object is passed in by the caller.
 */
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QUrl>

class MeteoServerServersStorage;
class QAction;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QWebEngineView;

// The meteo servers page: the user's servers as large icons, and a chosen server's site in a
// web view that shares the sensor views' profile.
class MeteoServerController final : public QObject
{
    Q_OBJECT
public:
    MeteoServerController(MeteoServerServersStorage *storage, QObject *parent = nullptr);
    ~MeteoServerController() override;

    QStackedWidget *widget();
    void reloadServers();

    QString currentServer() const { return m_current; }
    QListWidget *serversList() const { return m_list; }
    QWebEngineView *view() const { return m_view; }
    QPushButton *addButton() const { return m_addBtn; }
    QPushButton *backButton() const { return m_backBtn; }
    QAction *removeAction() const { return m_removeAction; }
    QAction *editAction() const { return m_editAction; }

signals:
    void hostUsed(QString host);

public slots:
    void onAuthProcessed();
    void onAddServerClicked();
    void onBackBtnClicked();
    void onListItemDClicked(QListWidgetItem *item);
    void onUrlChanged(const QUrl &url);
    void onPageLoadFinished();
    void onDelServerTriggered();
    void onEditServerTriggered();

protected:
    // Qt calls this only for objects on which the controller was installed as a filter; returning
    // true keeps the event from its target.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();

    // Has no default value, unlike the raw pointers further down, so the constructor has to set
    // it.
    MeteoServerServersStorage *m_storage;
    QPixmap m_icon;
    QString m_current;
    QSet<QString> m_opened;
    // Turns null by itself when the stacked widget is destroyed elsewhere. The raw pointers below
    // do not, so a non-null value there is no proof that the widget still exists.
    QPointer<QStackedWidget> m_widget;
    const QObject *m_watchedPage = nullptr;
    QListWidget *m_list = nullptr;
    QWebEngineView *m_view = nullptr;
    QPushButton *m_addBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QAction *m_removeAction = nullptr;
    QAction *m_editAction = nullptr;
    QWidget *m_listPage = nullptr;
    QWidget *m_webPage = nullptr;
};
