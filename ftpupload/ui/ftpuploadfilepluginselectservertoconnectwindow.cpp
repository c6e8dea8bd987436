#include "ftpuploadfilepluginselectservertoconnectwindow.h"

#include "protectedtext.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FtpUploadFilePluginSelectServerToConnectWindow::FtpUploadFilePluginSelectServerToConnectWindow(
    IFilePluginSettings *settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(tr("Dialog"));
    resize(449, 403);
    auto *grid = new QGridLayout(this);
    m_treeWidget = new QTreeWidget(this);
    m_treeWidget->setObjectName(QStringLiteral("treeWidget"));
    m_treeWidget->setHeaderLabels({tr("Server Alias")});
    m_treeWidget->setRootIsDecorated(false);
    grid->addWidget(m_treeWidget, 0, 0);
    auto *fields = new QVBoxLayout;
    auto addField = [this, fields](const QString &labelName, const QString &text,
                                   const QString &editName) {
        auto *label = new QLabel(text, this);
        label->setObjectName(labelName);
        fields->addWidget(label);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(editName);
        fields->addWidget(edit);
        return edit;
    };
    m_lineEditIpServer = addField(QStringLiteral("labelIpServer"), tr("Ip server"),
                                  QStringLiteral("lineEditIpServer"));
    m_lineEditLogin = addField(QStringLiteral("labelLogin"), tr("Login"),
                               QStringLiteral("lineEditLogin"));
    m_lineEditPassword = addField(QStringLiteral("labelPassword"), tr("Password"),
                                  QStringLiteral("lineEditPassword"));
    m_lineEditPassword->setEchoMode(QLineEdit::Password);
    fields->addStretch();
    grid->addLayout(fields, 0, 1);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    grid->addWidget(m_buttonBox, 1, 0, 1, 2);

    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this,
            &FtpUploadFilePluginSelectServerToConnectWindow::acceptWindow);
    connect(m_treeWidget, &QTreeWidget::itemClicked, this,
            &FtpUploadFilePluginSelectServerToConnectWindow::addToLineEdit);
    connect(m_lineEditIpServer, &QLineEdit::textChanged, this,
            &FtpUploadFilePluginSelectServerToConnectWindow::enableButtonOk);

    m_servers = FtpServerList::read(m_settings);
    for (int i = 0; i < m_servers.size(); ++i) {
        auto *item = new QTreeWidgetItem(m_treeWidget, {m_servers.at(i).alias});
        item->setData(0, Qt::UserRole, i);
    }
}

FtpUploadFilePluginSelectServerToConnectWindow::~FtpUploadFilePluginSelectServerToConnectWindow()
{
    for (FtpServerDescr &server : m_servers)
        ProtectedText::wipe(server.password);
}

QString FtpUploadFilePluginSelectServerToConnectWindow::hostText() const
{
    return m_lineEditIpServer->text();
}

QString FtpUploadFilePluginSelectServerToConnectWindow::loginText() const
{
    return m_lineEditLogin->text();
}

QString FtpUploadFilePluginSelectServerToConnectWindow::passwordText() const
{
    return m_lineEditPassword->text();
}

void FtpUploadFilePluginSelectServerToConnectWindow::addToLineEdit()
{
    const QTreeWidgetItem *item = m_treeWidget->currentItem();
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= m_servers.size())
        return;
    const FtpServerDescr &server = m_servers.at(index);
    m_lineEditIpServer->setText(server.host);
    m_lineEditLogin->setText(server.login);
    m_lineEditPassword->setText(server.password);
}

void FtpUploadFilePluginSelectServerToConnectWindow::enableButtonOk()
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}

void FtpUploadFilePluginSelectServerToConnectWindow::acceptWindow()
{
    const QTreeWidgetItem *item = m_treeWidget->currentItem();
    if (!item || !item->isSelected())
        return;
    m_index = item->data(0, Qt::UserRole).toInt();
    qDebug() << "Selected server" << m_index;
    accept();
}
