#pragma once

#include "basecategorydescr.h"
#include "basedata.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

class ImagesDatabase;
struct StoragesSet;

// The table of document, category and file types of one storage set: which codes exist, which
// data object holds each type's content and how that content is written, read and converted.
class ITypesConfig : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString lastError() const { return m_lastError; }

    // The storages this table belongs to, handed over once the factory has built them. Tables
    // that need none ignore it.
    virtual void setStorages(const StoragesSet &) {}

    virtual const QList<qint64> &documentTypes() = 0;
    virtual const QList<qint64> &categoryTypes() = 0;
    virtual const QList<qint64> &fileTypes() = 0;

    // New, empty data objects owned by the caller.
    virtual BaseData *createDocumentData(qint64 type) = 0;
    virtual BaseData *createCategoryData(qint64 type) = 0;
    virtual BaseData *createFileData(qint64 type) = 0;

    virtual QPixmap documentTypeIcon(qint64 type) = 0;
    virtual QPixmap categoryTypeIcon(qint64 type) = 0;
    virtual QPixmap fileTypeIcon(qint64 type) = 0;

    virtual bool writeDocumentData(const BaseDocumentDescr &descr, BaseData *data,
                                   QPixmap &preview, QString &pretext,
                                   const QString &filePath) = 0;
    virtual bool readDocumentData(const BaseDocumentDescr &descr, BaseData *data,
                                  const QString &filePath) = 0;
    virtual bool readDocumentPreview(const BaseDocumentDescr &descr, BaseData *data,
                                     QPixmap &preview, QString &pretext,
                                     const QString &filePath) = 0;
    virtual bool checkDocumentFile(const BaseDocumentDescr &descr, BaseData *data,
                                   const QString &filePath) = 0;

    virtual bool dataToServerFormat(const BaseDocumentDescr &descr, BaseData *data,
                                    QByteArray &content, QByteArray &binary) = 0;
    virtual bool dataFromServerFormat(const BaseDocumentDescr &descr, BaseData *data,
                                      const QByteArray &content, const QByteArray &binary) = 0;
    virtual bool exportDataToRaw(const BaseDocumentDescr &descr, BaseData *data,
                                 RawData *out) = 0;
    virtual bool importDataFromRaw(const BaseDocumentDescr &descr, BaseData *data,
                                   RawData *in) = 0;

    virtual const QList<qint64> &creatableDocumentTypes() = 0;
    virtual const QList<qint64> &creatableCategoryTypes() = 0;
    virtual const QStringList &creatableDocumentTypeNames() = 0;
    virtual const QStringList &creatableCategoryTypeNames() = 0;

    // Releases what a document's content holds outside its storage (its pictures).
    virtual bool releaseDocumentResources(const BaseDocumentDescr &descr, BaseData *data) = 0;

    // True when the text is empty or occurs, ignoring case, in the title, a keyword or the
    // description.
    virtual bool documentMatches(const BaseDocumentDescr &descr, const QString &text);
    virtual bool categoryMatches(const BaseCategoryDescr &descr, const QString &text);
    virtual bool fileMatches(const BaseFileDescr &descr, const QString &text);

    // Category contents are not stored by the application's table; kept for the interface.
    virtual bool writeCategoryData(const BaseCategoryDescr &descr, BaseData *data,
                                   QPixmap &preview, QString &pretext, const QString &filePath);
    virtual bool readCategoryData(const BaseCategoryDescr &descr, BaseData *data,
                                  const QString &filePath);

    // The images database's ids of the pictures the HTML shows from that database, in
    // document order; empty when the HTML does not parse.
    static QList<qint64> shownImageIds(const QByteArray &html, const ImagesDatabase *images);

protected:
    QString m_lastError;
};
