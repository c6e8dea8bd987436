#pragma once

#include "idocumentsstorage.h"
#include "testtypesconfig.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

// Behaviour every documents storage shares, written once against IDocumentsStorage. A back-end's
// test derives from it, says how to make and open its storage, and adds its own layout tests.
class DocumentsStorageSuite : public QObject
{
    Q_OBJECT
protected:
    virtual IDocumentsStorage *makeStorage(ITypesConfig *types) = 0;
    virtual void openStorage(IDocumentsStorage *storage, const QString &path) = 0;
    // Where back-ends differ by design: the SQL storage deletes a document's children with it
    // and takes the delete of an unknown id for done; the folder storage does neither.
    virtual bool deleteTakesChildren() const { return true; }
    virtual bool deleteOfUnknownIdIsDone() const { return true; }
    // The SQL storage reads a document without categories as unsorted (-1); the folder
    // storage reads the list back as it was written.
    virtual QList<qint64> categoriesOfUnsorted() const { return {-1}; }

    QString storagePath() const { return m_dir->filePath(QStringLiteral("docs")); }
    void reopen();
    BaseDocumentDescr addDocument(const QString &title, qint64 parentId = -1,
                                  const QByteArray &content = QByteArray());
    QByteArray contentOf(const BaseDocumentDescr &descr);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestTypesConfig> m_types;
    std::unique_ptr<IDocumentsStorage> m_storage;

private slots:
    void init();
    void cleanup();

    void addSetsTitleAndTimes();
    void fieldsRoundTrip();
    void emptyListsReadBackEmpty();
    void eachWriteRaisesCounterByOne();
    void dataRoundTripWithPretextAndPreview();
    void emptyPretextRemovesOldOne();
    void missingIdIsAnError();
    void hasObjectTellsExistence();
    void genericQueries();
    void deleteRemovesSubtreeParentFirstOrLeavesChildren();
    void deleteOfUnknownId();
    void failedDataWriteKeepsPreviousContent();
    void failedAddLeavesNoObject();
    void backupsShareOneFolderPerContent();
    void backupWithInvalidDateIsIgnored();
    void backupRoundTrip();
    void backupIdsOutsideTheStorageAreRefused_data();
    void backupIdsOutsideTheStorageAreRefused();
    void damagedBackupDataIsRefused_data();
    void damagedBackupDataIsRefused();
    void contentHashCoversCounterNotLanguage();
    void allHashtagsIsUnion();
    void closedStorageRefusesEverything();
};
