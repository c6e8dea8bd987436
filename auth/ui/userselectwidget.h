#pragma once

#include <QComboBox>

// The toolbar's user picker: lists the known users (network accounts with a stored password,
// local users, external folders, each unless hidden, and always the current user) and logs
// the chosen one in, asking for a password only when none is stored.
class UserSelectWidget final : public QComboBox
{
    Q_OBJECT
public:
    enum Kind { NetworkAccount = 1, LocalAccount = 2, ExternalFolder = 3 };
    enum Role { KindRole = Qt::UserRole, KeyRole = Qt::UserRole + 1, LoginRole = Qt::UserRole + 2 };

    explicit UserSelectWidget(QWidget *parent = nullptr);

public slots:
    void rebuildUsers();
    void onItemActivated(int index);

private:
    QString askPassword();
    void reportFailure();

    bool m_rebuilding = false;
};
