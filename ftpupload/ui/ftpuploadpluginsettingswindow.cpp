/*
 * Fills an editable tree with the stored FTP servers, one row each, and writes all the rows back
 * when the user saves. Between loading and saving the tree is the only working copy, so added,
 * changed or removed rows have no effect on the settings until saveSettings() runs. Passwords sit
 * in separate data roles of the last column, where PasswordDelegate shows and edits them. Rows are
 * made by addRow() alone, which sets the roles that the delegate and saveSettings() read.
 */
#include "ftpuploadpluginsettingswindow.h"

#include "ftpserverlist.h"
#include "ftpuploadplugin.h"
#include "protectedtext.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int passwordColumn = 3;
// On the password cell: the password (never its display text), the field as stored, and
// whether it could be read.
constexpr int passwordRole = Qt::UserRole;
// Carried from loading to saving without change, so that a row whose password could not be read
// still hands its stored field back to FtpServerList::write().
constexpr int storedRole = Qt::UserRole + 1;
// Turns true once a new password is typed over an unreadable one; saveSettings() passes it on as
// passwordReadable.
constexpr int readableRole = Qt::UserRole + 2;

// Shows a password as one bullet per character and edits it in a masked field.
class PasswordDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills option->text from the display text, which is
    // empty for this column; the bullets then replace it. A password of "secret" is painted as six
    // bullets.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = QString(index.data(passwordRole).toString().size(), QChar(0x2022));
    }
    // The base version would load the edit text of the cell, which is empty here, instead of the
    // password role. The cast relies on createEditor() returning a QLineEdit.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(index.data(passwordRole).toString());
    }
    // Stores the typed text under the password role, so it does not reach the cell's display text.
    // With readable false, "abc" sets the password to "abc" and readable to true, while an empty
    // editor changes nothing. With readable true, an empty editor does clear the password.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // A password typed over an unreadable one replaces it; an editor left empty keeps it.
        const QString text = static_cast<QLineEdit *>(editor)->text();
        if (!index.data(readableRole).toBool() && text.isEmpty())
            return;
        model->setData(index, text, passwordRole);
        model->setData(index, true, readableRole);
    }
    // Replaces the default editor, which would show the typed characters. The Password echo mode
    // masks them.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setEchoMode(QLineEdit::Password);
        editor->setObjectName(QStringLiteral("passwordEditor"));
        return editor;
    }
};

} // namespace

FtpUploadPluginSettingsWindow::FtpUploadPluginSettingsWindow(IFilePluginSettings *settings,
                                                             QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    setWindowTitle(tr("Form"));
    setWindowIcon(QIcon(FtpUploadPlugin::iconPath()));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget"));
    auto *rowLayout = new QHBoxLayout(row);
    m_treeWidget = new QTreeWidget(row);
    m_treeWidget->setObjectName(QStringLiteral("treeWidget"));
    m_treeWidget->setHeaderLabels({tr("Alias"), tr("Server"), tr("Login"), tr("Password")});
    m_treeWidget->setRootIsDecorated(false);
    // Several rows can be selected at once; removeServer() deletes all of them.
    m_treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view doesn't take ownership of a column delegate, so the tree is made its parent to have
    // it deleted.
    m_treeWidget->setItemDelegateForColumn(passwordColumn, new PasswordDelegate(m_treeWidget));
    rowLayout->addWidget(m_treeWidget);
    auto *column = new QWidget(row);
    column->setObjectName(QStringLiteral("widget1"));
    auto *columnLayout = new QVBoxLayout(column);
    m_addServerButton = new QPushButton(tr("Add server"), column);
    m_addServerButton->setObjectName(QStringLiteral("addServerButton"));
    m_removeServerButton = new QPushButton(tr("Remove server"), column);
    m_removeServerButton->setObjectName(QStringLiteral("removeServerButton"));
    columnLayout->addWidget(m_addServerButton);
    columnLayout->addWidget(m_removeServerButton);
    columnLayout->addStretch();
    rowLayout->addWidget(column);
    layout->addWidget(row);
    m_saveSettingsButton = new QPushButton(tr("Save settings"), this);
    m_saveSettingsButton->setObjectName(QStringLiteral("saveSettingsButton"));
    layout->addWidget(m_saveSettingsButton);

    connect(m_addServerButton, &QPushButton::clicked, this,
            &FtpUploadPluginSettingsWindow::addServer);
    connect(m_removeServerButton, &QPushButton::clicked, this,
            &FtpUploadPluginSettingsWindow::removeServer);
    connect(m_saveSettingsButton, &QPushButton::clicked, this,
            &FtpUploadPluginSettingsWindow::saveSettings);

    // A local, non-const list, because each password is wiped in it once its row has been filled.
    QList<FtpServerDescr> servers = FtpServerList::read(m_settings);
    for (FtpServerDescr &server : servers) {
        addRow(server.alias, server.host, server.login, server.password, server.storedPassword,
               server.passwordReadable);
        ProtectedText::wipe(server.password);
    }
}

