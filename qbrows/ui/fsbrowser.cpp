/*
 * Shows one folder, or the results of a file search, as a list and carries out file commands on
 * the selected items. Addresses enter through goToAddress, which either runs a search or hands the
 * folder to setDirectory; that updates the watcher, history, storage panel and title, and then
 * refresh reads the folder. Both paths end in fillList, where every list item stores its index
 * into m_entries, and the commands use that index to get from the selection back to paths.
 * m_folderMode tells the two kinds of content apart, and refresh does nothing while it is off.
 * Commands that rename, copy or remove items also move, copy or drop the attributes kept by
 * DiskStorageManager, so that both stay in step. Long copies and tree removals run in a worker
 * thread while a local event loop keeps the GUI thread alive.
 */
#include "fsbrowser.h"

#include "diskstoragemanager.h"
#include "fileattributeswidget.h"
#include "filesearchmanager.h"
#include "idiskstorage.h"
#include "fsitemoperations.h"
#include "manualshowinglayoutitem.h"
#include "qbrowsfilesystemtemplate.h"
#include "qbrowstranslator.h"
#include "simpleelementhistory.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QBrows {

namespace {

const char *const context = "QBrows::FSBrowser";
const QString searchScheme = QStringLiteral("filesearch://");
const QString fileScheme = QStringLiteral("file://");
// Reports of the watcher that come closer together than this are listed once.
constexpr int refreshDelayMs = 150;

QString tx(const char *source)
{
    return QBrowsTranslator::text(context, source);
}

QPushButton *styledButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setProperty("styleExButton", true);
    return button;
}

// Tells mounts that only expose kernel or system state from those a user would browse. Only the
// listed types are filtered: tmpfs, for example, is not in the set, so such a mount still shows up
// as a device.
bool isPseudoFileSystem(const QByteArray &type)
{
    static const QSet<QByteArray> pseudo = {
        "proc", "sysfs", "devpts", "devtmpfs", "cgroup", "cgroup2", "securityfs", "debugfs",
        "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "configfs", "fusectl", "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "ramfs", "selinuxfs"};
    return pseudo.contains(type);
}

} // namespace

// build() has to run first because everything after it uses the widgets. m_currentDir gets a value
// and the panel is set up before goToAddress, since goToAddress returns without a change when
// startPath is no folder. retranslate() comes last and fills in the button texts and the storage
// label.
FSBrowser::FSBrowser(const QList<CustomAction> &customActions, const QString &startPath,
                     QWidget *parent)
    : QWidget(parent),
      m_customActions(customActions),
      m_history(new SimpleElementHistory(this, this)),
      m_templates(createQBrowsFileSystemTemplate()),
      m_refreshTimer(new QTimer(this))
{
    build();
    m_listView->setChecked(true);
    m_currentDir = QDir::current();
    updateStoragePanel();
    goToAddress(startPath);
    retranslate();
}

// Starts in the home folder.
FSBrowser::FSBrowser(const QList<CustomAction> &customActions, QWidget *parent)
    : FSBrowser(customActions, QDir::homePath(), parent)
{
}

// The templates object is deleted by hand here; setTemplates hands over ownership in the same way.
FSBrowser::~FSBrowser()
{
    delete m_templates;
}

