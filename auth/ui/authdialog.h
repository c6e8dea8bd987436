#pragma once

#include <QDialog>

#include <functional>

class ManualShowingLayoutItem;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QTabWidget;

// The login dialog: signs a user in to a service host, logs in or creates a local user, opens
// or creates an external user folder, keeps the picker's "hide" flags and opens the proxy
// settings. Accepted when a login succeeds.
class AuthDialog final : public QDialog
{
    Q_OBJECT
public:
    // Asks for an existing folder; an empty answer cancels.
    using FolderChooser = std::function<QString(QWidget *parent)>;

    explicit AuthDialog(QWidget *parent = nullptr);
    ~AuthDialog() override;

    // Replaces the desktop's folder chooser of "Create" and "Open" (tests answer it).
    void setFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    // Whether the loading animation is on (a network login is waiting for the service).
    bool isLoadingShown() const;

    // The registration page of a host as the label's HTML, the host escaped.
    static QString registerLinkHtml(const QString &host);
    // Opens a registration link with the desktop's URL handler; only web links are opened.
    static bool openRegisterLink(const QString &link);

public slots:
    void onLoginBtnClicked();
    void onNetworkLoginSelected(const QString &login);
    void onLocalLoginSelected(const QString &login);
    void onHostSelected(const QString &host);
    void onProxyClicked();
    void onCreateLocalUserClicked();
    void onCreateExtUserClicked();
    void onOpenExtUserClicked();
    void onExtUserDirSelected(int index);
    void onNetworkHiddenClicked();
    void onLocalHiddenClicked();
    void onExtHiddenClicked();

private:
    void buildForm();
    void retranslateForm();
    void connectForm();
    void fill();
    QString currentHost();
    // The host as a login completes it: "https://" when no scheme is given, a final "/".
    static QString completedHost(const QString &host);
    void updateRegisterLink();
    QString chooseFolder();
    void setLoadingShown(bool shown);
    void warn(const char *text);
    void showError();
    QString translated(const char *text) const;

    QTabWidget *m_tabs = nullptr;
    QLabel *m_hostLabel = nullptr;
    QComboBox *m_hostSelect = nullptr;
    QLabel *m_loginLabel = nullptr;
    QComboBox *m_networkLoginSelect = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_networkPasswordEdit = nullptr;
    QCheckBox *m_rememberCheck = nullptr;
    QCheckBox *m_networkAutoLoginCheck = nullptr;
    QCheckBox *m_networkHiddenCheck = nullptr;
    QLabel *m_loginLabel2 = nullptr;
    QComboBox *m_localLoginSelect = nullptr;
    QLabel *m_passwordLabel2 = nullptr;
    QLineEdit *m_localPasswordEdit = nullptr;
    QCheckBox *m_rememberLocalCheck = nullptr;
    QCheckBox *m_localAutoLoginCheck = nullptr;
    QCheckBox *m_localHiddenCheck = nullptr;
    QPushButton *m_createLocalUserBtn = nullptr;
    QLabel *m_pathLabel = nullptr;
    QComboBox *m_extUserPathSelect = nullptr;
    QPushButton *m_openExtUserBtn = nullptr;
    QPushButton *m_createExtUserBtn = nullptr;
    QLabel *m_userNameLabel = nullptr;
    QLineEdit *m_extUserNameEdit = nullptr;
    QCheckBox *m_extHiddenCheck = nullptr;
    QLabel *m_registerLabel = nullptr;
    QPushButton *m_loginBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_proxyBtn = nullptr;

    QLabel *m_loadingLabel = nullptr;
    ManualShowingLayoutItem *m_loadingItem = nullptr;
    QMovie *m_movie = nullptr;

    FolderChooser m_folderChooser;
    // Writing the normalised host back into its field must not start another round of
    // host selection.
    bool m_normalisingHost = false;
};
