#pragma once

#include "basedata.h"
#include "basedocumentdescr.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>

class ZADETypesConfig;

// How the content of one document type is held and moved: made empty, written to its data file
// and read back, turned into the service's form and back, and packed into a portable package.
// The types table keeps one per type code and hands every data operation to it. Each
// operation returns false with the untranslated English reason in error (which may stay empty);
// the base answers as for a type the table does not know.
class DocumentDataKind
{
public:
    virtual ~DocumentDataKind() = default;

    static QString unknownTypeError() { return QStringLiteral("unknown document type"); }

    // Owned by the caller.
    virtual BaseData *createData() const { return new BaseData; }

    virtual bool write(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                       QPixmap &preview, QString &pretext, const QString &filePath,
                       QString &error);
    virtual bool read(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                      const QString &filePath, QString &error);
    virtual bool toServer(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                          QByteArray &content, QByteArray &binary, QString &error);
    virtual bool fromServer(ZADETypesConfig &table, const BaseDocumentDescr &descr,
                            BaseData *data, const QByteArray &content, const QByteArray &binary,
                            QString &error);
    virtual bool exportToRaw(ZADETypesConfig &table, const BaseDocumentDescr &descr,
                             BaseData *data, RawData *out, QString &error);
    virtual bool importFromRaw(ZADETypesConfig &table, const BaseDocumentDescr &descr,
                               BaseData *data, RawData *in, QString &error);
    // What the content holds outside the storage besides the pictures of rich text, which the
    // table releases itself. Nothing by default.
    virtual bool releaseResources(ZADETypesConfig &table, const BaseDocumentDescr &descr,
                                  BaseData *data, QString &error);
};

// The object reserved while a new object crosses between the storage and the service: its
// file exists but holds nothing, and nothing of it goes to the service or comes back.
class PlaceholderDataKind final : public DocumentDataKind
{
public:
    bool write(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
               QPixmap &preview, QString &pretext, const QString &filePath,
               QString &error) override;
    bool read(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
              const QString &filePath, QString &error) override;
    bool toServer(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                  QByteArray &content, QByteArray &binary, QString &error) override;
};