// Creates the widgets, layouts, actions and connections. It leaves most texts empty, since
// retranslate() sets them and can then be run again whenever the language changes.
void FSBrowser::build()
{
    m_newTabButton = styledButton(this);
    m_storageButton = styledButton(this);
    m_deviceButton = styledButton(this);
    m_iconsView = new QRadioButton(this);
    m_listView = new QRadioButton(this);
    m_showHidden = new QCheckBox(this);
    m_mkDirButton = styledButton(this);
    m_findButton = styledButton(this);
    m_findButton->setText(QStringLiteral("Find"));
    m_searchEdit = new QLineEdit(this);
    m_storageLabel = new QLabel(this);
    m_storageLabel->setProperty("styleExLabel", true);
    m_attributes = new FileAttributesWidget(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("qbrowsFSBrowserList"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setViewMode(QListView::ListMode);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setUniformItemSizes(true);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_newTabButton);
    top->addWidget(m_storageButton);
    top->addWidget(m_deviceButton);
    auto *views = new QVBoxLayout;
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(2);
    views->addWidget(m_iconsView);
    views->addWidget(m_listView);
    top->addLayout(views);
    top->addWidget(m_showHidden);
    top->addWidget(m_mkDirButton);
    top->addStretch();
    top->addWidget(m_findButton);
    top->addWidget(m_searchEdit);

    auto *bottom = new QHBoxLayout;
    m_attributesItem = new ManualShowingLayoutItem(m_attributes);
    bottom->addItem(m_attributesItem);
    bottom->addWidget(m_list, 2);
    bottom->setStretch(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_storageLabel);
    layout->addLayout(bottom, 1);

    // The actions belong to the list, and their shortcuts work only while the list or a child of
    // it has the focus. Pressing Delete in the search field therefore edits the text and does not
    // remove files. The same action objects are put into the context menu later.
    auto makeAction = [this](QKeySequence keys, void (FSBrowser::*slot)()) {
        auto *action = new QAction(m_list);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_list->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_renameAction = makeAction(QKeySequence(Qt::Key_F2), &FSBrowser::onRenameTriggered);
    m_removeAction = makeAction(QKeySequence::Delete, &FSBrowser::onRemoveTriggered);
    m_cutAction = makeAction(QKeySequence::Cut, &FSBrowser::onCutTriggered);
    m_copyAction = makeAction(QKeySequence::Copy, &FSBrowser::onCopyTriggered);
    m_pasteAction = makeAction(QKeySequence::Paste, &FSBrowser::onPasteTriggered);
    m_createMenu = new QMenu(m_list);

    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(refreshDelayMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &FSBrowser::refresh);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &FSBrowser::onDirectoryChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &FSBrowser::onItemDClicked);
    connect(m_list, &QListWidget::itemClicked, this, &FSBrowser::onItemClicked);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            &FSBrowser::onFilesContextMenuRequested);
    // The two radio buttons share a parent and so exclude each other. Watching one of them is
    // enough to see a switch in either direction.
    connect(m_iconsView, &QRadioButton::toggled, this, &FSBrowser::onSetViewChecked);
    connect(m_showHidden, &QCheckBox::clicked, this, &FSBrowser::onShowHiddenChecked);
    connect(QApplication::clipboard(), &QClipboard::changed, this,
            &FSBrowser::onClipboardChanged);
    connect(m_storageButton, &QPushButton::clicked, this, &FSBrowser::onGoToStorageClicked);
    connect(m_deviceButton, &QPushButton::clicked, this, &FSBrowser::onGoToDriveClicked);
    connect(m_mkDirButton, &QPushButton::clicked, this, &FSBrowser::onMkDirClicked);
    connect(m_attributes, &FileAttributesWidget::saveAttributes, this,
            &FSBrowser::setAttributsToBD);
    connect(m_findButton, &QPushButton::clicked, this, &FSBrowser::onSearchClicked);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &FSBrowser::onSearchClicked);
    connect(m_newTabButton, &QPushButton::clicked, this, &FSBrowser::onNewTabClicked);
    connect(DiskStorageManager::instance(), &IDiskStorageManager::storagesChanged, this,
            &FSBrowser::onStoragesChanged);
}

void FSBrowser::retranslate()
{
    m_iconsView->setText(tx("Icons view"));
    m_listView->setText(tx("List view"));
    m_showHidden->setText(tx("Show hidden"));
    m_renameAction->setText(tx("Rename"));
    m_cutAction->setText(tx("Cut"));
    m_copyAction->setText(tx("Copy"));
    m_pasteAction->setText(tx("Paste"));
    m_removeAction->setText(tx("Remove"));
    m_mkDirButton->setText(tx("New directory"));
    m_newTabButton->setText(tx("Add tab"));
    m_createMenu->setTitle(tx("Create"));
    m_storageButton->setText(tx("Open storage"));
    m_deviceButton->setText(tx("Open device"));
    updateStorageLabel();
}

void FSBrowser::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// In folder mode this is the plain path; for search results it is the whole search address, as
// there is no single folder to name.
QString FSBrowser::title() const
{
    return m_folderMode ? m_currentDir.absolutePath() : m_address;
}

void FSBrowser::goBack()
{
    m_history->back();
}

void FSBrowser::goForward()
{
    m_history->forward();
}

// Keeps exactly one folder under watch by dropping the previous one first. The check for an empty
// list avoids the warning Qt prints when removePaths gets nothing to remove.
void FSBrowser::watch(const QString &folder)
{
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_watcher.addPath(folder);
}

