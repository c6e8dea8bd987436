#include "userselectwidget.h"

#include "ilocalauthstorage.h"
#include "zadeauth.h"
#include "zadeauthtranslator.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPair>
#include <QPointer>

UserSelectWidget::UserSelectWidget(QWidget *parent) : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this,
            &UserSelectWidget::onItemActivated);
    rebuildUsers();
    connect(&ZADEAuth::instance(), &ZADEAuth::authChanged, this, &UserSelectWidget::rebuildUsers);
}

void UserSelectWidget::rebuildUsers()
{
    m_rebuilding = true;
    ZADEAuth &auth = ZADEAuth::instance();
    ILocalAuthStorage *storage = auth.localAuthStorage();

    QList<QPair<QString, QString>> accounts;
    QStringList hosts;
    auth.listHosts(hosts);
    for (const QString &host : qAsConst(hosts)) {
        QStringList logins;
        storage->logins(host, logins);
        for (const QString &login : qAsConst(logins)) {
            if (!storage->hidden(host, login) && storage->savePassword(host, login))
                accounts.append(qMakePair(host, login));
        }
    }
    const QPair<QString, QString> current(auth.host(), auth.login());
    if (auth.isNetworkUserAuthorized() && !accounts.contains(current))
        accounts.append(current);

    QStringList locals;
    QStringList allLocals;
    storage->localUsers(allLocals);
    for (const QString &login : qAsConst(allLocals)) {
        if (!storage->isLocalHidden(login))
            locals.append(login);
    }
    if (auth.isLocalUserAuthorized() && !locals.contains(auth.login()))
        locals.append(auth.login());

    QStringList folders;
    const QStringList allFolders = storage->externalUsers();
    for (const QString &path : allFolders) {
        if (!storage->isExternalHidden(path))
            folders.append(path);
    }
    if (auth.isExternalUserAuthorized() && !folders.contains(auth.login()))
        folders.append(auth.login());

    clear();
    for (const auto &account : qAsConst(accounts)) {
        addItem(account.first + QStringLiteral(" : ") + account.second);
        const int i = count() - 1;
        setItemData(i, NetworkAccount, KindRole);
        setItemData(i, account.first, KeyRole);
        setItemData(i, account.second, LoginRole);
        if (auth.isNetworkUserAuthorized() && account == current)
            setCurrentIndex(i);
    }
    for (const QString &login : qAsConst(locals)) {
        addItem(login);
        const int i = count() - 1;
        setItemData(i, LocalAccount, KindRole);
        setItemData(i, login, KeyRole);
        if (auth.isLocalUserAuthorized() && login == auth.login())
            setCurrentIndex(i);
    }
    for (const QString &path : qAsConst(folders)) {
        addItem(path);
        const int i = count() - 1;
        setItemData(i, ExternalFolder, KindRole);
        setItemData(i, path, KeyRole);
        if (auth.isExternalUserAuthorized() && path == auth.login())
            setCurrentIndex(i);
    }
    m_rebuilding = false;
}

QString UserSelectWidget::askPassword()
{
    bool ok = false;
    const QString text = QInputDialog::getText(parentWidget(), QStringLiteral("Password"),
                                               QStringLiteral("password"), QLineEdit::Password,
                                               QString(), &ok);
    return ok ? text : QString();
}

void UserSelectWidget::reportFailure()
{
    // Without this the picker would show the chosen user while nobody, or the previous user,
    // is logged in.
    QMessageBox::warning(parentWidget(), ZADEAuthTranslator::text("UserSelectWidget", "Error!"),
                         ZADEAuth::instance().lastError(), QMessageBox::Ok);
}

void UserSelectWidget::onItemActivated(int index)
{
    if (m_rebuilding || index < 0 || index >= count())
        return;
    ZADEAuth &auth = ZADEAuth::instance();
    ILocalAuthStorage *storage = auth.localAuthStorage();
    const int kind = itemData(index, KindRole).toInt();
    const QString key = itemData(index, KeyRole).toString();
    QPointer<UserSelectWidget> self(this);
    bool ok = false;
    switch (kind) {
    case NetworkAccount: {
        const QString login = itemData(index, LoginRole).toString();
        if (key.isEmpty() || login.isEmpty())
            return;
        const bool stored = storage->savePassword(key, login);
        const QString password = stored ? storage->password(key, login) : askPassword();
        if (!self || password.isEmpty())
            return;
        setEnabled(false);
        ok = auth.loginNetworkUser(key, login, password, stored, stored);
        break;
    }
    case LocalAccount: {
        const bool dontAsk = storage->dontAskPassword(key);
        const QString password = dontAsk ? storage->localPassword(key) : askPassword();
        if (!self || password.isEmpty())
            return;
        setEnabled(false);
        ok = auth.loginLocalUser(key, password, dontAsk, dontAsk);
        break;
    }
    case ExternalFolder:
        setEnabled(false);
        ok = auth.loginExternalUser(key);
        break;
    default:
        return;
    }
    if (!self)
        return;
    setEnabled(true);
    if (!ok)
        reportFailure();
}
