/*
 * Shows the sync logs of three object managers as pages of rows and lets the user settle conflicts
 * by hand. The constructor reads the records, builds the pages and fills them through rebuild. A
 * row's upload or download signal reaches the slot for its kind, which passes the id to the
 * manager, reads that kind's log again and rebuilds the rows. The small templates at the top do
 * the shared work for all three kinds, and m_hasConflicts is worked out anew in each rebuild.
 */
#include "synclogviewer.h"

#include "commonstranslator.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "istoragesfactory.h"
#include "objectssynchronizer.h"
#include "synclogvieweritem.h"
#include "verticalonlyscrollarea.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Every text of the viewer is looked up under the fixed context "SyncLogViewer"; the source string
// is the key, so changing it changes the lookup.
QString text(const char *source)
{
    return CommonsTranslator::text("SyncLogViewer", source);
}

// A missing manager gives an empty list, and its page then simply has no rows.
template <class T>
QList<SyncLogRecord> recordsOf(IObjectsStorageManager<T> *manager)
{
    return manager ? manager->syncLog() : QList<SyncLogRecord>();
}

// Rows without an id (-1) name no record: nothing to upload or download.
template <class T>
void uploadOne(IObjectsStorageManager<T> *manager, qint64 localId)
{
    if (!manager || localId == -1)
        return;
    SyncObject record;
    record.localId = localId;
    // The record is looked up afresh, as the row may be older than the storage's state. The id is
    // compared again so that a record left blank or filled with another object is not uploaded.
    if (manager->getSyncObjectByLocalId(record) && record.localId == localId)
        ObjectsSynchronizer<T>(manager).uploadObject(record, true);
}

// The mirror of uploadOne, keyed by server id. Here the manager itself does the transfer, while an
// upload goes through an ObjectsSynchronizer.
template <class T>
void downloadOne(IObjectsStorageManager<T> *manager, qint64 serverId)
{
    if (!manager || serverId == -1)
        return;
    SyncObject record;
    record.serverId = serverId;
    if (manager->getSyncObjectByServerId(record) && record.serverId == serverId)
        manager->downloadObject(record);
}

QPushButton *pageButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setCheckable(true);
    button->setProperty("styleExButton", true);
    return button;
}

} // namespace

SyncLogViewer::SyncLogViewer(IStoragesFactory *factory, QWidget *parent)
    : QDialog(parent), m_factory(factory)
{
    // Without a factory the three record lists stay empty and the dialog still opens, with empty
    // pages.
    if (m_factory) {
        m_filesRecords = recordsOf<BaseFileDescr>(m_factory->filesManager());
        m_categoriesRecords = recordsOf<BaseCategoryDescr>(m_factory->categoriesManager());
        m_documentsRecords = recordsOf<BaseDocumentDescr>(m_factory->documentsManager());
    }

    m_conflictsLabel = new QLabel(this);
    m_conflictsLabel->setObjectName(QStringLiteral("conflictsLabel"));

    // Returns the scroll area and hands its inner widget back through the reference, so one call
    // sets two members. The name "files" gives the object names "filesPage" and "filesContent".
    auto makePage = [this](QWidget *&content, const QString &name) {
        auto *page = new VerticalOnlyScrollArea(this);
        page->setObjectName(name + QStringLiteral("Page"));
        content = new QWidget(page);
        content->setObjectName(name + QStringLiteral("Content"));
        page->setWidget(content);
        return page;
    };
    m_filesPage = makePage(m_filesContent, QStringLiteral("files"));
    m_categoriesPage = makePage(m_categoriesContent, QStringLiteral("categories"));
    m_documentsPage = makePage(m_documentsContent, QStringLiteral("documents"));
    m_pages = new QStackedWidget(this);
    // The order of adding fixes the page numbers that showPage and the click slots use: files 0,
    // categories 1, documents 2.
    m_pages->addWidget(m_filesPage);
    m_pages->addWidget(m_categoriesPage);
    m_pages->addWidget(m_documentsPage);

    auto *body = new QWidget(this);
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto *buttonsLayout = new QVBoxLayout;
    m_filesButton = pageButton(body);
    m_filesButton->setObjectName(QStringLiteral("filesButton"));
    m_categoriesButton = pageButton(body);
    m_categoriesButton->setObjectName(QStringLiteral("categoriesButton"));
    m_documentsButton = pageButton(body);
    m_documentsButton->setObjectName(QStringLiteral("documentsButton"));
    buttonsLayout->addWidget(m_filesButton);
    buttonsLayout->addWidget(m_categoriesButton);
    buttonsLayout->addWidget(m_documentsButton);
    buttonsLayout->addStretch();
    bodyLayout->addLayout(buttonsLayout);
    bodyLayout->addWidget(m_pages, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_conflictsLabel);
    layout->addWidget(body, 1);

    showPage(0);
    connect(m_filesButton, &QPushButton::clicked, this, &SyncLogViewer::onFilesClicked);
    connect(m_categoriesButton, &QPushButton::clicked, this, &SyncLogViewer::onCatsClicked);
    connect(m_documentsButton, &QPushButton::clicked, this, &SyncLogViewer::onDocsClicked);

    // Must come before setTexts, which puts the number of rows on the buttons.
    rebuild();
    setTexts();
}