void FSBrowser::goToAddress(const QString &address)
{
    if (address.startsWith(searchScheme)) {
        // The query is taken still encoded and each value is decoded only after the split. A
        // search for "a&b" arrives as "a%26b"; decoding it earlier would cut the text at the
        // ampersand.
        const QUrlQuery query(QUrl(address).query(QUrl::FullyEncoded));
        const QString text = query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
        if (text.isEmpty())
            return;
        const QString dir = query.queryItemValue(QStringLiteral("dir"), QUrl::FullyDecoded);
        // The search runs below m_currentDir, so a folder named in the address becomes the current
        // one first. If it is missing or no folder, the search uses the folder already shown.
        if (!dir.isEmpty() && QFileInfo(dir).isDir()
            && QDir(dir).absolutePath() != m_currentDir.absolutePath()) {
            m_currentDir = QDir(dir);
            watch(m_currentDir.absolutePath());
        }
        m_address = address;
        m_history->onAddressChanged(QString());
        m_storagePanelOn = false;
        m_attributesItem->setVisible(false);
        // With folder mode off, a report of the watcher that arrives later ends in a refresh()
        // that returns at once, so it can't replace the results with a folder listing.
        m_folderMode = false;
        updateStorageLabel();
        emit urlChanged(m_address);
        emit titleChanged(title());
        emit beginLoading();
        // The window keeps painting while the tree is walked, and may be closed meanwhile.
        QPointer<FSBrowser> alive(this);
        QList<FSEntry> found = search(text);
        if (!alive)
            return;
        // The old entries stay in place until the search is over, so the items still on screen
        // keep valid indexes meanwhile. Clearing m_kinds makes iconFor work out the kind of each
        // result by itself.
        m_entries = std::move(found);
        m_kinds.clear();
        fillList();
        emit endLoading();
        return;
    }
    const QString path = address.startsWith(fileScheme) ? address.mid(fileScheme.size()) : address;
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    // Must be set before setDirectory, whose call to refresh() would otherwise list nothing.
    m_folderMode = true;
    setDirectory(QDir(path));
}

// Events may be handled during the search and this object may be deleted by them, so the cursor is
// reset only if it is still alive. The results come from a local object and can be returned in
// either case; the caller has to make its own check before touching members.
QList<FSEntry> FSBrowser::search(const QString &text)
{
    QPointer<FSBrowser> alive(this);
    setCursor(Qt::BusyCursor);
    FileSearchManager search;
    search.search(m_currentDir, text);
    if (alive)
        unsetCursor();
    return search.results();
}

// Makes the folder current and lists it. The order matters: m_currentDir is read by watch, title,
// updateStoragePanel and refresh, and the label depends on the flag that updateStoragePanel sets.
// Returns false, with nothing changed, for a folder that does not exist while in folder mode.
bool FSBrowser::setDirectory(const QDir &folder)
{
    if (!folder.exists() && m_folderMode)
        return false;
    m_currentDir = QDir(folder.absolutePath());
    watch(m_currentDir.absolutePath());
    m_address = fileScheme + m_currentDir.absolutePath();
    m_history->onAddressChanged(m_address);
    updateStoragePanel();
    emit urlChanged(m_address);
    emit titleChanged(title());
    refresh();
    updateStorageLabel();
    return true;
}

// Shows the attributes panel only for folders that belong to a storage. updateStorageLabel and
// onItemClicked rely on the flag set here and don't decide this anew.
void FSBrowser::updateStoragePanel()
{
    m_storagePanelOn =
        DiskStorageManager::instance()->storageForPath(m_currentDir.absolutePath()) != nullptr;
    m_attributesItem->setVisible(m_storagePanelOn);
}

void FSBrowser::updateStorageLabel()
{
    SqlDiskStorage *storage = m_storagePanelOn
        ? DiskStorageManager::instance()->storageForPath(m_currentDir.absolutePath())
        : nullptr;
    m_storageLabel->setText(storage ? tx("Current storage: ") + storage->rootPath()
                                    : tx("No current storage"));
}

// The first report starts the timer and later ones do not restart it. Reports at 0, 50 and 100 ms
// give one refresh at about 150 ms, and a steady stream of changes can't put the refresh off
// forever.
void FSBrowser::onDirectoryChanged()
{
    // A burst of changes (a thousand files unpacked) is listed a few times, not once per file.
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
}

