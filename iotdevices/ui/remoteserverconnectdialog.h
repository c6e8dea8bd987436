#pragma once

#include "istorediotservers.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QUuid>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// Asks for the IoT server to connect to: typed in, picked from the servers that announced
// themselves, or from the stored connections (which it can also forget).
class RemoteServerConnectDialog : public QDialog
{
    Q_OBJECT
public:
    // servers: id -> (address, name) of the detected servers; storedServers may be null.
    RemoteServerConnectDialog(const QMap<QUuid, QPair<QString, QString>> &servers,
                              IStoredIotServers *storedServers, QWidget *parent = nullptr);

    QString address() const;
    QString user() const;
    QString password() const;
    bool storeConnection() const;

    // For tests that drive the dialog.
    QListWidget *detectedServersList() const { return detectedList; }
    QListWidget *storedConnectionsList() const { return storedList; }
    QAction *removeStoredConnectionAction() const { return removeAction; }

private slots:
    void onDetectedServersClicked(QListWidgetItem *item);
    void onStoredConnsClicked(QListWidgetItem *item);
    void onRemoveStoredConnTriggered();

private:
    QList<StoredIotServerConnection> storedConns;
    IStoredIotServers *storedServers;
    QLineEdit *addressEdit;
    QLineEdit *userEdit;
    QLineEdit *passwordEdit;
    QListWidget *detectedList;
    QListWidget *storedList;
    QCheckBox *storeCheck;
    QAction *removeAction;
};
