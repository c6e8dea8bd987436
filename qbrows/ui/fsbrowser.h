#pragma once

#include "customaction.h"
#include "fsentry.h"
#include "ibrowsableelement.h"

#include <QClipboard>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class ManualShowingLayoutItem;

namespace QBrows {

class FileAttributesWidget;
class QBrowsFileSystemTemplate;
class SimpleElementHistory;

// Shows one local folder, or the results of a file search below it, as a list of items with
// the desktop's icons, and works on the selected items: clipboard, rename, delete, new folder,
// new files from templates and the host's own file actions. Inside a disk storage the
// attribute panel beside the list shows and edits the selected item's keywords and
// description. Addresses are "file://" + the folder's absolute path, or "filesearch://?query=
// ...&dir=...". GUI thread only.
class FSBrowser : public QWidget, public IBrowsableElement
{
    Q_OBJECT
public:
    FSBrowser(const QList<CustomAction> &customActions, const QString &startPath,
              QWidget *parent = nullptr);
    explicit FSBrowser(const QList<CustomAction> &customActions, QWidget *parent = nullptr);
    ~FSBrowser() override;

    QString address() const override { return m_address; }
    QString title() const override;
    void goToAddress(const QString &address) override;
    void stop() override {}
    void goBack() override;
    void goForward() override;

    SimpleElementHistory *history() const { return m_history; }
    bool setDirectory(const QDir &folder);
    void setOpenExternally(bool on) { m_openExternally = on; }
    bool openExternally() const { return m_openExternally; }

    QDir currentDir() const { return m_currentDir; }
    bool folderMode() const { return m_folderMode; }
    bool storagePanelOn() const { return m_storagePanelOn; }
    bool cutPending() const { return m_cutPending; }
    const QList<FSEntry> &entries() const { return m_entries; }
    // The absolute paths of the selected items in selection order, ".." left out.
    QStringList selectedPaths() const;
    QStringList selectedFiles() const;
    // How often the folder was listed, for the burst benchmark.
    int listingCount() const { return m_listingCount; }

    // The mounted, ready volumes a person can open, "/" first: root paths and display names.
    static QList<QPair<QString, QString>> devices();
    // Replaces the templates of the Create submenu (the desktop's, read at construction); the
    // browser owns them.
    void setTemplates(QBrowsFileSystemTemplate *templates);

    QListWidget *listWidget() const { return m_list; }
    FileAttributesWidget *attributesWidget() const { return m_attributes; }
    QLabel *storageLabel() const { return m_storageLabel; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QCheckBox *showHiddenBox() const { return m_showHidden; }
    QRadioButton *iconsViewRadio() const { return m_iconsView; }
    QRadioButton *listViewRadio() const { return m_listView; }
    QPushButton *findButton() const { return m_findButton; }
    QPushButton *newTabButton() const { return m_newTabButton; }
    QPushButton *storageButton() const { return m_storageButton; }
    QPushButton *deviceButton() const { return m_deviceButton; }
    QPushButton *mkDirButton() const { return m_mkDirButton; }
    QAction *renameAction() const { return m_renameAction; }
    QAction *removeAction() const { return m_removeAction; }
    QAction *cutAction() const { return m_cutAction; }
    QAction *copyAction() const { return m_copyAction; }
    QAction *pasteAction() const { return m_pasteAction; }
    QMenu *createMenu() const { return m_createMenu; }

signals:
    void urlChanged(const QString &address);
    void newFSBrowserInstance(QBrows::FSBrowser *browser);
    void closeRequest();
    void titleChanged(const QString &title);
    void beginLoading();
    void endLoading();
    void openFile(const QString &path);

public slots:
    void onDirectoryChanged();
    void onItemDClicked(QListWidgetItem *item);
    void onItemClicked(QListWidgetItem *item);
    void onSetViewChecked();
    void onDriveSelected(const QString &path);
    void onShowHiddenChecked();
    void onFilesContextMenuRequested(const QPoint &pos);
    void onClipboardChanged(QClipboard::Mode mode);
    void onCopyTriggered();
    void onCutTriggered();
    void onPasteTriggered();
    void onRenameTriggered();
    void onRemoveTriggered();
    void onSearchClicked();
    void onMkDirClicked();
    void setAttributsToBD();
    void onStoragesChanged();
    void onNewTabClicked();
    void onGoToStorageClicked();
    void onGoToDriveClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void refresh();
    // The results of a search below the current folder, in ascending order of their paths.
    QList<FSEntry> search(const QString &text);
    void fillList();
    void updateStoragePanel();
    void updateStorageLabel();
    void watch(const QString &folder);
    // kind: the icon cache's key when the listing knows it, else empty.
    QIcon iconFor(const QFileInfo &info, QString kind);
    void putOnClipboard(bool cut);
    struct PasteCopy
    {
        QString source;
        QString target;
        bool isFolder = false;
        bool move = false;   // a cut onto another file system
    };
    void runCopies(const QList<PasteCopy> &copies);
    void createFromTemplate(const QString &name);
    // Asks for a name; an empty result means cancelled or empty.
    QString askName(const QString &proposal);
    void warn(const QString &text);
    QList<QListWidgetItem *> selectedItems() const;

    QList<CustomAction> m_customActions;
    QDir m_currentDir;
    QString m_address;
    bool m_folderMode = true;
    bool m_storagePanelOn = false;
    bool m_cutPending = false;
    bool m_openExternally = true;
    int m_listingCount = 0;
    QList<FSEntry> m_entries;
    QPointer<QMimeData> m_ownClipboardData;   // owned by the clipboard; compared only
    QVector<QString> m_kinds;   // per entry when known from the listing
    SimpleElementHistory *m_history;
    QBrowsFileSystemTemplate *m_templates = nullptr;
    QFileSystemWatcher m_watcher;
    QTimer *m_refreshTimer;
    QFileIconProvider m_iconProvider;
    QHash<QString, QIcon> m_iconCache;

    QPushButton *m_newTabButton;
    QPushButton *m_storageButton;
    QPushButton *m_deviceButton;
    QRadioButton *m_iconsView;
    QRadioButton *m_listView;
    QCheckBox *m_showHidden;
    QPushButton *m_mkDirButton;
    QPushButton *m_findButton;
    QLineEdit *m_searchEdit;
    QLabel *m_storageLabel;
    FileAttributesWidget *m_attributes;
    ManualShowingLayoutItem *m_attributesItem;
    QListWidget *m_list;
    QAction *m_renameAction;
    QAction *m_removeAction;
    QAction *m_cutAction;
    QAction *m_copyAction;
    QAction *m_pasteAction;
    QMenu *m_createMenu;
};

} // namespace QBrows