// Reads the current folder anew into m_entries and m_kinds and rebuilds the list. It may be called
// directly or by the timer, and has no effect while search results are shown.
void FSBrowser::refresh()
{
    // This listing already covers whatever a waiting timer would have reported, so a second pass
    // is spared.
    m_refreshTimer->stop();
    if (!m_folderMode)
        return;
    if (!m_currentDir.exists()) {
        // The folder went away under us: show its nearest existing parent instead.
        QDir parent = m_currentDir;
        // cdUp fails when the parent is missing as well, and the path is then shortened as text.
        // With /a/b/c and /a/b both gone, the first round cuts the path to /a/b, and the second
        // moves up to /a, which exists and ends the loop.
        while (!parent.exists() && !parent.isRoot()) {
            if (!parent.cdUp())
                parent = QDir(QFileInfo(parent.absolutePath()).absolutePath());
        }
        setDirectory(parent);
        // setDirectory has called refresh() for the folder it found, so there is nothing left to
        // list here.
        return;
    }
    emit beginLoading();
    ++m_listingCount;
    m_entries.clear();
    if (!m_currentDir.isRoot())
        m_entries.append({QStringLiteral(".."), QFileInfo(m_currentDir.absolutePath() + "/..")});
    // One pass over the folder: sub-folders first, then the rest, each in the order the file
    // system gives them. Names that are no valid text in the file system's encoding are
    // listed too (under their best reading); commands on them fail without harm.
    const bool showHidden = m_showHidden->isChecked();
    const QString folder = m_currentDir.absolutePath();
    // The root path already ends in a slash; adding another would give paths such as "//etc".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QList<FSEntry> files;
    QVector<QString> folderKinds;
    QVector<QString> fileKinds;
    if (DIR *stream = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *item = ::readdir(stream)) {
            const QByteArray raw(item->d_name);
            if (raw == "." || raw == ".." || (!showHidden && raw.startsWith('.')))
                continue;
            const QString name = QFile::decodeName(raw);
            // A link has to be followed with isDir() to learn whether it leads to a folder, and
            // some file systems report no type at all. Only these two cases cost a further look at
            // the item.
            const QFileInfo info(prefix + name);
            // The folder's own record of each item's type spares a look at every item.
            const bool folder = item->d_type == DT_DIR
                || ((item->d_type == DT_UNKNOWN || item->d_type == DT_LNK) && info.isDir());
            // The kind is the key of the icon cache. "Photo.JPG" yields "jpg", while "/dir" and
            // "/link" can't clash with a suffix because no file name contains a slash. A link to a
            // folder is sorted among the folders but keeps the kind "/link". Special items such as
            // sockets get an empty kind, which iconFor resolves.
            const QString kind = item->d_type == DT_LNK ? QStringLiteral("/link")
                : folder                                ? QStringLiteral("/dir")
                : item->d_type == DT_REG                ? info.suffix().toLower()
                                                        : QString();
            if (folder) {
                m_entries.append({name, info});
                folderKinds.append(kind);
            } else {
                files.append({name, info});
                fileKinds.append(kind);
            }
        }
        ::closedir(stream);
    }
    m_entries.append(files);
    // m_kinds must match m_entries index by index. With folders d1 and d2 and a file f.txt, the
    // entries are "..", d1, d2, f.txt and the kinds are "", "/dir", "/dir", "txt". The empty first
    // kind stands for "..", which the root folder does not have, so there it is taken off again.
    m_kinds = folderKinds + fileKinds;
    m_kinds.prepend(QString());
    if (m_currentDir.isRoot())
        m_kinds.removeFirst();
    fillList();
    emit endLoading();
}

// Looks up the icon by kind and asks the provider only the first time a kind turns up, so the
// first file with a suffix sets the icon for all later ones. An empty kind means the caller does
// not know it, and it is then derived from the file info.
QIcon FSBrowser::iconFor(const QFileInfo &info, QString kind)
{
    // The provider asks the desktop theme each time; one icon per kind of file is enough.
    // Folders and links keep their own kinds; files go by their suffix.
    if (kind.isEmpty()) {
        if (info.isSymLink())
            kind = QStringLiteral("/link");
        else if (info.isDir())
            kind = QStringLiteral("/dir");
        else
            kind = info.suffix().toLower();
    }
    auto found = m_iconCache.constFind(kind);
    if (found != m_iconCache.constEnd())
        return *found;
    const QIcon icon = m_iconProvider.icon(info);
    m_iconCache.insert(kind, icon);
    return icon;
}

// Rebuilds the list widget from m_entries. Signals are blocked and painting is off meanwhile, so
// that no slot sees a half-filled list and the view is drawn once. The attributes are cleared
// because the selection they belonged to is gone.
void FSBrowser::fillList()
{
    const bool blocked = m_list->blockSignals(true);
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (int i = 0; i < m_entries.size(); ++i) {
        const FSEntry &entry = m_entries.at(i);
        // value() returns an empty string when m_kinds is shorter than m_entries, as it is for
        // search results.
        auto *item = new QListWidgetItem(iconFor(entry.info, m_kinds.value(i)), entry.name);
        item->setToolTip(entry.name);
        item->setData(Qt::UserRole, i);
        m_list->addItem(item);
    }
    m_list->setUpdatesEnabled(true);
    m_list->blockSignals(blocked);
    m_attributes->clear();
}

void FSBrowser::onItemDClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= m_entries.size())
        return;
    // A copy is needed here, not a reference: setDirectory leads to refresh(), which clears
    // m_entries.
    const FSEntry entry = m_entries.at(index);
    if (entry.info.isDir()) {
        QDir next = m_currentDir;
        // Comparing the paths after cd() skips a needless reload when the step leads nowhere new.
        if (next.cd(entry.name) && next.absolutePath() != m_currentDir.absolutePath()) {
            m_folderMode = true;
            setDirectory(next);
        }
        return;
    }
    if (m_openExternally)
        QDesktopServices::openUrl(QUrl::fromLocalFile(entry.info.absoluteFilePath()));
    else
        emit openFile(entry.info.absoluteFilePath());
}

