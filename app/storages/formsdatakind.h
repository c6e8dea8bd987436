#pragma once

#include "documentdatakind.h"
#include "documentmoduleformats.h"

#include <QList>

// The data kind of every document type whose storage forms are built into the shell (rich
// text, quotes, notes, bookmarks, to-do lists) or registered by their module (graphics, math,
// IoT dashboards): it hands each operation to the storage forms, over the table's storages.
class FormsDataKind final : public DocumentDataKind
{
public:
    explicit FormsDataKind(qint64 type) : m_type(type) {}

    // The types the shell builds in, which every table handles from its construction.
    static const QList<qint64> &builtInTypes();

    BaseData *createData() const override;
    bool write(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
               QPixmap &preview, QString &pretext, const QString &filePath,
               QString &error) override;
    bool read(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
              const QString &filePath, QString &error) override;
    bool toServer(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                  QByteArray &content, QByteArray &binary, QString &error) override;
    bool fromServer(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                    const QByteArray &content, const QByteArray &binary,
                    QString &error) override;
    bool exportToRaw(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                     RawData *out, QString &error) override;
    bool importFromRaw(ZADETypesConfig &table, const BaseDocumentDescr &descr, BaseData *data,
                       RawData *in, QString &error) override;

private:
    qint64 m_type;
};

// Where the graphics, math and IoT modules hand over their data factory and format functions:
// tables built afterwards list the type and apply its storage forms. False for an incomplete
// set.
bool registerGraphicDocuments(const DocumentModuleFormats::Graphic &formats);
bool registerMathDocuments(const DocumentModuleFormats::Math &formats);
bool registerIotDocuments(const DocumentModuleFormats::Iot &formats);
// Forgets the three registrations again (tests).
void unregisterModuleDocuments();