void SyncLogViewer::rebuild()
{
    // Cleared before the pages are filled, because fillPage can raise the flag but never lowers
    // it. The flag is final after the third page.
    m_hasConflicts = false;
    qDebug() << "DOCS: ";
    fillPage(m_documentsContent, m_documentsRecords, m_documentsItems, &SyncLogViewer::onUploadDoc,
             &SyncLogViewer::onDownloadDoc);
    qDebug() << "CATS: ";
    fillPage(m_categoriesContent, m_categoriesRecords, m_categoriesItems,
             &SyncLogViewer::onUploadCat, &SyncLogViewer::onDownloadCat);
    qDebug() << "FILES: ";
    fillPage(m_filesContent, m_filesRecords, m_filesItems, &SyncLogViewer::onUploadFile,
             &SyncLogViewer::onDownloadFile);
    m_conflictsLabel->setText(m_hasConflicts ? text("Has conflicting objects!") : QString());
}

void SyncLogViewer::fillPage(QWidget *content, const QList<SyncLogRecord> &records,
                             QList<SyncLogViewerItem *> &items, Slot upload, Slot download)
{
    // Read before the rows change, so the resize at the end can give the same width back.
    const int width = content->width();
    // A rebuild runs from a row's own "U" or "D" click: the old rows are retired and deleted
    // once that click has returned, never under it.
    for (SyncLogViewerItem *item : qAsConst(items)) {
        // Deletion waits for the event loop, so the row is hidden at once and cut off from this
        // dialog; until it goes, it can neither be seen nor start another transfer.
        item->hide();
        item->disconnect(this);
        item->deleteLater();
    }
    items.clear();
    // A widget can hold one layout, so the old one must go before the new one is set. This does
    // not delete the rows, which belong to the content widget; on the first fill there is no
    // layout and nothing happens.
    delete content->layout();

    auto *layout = new QVBoxLayout(content);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    items.reserve(records.size());
    for (const SyncLogRecord &record : records) {
        auto *item = new SyncLogViewerItem(record, content);
        layout->addWidget(item);
        // The slots come in as member pointers, which lets one function fill the pages of all
        // three kinds.
        connect(item, &SyncLogViewerItem::upload, this, upload);
        connect(item, &SyncLogViewerItem::download, this, download);
        items.append(item);
        if (record.type == SyncLogRecord::CONFLICT)
            m_hasConflicts = true;
    }
    // Takes up spare height below, so a few rows stay at the top and are not spread out.
    layout->addStretch(1);
    // Lays the rows out now and not at a later event, before the height is taken from the layout.
    layout->activate();
    // The rows keep the page's width and take the height they need.
    content->resize(width, layout->sizeHint().height());
    qDebug() << "SyncLogViewer: rows" << items.size() << "content" << content->size();
}