void FSBrowser::onSetViewChecked()
{
    if (m_iconsView->isChecked()) {
        m_list->setViewMode(QListView::IconMode);
        m_list->setGridSize(QSize(64, 64));
    } else {
        m_list->setViewMode(QListView::ListMode);
        // An invalid size turns the fixed grid off, so that rows take their natural size again.
        m_list->setGridSize(QSize());
    }
    m_list->setResizeMode(QListView::Adjust);
}

void FSBrowser::onDriveSelected(const QString &path)
{
    setDirectory(QDir(path));
}

void FSBrowser::onShowHiddenChecked()
{
    refresh();
}

void FSBrowser::onSearchClicked()
{
    QUrlQuery query;
    // Each value is percent-encoded before it goes into the query, so characters such as "&", "="
    // and "%" in a search text or folder name survive: "50%" travels as "50%25" and goToAddress
    // decodes it back.
    query.addQueryItem(QStringLiteral("query"),
                       QString::fromUtf8(QUrl::toPercentEncoding(m_searchEdit->text())));
    query.addQueryItem(QStringLiteral("dir"),
                       QString::fromUtf8(QUrl::toPercentEncoding(m_currentDir.absolutePath())));
    goToAddress(QStringLiteral("filesearch://?") + query.query(QUrl::FullyEncoded));
}

// Lists the mounted volumes as pairs of root path and display name, with the system root put
// first.
QList<QPair<QString, QString>> FSBrowser::devices()
{
    QList<QPair<QString, QString>> result;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || isPseudoFileSystem(volume.fileSystemType()))
            continue;
        const QPair<QString, QString> device{volume.rootPath(), volume.displayName()};
        if (volume.isRoot())
            result.prepend(device);
        else
            result.append(device);
    }
    return result;
}

void FSBrowser::onGoToStorageClicked()
{
    QMenu menu(this);
    const QIcon folderIcon = m_iconProvider.icon(QFileIconProvider::Folder);
    for (IDiskStorage *storage : DiskStorageManager::instance()->storages())
        menu.addAction(folderIcon, storage->rootPath());
    QAction *chosen = menu.exec(m_storageButton->mapToGlobal(QPoint(0, 0)));
    if (chosen)
        goToAddress(chosen->text());
}

void FSBrowser::onGoToDriveClicked()
{
    QMenu menu(this);
    const QIcon driveIcon = m_iconProvider.icon(QFileIconProvider::Drive);
    // The menu shows the display name, while the path to open travels in the action's data.
    for (const auto &device : devices())
        menu.addAction(driveIcon, device.second)->setData(device.first);
    QAction *chosen = menu.exec(m_deviceButton->mapToGlobal(QPoint(0, 0)));
    if (chosen)
        goToAddress(chosen->data().toString());
}

void FSBrowser::onNewTabClicked()
{
    // The new browser has no parent, so whoever receives newFSBrowserInstance has to take charge
    // of it. Its constructor opens the home folder first, and setDirectory then moves it to the
    // folder shown here.
    auto *browser = new FSBrowser(m_customActions);
    browser->setDirectory(m_currentDir);
    emit newFSBrowserInstance(browser);
}

void FSBrowser::onStoragesChanged()
{
    // Search results hide the panel on purpose, so a change of the storages must not bring it
    // back.
    if (m_folderMode)
        updateStoragePanel();
}

// Takes ownership of the given object and deletes the previous one. Passing the object already in
// use is ignored, as it would otherwise be deleted while still referred to. Null is accepted: the
// context menu and createFromTemplate check for it.
void FSBrowser::setTemplates(QBrowsFileSystemTemplate *templates)
{
    if (templates == m_templates)
        return;
    delete m_templates;
    m_templates = templates;
}

// Commands on items.

QList<QListWidgetItem *> FSBrowser::selectedItems() const
{
    QList<QListWidgetItem *> items;
    for (QListWidgetItem *item : m_list->selectedItems()) {
        if (item->text() != QLatin1String(".."))
            items.append(item);
    }
    return items;
}

// Returns absolute paths with links left unresolved, so that a command acts on the link itself and
// not on what it points to.
QStringList FSBrowser::selectedPaths() const
{
    QStringList paths;
    for (QListWidgetItem *item : selectedItems()) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0 && index < m_entries.size())
            paths.append(m_entries.at(index).info.absoluteFilePath());
    }
    return paths;
}