FtpUploadPluginSettingsWindow::~FtpUploadPluginSettingsWindow() = default;

// The fourth text is left empty on purpose: a password placed there would be the cell's display
// text and could be read by anything that asks the tree for it. The item is appended to the tree
// by its constructor and owned by it.
void FtpUploadPluginSettingsWindow::addRow(const QString &alias, const QString &host,
                                           const QString &login, const QString &password,
                                           const QString &storedPassword, bool readable)
{
    auto *item = new QTreeWidgetItem(m_treeWidget, {alias, host, login, QString()});
    item->setData(passwordColumn, passwordRole, password);
    item->setData(passwordColumn, storedRole, storedPassword);
    item->setData(passwordColumn, readableRole, readable);
    // Tree items are not editable by default; without this flag no cell would open an editor.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
}

// The new row counts as readable although it has no password: nothing stored lies behind it that
// an empty editor would have to preserve.
void FtpUploadPluginSettingsWindow::addServer()
{
    qDebug() << "add server";
    addRow(QStringLiteral("MyServer"), QString(), QStringLiteral("login"), QString(), QString(),
           true);
}

// Deleting an item also takes it out of its tree. selectedItems() returns a list of its own, so
// the loop isn't disturbed by that, and as all rows are top-level no selected item is deleted
// through a selected parent.
void FtpUploadPluginSettingsWindow::removeServer()
{
    qDeleteAll(m_treeWidget->selectedItems());
}

// Builds the list anew from the rows in their order in the tree, so a removed row is dropped
// simply by not being there.
void FtpUploadPluginSettingsWindow::saveSettings()
{
    QList<FtpServerDescr> servers;
    for (int i = 0; i < m_treeWidget->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_treeWidget->topLevelItem(i);
        FtpServerDescr server;
        server.alias = item->text(0);
        server.host = item->text(1);
        server.login = item->text(2);
        server.password = item->data(passwordColumn, passwordRole).toString();
        server.storedPassword = item->data(passwordColumn, storedRole).toString();
        server.passwordReadable = item->data(passwordColumn, readableRole).toBool();
        servers.append(server);
    }
    QString error;
    const bool saved = FtpServerList::write(m_settings, servers, &error);
    // Done before the result is looked at, so the copies made for saving are wiped on both paths.
    for (FtpServerDescr &server : servers)
        ProtectedText::wipe(server.password);
    if (!saved) {
        qDebug() << "FtpUploadPluginSettingsWindow: servers not saved:" << error;
        QMessageBox::warning(this, tr("Servers not saved"),
                             tr("The servers were not saved: their passwords can't be "
                                "protected (%1).")
                                 .arg(error));
        // Leaves without accept(), so the rows stay on screen and the user can try again.
        return;
    }
    emit accept();
}