void SyncLogViewer::setTexts()
{
    m_conflictsLabel->setText(m_hasConflicts ? text("Has conflicting objects!") : QString());
    m_filesButton->setText(text("Files (%1)").arg(m_filesItems.size()));
    m_categoriesButton->setText(text("Categories (%1)").arg(m_categoriesItems.size()));
    m_documentsButton->setText(text("Documents (%1)").arg(m_documentsItems.size()));
}

// Button and conflict texts are set again when the language changes. The event still goes on to
// QDialog, which has its own handling.
void SyncLogViewer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setTexts();
    QDialog::changeEvent(event);
}

void SyncLogViewer::showPage(int index)
{
    // A click on a checkable button toggles it, so clicking the current page's button would leave
    // it unchecked. Setting all three here keeps exactly one checked. setChecked does not emit
    // clicked, so this cannot call itself.
    m_filesButton->setChecked(index == 0);
    m_categoriesButton->setChecked(index == 1);
    m_documentsButton->setChecked(index == 2);
    m_pages->setCurrentIndex(index);
}

void SyncLogViewer::onFilesClicked() { showPage(0); }
void SyncLogViewer::onCatsClicked() { showPage(1); }
void SyncLogViewer::onDocsClicked() { showPage(2); }

void SyncLogViewer::onUploadFile(qint64 localId)
{
    IFilesStorageManager *manager = m_factory ? m_factory->filesManager() : nullptr;
    uploadOne<BaseFileDescr>(manager, localId);
    // The log is read again whether or not anything was uploaded, so the rows follow the manager's
    // current log. The other two kinds keep the records they had.
    m_filesRecords = recordsOf<BaseFileDescr>(manager);
    rebuild();
}

void SyncLogViewer::onUploadCat(qint64 localId)
{
    ICategoriesStorageManager *manager = m_factory ? m_factory->categoriesManager() : nullptr;
    uploadOne<BaseCategoryDescr>(manager, localId);
    m_categoriesRecords = recordsOf<BaseCategoryDescr>(manager);
    rebuild();
}

void SyncLogViewer::onUploadDoc(qint64 localId)
{
    // Without a factory the manager is null: nothing is uploaded and the page becomes empty.
    IDocumentsStorageManager *manager = m_factory ? m_factory->documentsManager() : nullptr;
    uploadOne<BaseDocumentDescr>(manager, localId);
    m_documentsRecords = recordsOf<BaseDocumentDescr>(manager);
    rebuild();
}

void SyncLogViewer::onDownloadFile(qint64 serverId)
{
    IFilesStorageManager *manager = m_factory ? m_factory->filesManager() : nullptr;
    // Takes the server id, not the local one; the row sends the right id with each of its two
    // signals.
    downloadOne<BaseFileDescr>(manager, serverId);
    m_filesRecords = recordsOf<BaseFileDescr>(manager);
    rebuild();
}

void SyncLogViewer::onDownloadCat(qint64 serverId)
{
    ICategoriesStorageManager *manager = m_factory ? m_factory->categoriesManager() : nullptr;
    downloadOne<BaseCategoryDescr>(manager, serverId);
    m_categoriesRecords = recordsOf<BaseCategoryDescr>(manager);
    rebuild();
}

void SyncLogViewer::onDownloadDoc(qint64 serverId)
{
    IDocumentsStorageManager *manager = m_factory ? m_factory->documentsManager() : nullptr;
    downloadOne<BaseDocumentDescr>(manager, serverId);
    m_documentsRecords = recordsOf<BaseDocumentDescr>(manager);
    // Called from inside the row's own click, which is why fillPage defers deleting the old rows.
    rebuild();
}