// isDir() follows links, so a link to a folder is left out here just like a real folder.
QStringList FSBrowser::selectedFiles() const
{
    QStringList files;
    for (QListWidgetItem *item : selectedItems()) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0 && index < m_entries.size() && !m_entries.at(index).info.isDir())
            files.append(m_entries.at(index).info.absoluteFilePath());
    }
    return files;
}

void FSBrowser::putOnClipboard(bool cut)
{
    QList<QUrl> urls;
    for (const QString &path : selectedPaths())
        urls.append(QUrl::fromLocalFile(path));
    if (urls.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setUrls(urls);
    // Both members are set before setMimeData because the clipboard may announce the change during
    // that call, and onClipboardChanged compares against them. The clipboard owns the data from
    // then on.
    m_cutPending = cut;
    m_ownClipboardData = data;
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void FSBrowser::onCopyTriggered()
{
    putOnClipboard(false);
}

void FSBrowser::onCutTriggered()
{
    putOnClipboard(true);
}

void FSBrowser::onClipboardChanged(QClipboard::Mode mode)
{
    // The notification of our own cut, which some platforms send later, keeps it pending;
    // anything else put on the clipboard ends it.
    if (mode == QClipboard::Clipboard
        && (!m_ownClipboardData
            || QApplication::clipboard()->mimeData(QClipboard::Clipboard) != m_ownClipboardData))
        m_cutPending = false;
}

// Pastes the local files on the clipboard into the current folder under their own names. After a
// cut, each item is first tried as a rename; whatever can't be done that way is collected and
// passed to runCopies in one go.
void FSBrowser::onPasteTriggered()
{
    const QMimeData *data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasUrls())
        return;
    const QList<QUrl> urls = data->urls();
    DiskStorageManager *storages = DiskStorageManager::instance();
    // Moves within a file system are renames, done at once; copies, and moves onto another
    // file system, run together off the GUI thread under one progress dialog.
    QList<PasteCopy> copies;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString source = url.toLocalFile();
        if (source.isEmpty())
            continue;
        const QFileInfo info(source);
        // A link whose target is missing reports that it does not exist, but it is still an item
        // that can be pasted.
        if (!info.exists() && !info.isSymLink())
            continue;
        const QString target = m_currentDir.absolutePath() + QLatin1Char('/') + info.fileName();
        // A link to a folder counts as a single item, so the tree behind it is not walked.
        const bool isFolder = info.isDir() && !info.isSymLink();
        if (isFolder && FSItemOperations::isInside(target, source)) {
            warn(tx("Can't copy a folder into itself"));
            continue;
        }
        if (m_cutPending) {
            if (FSItemOperations::renameNoReplace(source, target)) {
                storages->moveAttributes(source, target);
                continue;
            }
            // errno has to be read right after the failed rename, before another call can change
            // it. Only EXDEV, the sign of another file system, leads to a copy; after any other
            // failure the item stays where it is.
            if (errno != EXDEV)
                continue;
        }
        copies.append({source, target, isFolder, m_cutPending});
    }
    if (!copies.isEmpty())
        runCopies(copies);
    refresh();
}

// Runs the copies one after another in a worker thread and returns when it has ended. copies,
// produced and whole share one index. The worker uses these locals by reference, so this method
// must not return before wait() does.
void FSBrowser::runCopies(const QList<PasteCopy> &copies)
{
    qint64 total = 0;
    for (const PasteCopy &copy : copies)
        total += FSItemOperations::treeSize(copy.source);
    FSItemOperations::CopyProgress progress;
    QVector<FSItemOperations::PathPairs> produced(copies.size());
    QVector<bool> whole(copies.size(), false);
    QThread *worker = QThread::create([&] {
        // The abort flag is also checked between items, so an abort keeps the remaining ones from
        // being started.
        for (int i = 0; i < copies.size() && !progress.aborted; ++i) {
            const PasteCopy &copy = copies.at(i);
            if (copy.isFolder) {
                whole[i] = FSItemOperations::copyTree(copy.source, copy.target, &produced[i],
                                                      &progress);
            } else if (FSItemOperations::copyItem(copy.source, copy.target, &progress)) {
                whole[i] = true;
                produced[i].append({copy.source, copy.target});
            }
        }
    });
    // Progress in KiB, so that totals beyond the range of int still fit.
    QProgressDialog dialog(tx("Copying..."), tx("Abort"), 0, int(qMax<qint64>(1, total / 1024)),
                           this);
    dialog.setWindowTitle(tx("Paste"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    QTimer poll;
    poll.setInterval(50);
    // This timer is the only link between dialog and worker: it passes a cancel on as the abort
    // flag and brings the number of bytes copied back to the bar.
    connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (dialog.wasCanceled())
            progress.aborted = true;
        dialog.setValue(int(progress.bytes / 1024));
    });
    QEventLoop loop;
    // The worker emits finished() from its own thread, so quit() is queued for the GUI thread.
    // Even a copy that ends before loop.exec() is entered therefore still ends the loop.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    poll.start();
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    poll.stop();
    dialog.reset();

    DiskStorageManager *storages = DiskStorageManager::instance();
    bool keptOriginals = false;
    // The storages are updated here, after the worker has ended. Attributes are copied for each
    // pair that was produced, even if the folder around it did not arrive whole.
    for (int i = 0; i < copies.size(); ++i) {
        for (const auto &pair : qAsConst(produced.at(i)))
            storages->copyAttributes(pair.first, pair.second);
        const PasteCopy &copy = copies.at(i);
        if (!copy.move)
            continue;
        // A move onto another file system drops its source only once all of it arrived.
        if (!whole.at(i)) {
            keptOriginals = true;
            continue;
        }
        // The attributes of the source are dropped only if its removal succeeded; an original that
        // is still there keeps them.
        if (copy.isFolder ? FSItemOperations::removeTree(copy.source, nullptr)
                          : QFile::remove(copy.source))
            storages->removeAttributes(copy.source);
    }
    if (keptOriginals && !progress.aborted)
        warn(tx("The items could not be moved whole; the originals were kept"));
}

// A cancelled dialog and an empty input both give an empty string, which callers take as "do
// nothing".
QString FSBrowser::askName(const QString &proposal)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_list, tx("Enter item(s) name"), tx("name"),
                                               QLineEdit::Normal, proposal, &ok);
    return ok ? text : QString();
}

void FSBrowser::warn(const QString &text)
{
    QMessageBox::warning(m_list, tx("Error"), text, QMessageBox::Ok);
}

// Renames one item to the given name, or several by a pattern in which "#" stands for a running
// number. Attributes follow only those items whose rename succeeded.
void FSBrowser::onRenameTriggered()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    const QString answer =
        askName(paths.size() == 1 ? QFileInfo(paths.first()).fileName() : QStringLiteral("Object #"));
    if (answer.isEmpty())
        return;
    if (!FSItemOperations::isValidName(answer)) {
        warn(tx("Invalid file name"));
        return;
    }
    if (paths.size() > 1 && !answer.contains(QLatin1Char('#'))) {
        warn(tx("Can't rename group of files to one, enter '#' character when renaming"));
        return;
    }
    DiskStorageManager *storages = DiskStorageManager::instance();
    const QString folder = m_currentDir.absolutePath() + QLatin1Char('/');
    for (int i = 0; i < paths.size(); ++i) {
        // Every "#" is replaced by the index, counted from 0: three files with "pic#.png" become
        // pic0.png, pic1.png and pic2.png. For a single item the character is kept as typed.
        const QString name = paths.size() == 1
            ? answer
            : QString(answer).replace(QLatin1Char('#'), QString::number(i));
        const QString target = folder + name;
        if (target == paths.at(i))
            continue;
        if (FSItemOperations::renameNoReplace(paths.at(i), target))
            storages->moveAttributes(paths.at(i), target);
    }
    // Goes through the refresh timer, so that this call and the watcher's own reports of the
    // renames lead to one listing.
    onDirectoryChanged();
}

// Asks once for all selected items and then removes them one by one. The paths are copied
// beforehand, so a refresh that happens during a long removal does not disturb the loop.
void FSBrowser::onRemoveTriggered()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    QMessageBox box(QMessageBox::Question, tx("Delete files/dirs?"),
                    tx("Are you sure to delete %1 items").arg(paths.size()),
                    QMessageBox::Yes | QMessageBox::No, m_list);
    box.setDefaultButton(QMessageBox::NoButton);
    if (box.exec() != QMessageBox::Yes)
        return;
    DiskStorageManager *storages = DiskStorageManager::instance();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A link to a folder goes to unlink below, which removes the link and leaves the folder it
        // points to alone.
        if (info.isDir() && !info.isSymLink()) {
            // A large tree is removed off the GUI thread; the list shows the wait cursor and
            // the window keeps answering meanwhile.
            m_list->setCursor(Qt::WaitCursor);
            QStringList removed;
            QThread *worker =
                QThread::create([&] { FSItemOperations::removeTree(path, &removed); });
            QEventLoop loop;
            connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
            worker->start();
            // Mouse and key events are held back here, so no second command can be started from
            // the list while the tree is being removed.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            worker->wait();
            delete worker;
            // Only what is gone loses its attributes: items that could not be removed keep
            // theirs, and so does the folder that still holds them.
            for (const QString &gone : qAsConst(removed))
                storages->removeAttributes(gone);
            m_list->unsetCursor();
        } else if (::unlink(QFile::encodeName(path).constData()) == 0) {
            storages->removeAttributes(path);
        }
    }
    onDirectoryChanged();
}

void FSBrowser::onMkDirClicked()
{
    const QString answer = askName(QString());
    if (answer.isEmpty())
        return;
    if (!FSItemOperations::isValidName(answer)) {
        warn(tx("Invalid file name"));
        return;
    }
    if (m_currentDir.mkdir(answer))
        refresh();
}

// Creates a file in the current folder with the contents of the named template, offering the
// template's name as the file name.
void FSBrowser::createFromTemplate(const QString &name)
{
    QByteArray bytes;
    if (!m_templates || !m_templates->templateData(name, bytes))
        return;
    const QString answer = askName(name);
    if (answer.isEmpty())
        return;
    if (!FSItemOperations::isValidName(answer)) {
        warn(tx("Invalid file name"));
        return;
    }
    QFile file(m_currentDir.absolutePath() + QLatin1Char('/') + answer);
    // NewOnly: an existing file of that name is never written over.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    // flush() forces buffered data out, so that a full disk shows up here and not unnoticed on
    // closing. A file written only in part is removed again.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        return;
    }
    file.close();
    refresh();
}

// Builds the menu to fit the moment: the item commands need a selection, Paste needs URLs on the
// clipboard, and the custom actions need at least one selected file that is no folder.
void FSBrowser::onFilesContextMenuRequested(const QPoint &pos)
{
    m_createMenu->clear();
    if (m_templates) {
        for (const QString &name : m_templates->names()) {
            QAction *action = m_createMenu->addAction(m_templates->icon(name), name);
            // The name is captured by value because the loop variable is gone by the time the
            // action is triggered.
            connect(action, &QAction::triggered, this, [this, name] { createFromTemplate(name); });
        }
    }
    QMenu menu(this);
    menu.addMenu(m_createMenu);
    const QStringList paths = selectedPaths();
    if (!paths.isEmpty()) {
        menu.addAction(m_renameAction);
        menu.addAction(m_removeAction);
        menu.addAction(m_cutAction);
        menu.addAction(m_copyAction);
    }
    const QMimeData *data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data && data->hasUrls() && !data->urls().isEmpty())
        menu.addAction(m_pasteAction);
    const QStringList files = selectedFiles();
    // Guarded from before the popup: a receiver deleted while the menu is open is not called.
    QHash<QAction *, QPair<QPointer<QObject>, QByteArray>> custom;
    if (!files.isEmpty()) {
        for (const CustomAction &action : qAsConst(m_customActions))
            custom.insert(menu.addAction(action.icon, action.title),
                          {QPointer<QObject>(action.receiver), action.slot});
    }
    QAction *chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
    // The built-in actions have run through their own connections by now; only custom ones are
    // dispatched here. The slot is called by name with the list of files gathered before the menu
    // opened.
    if (chosen && custom.contains(chosen)) {
        const auto target = custom.value(chosen);
        if (target.first)
            QMetaObject::invokeMethod(target.first, target.second.constData(),
                                      Qt::DirectConnection, Q_ARG(QStringList, files));
    }
    m_createMenu->clear();
}

// Shows the attributes of the selected item if the folder belongs to a storage. With several items
// selected, or only "..", the panel is left empty.
void FSBrowser::onItemClicked(QListWidgetItem *)
{
    if (!m_storagePanelOn)
        return;
    m_attributes->clear();
    const QStringList paths = selectedPaths();
    if (paths.size() != 1)
        return;
    DiskStorageManager *storages = DiskStorageManager::instance();
    // The keywords are stored as one string separated by commas, and empty parts are dropped:
    // "a,,b" gives "a" and "b". setAttributsToBD writes the same form.
    m_attributes->setAttributes(
        storages->attribute(paths.first(), QStringLiteral("keywords"))
            .split(QLatin1Char(','), Qt::SkipEmptyParts),
        storages->attribute(paths.first(), QStringLiteral("descr")));
}

// Saves the panel's contents for the selected item. As in onItemClicked, exactly one item must be
// selected; otherwise it would not be clear whose attributes these are, and nothing is written.
void FSBrowser::setAttributsToBD()
{
    const QStringList paths = selectedPaths();
    if (paths.size() != 1)
        return;
    DiskStorageManager *storages = DiskStorageManager::instance();
    storages->setAttribute(paths.first(), QStringLiteral("keywords"),
                           m_attributes->keywords().join(QLatin1Char(',')));
    storages->setAttribute(paths.first(), QStringLiteral("descr"), m_attributes->description());
}

} // namespace QBrows
