#pragma once

#include "documenthtmlforms.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>

class BaseData;
class RawData;
struct BaseDocumentDescr;

// The storage forms of the document types the types table knows: the data file, the service's
// two fields and the portable package, type by type. Rich text goes through the HTML forms;
// the types of other modules go through what they registered (DocumentModuleFormats). Every
// data file is written whole in memory first and committed at once, so a failing write keeps
// the present file.
class DocumentDataForms
{
public:
    static bool isRichTextType(qint64 type);
    // The types built here, with the registered ones of other modules.
    static bool handles(qint64 type);
    // The data object of a type this class handles; null for any other type.
    static BaseData *createData(qint64 type);

    DocumentHtmlForms &html() { return m_html; }
    // Without storages nothing goes to or comes from the service.
    void setHasStorages(bool has) { m_hasStorages = has; }

    bool write(const BaseDocumentDescr &descr, BaseData *data, QPixmap &preview,
               QString &pretext, const QString &filePath);
    bool read(const BaseDocumentDescr &descr, BaseData *data, const QString &filePath);
    bool toServer(const BaseDocumentDescr &descr, BaseData *data, QByteArray &content,
                  QByteArray &binary);
    bool fromServer(const BaseDocumentDescr &descr, BaseData *data, const QByteArray &content,
                    const QByteArray &binary);
    bool exportRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *out);
    bool importRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *in);

    QString lastError() const { return m_lastError; }

    // The escaped paragraph a note is sent as, and the text it comes back as.
    static QByteArray noteToServer(const QString &text);
    static QString noteFromServer(const QByteArray &content);

private:
    bool fail(const QString &text = QString());
    bool writeFile(const QString &filePath, const QByteArray &bytes);
    bool readFile(const QString &filePath, QByteArray &bytes);
    bool writeRichText(const BaseDocumentDescr &descr, BaseData *data, QPixmap &preview,
                       QString &pretext, const QString &filePath, bool withExtras);
    bool readRichText(BaseData *data, const QString &filePath);

    DocumentHtmlForms m_html;
    bool m_hasStorages = false;
    QString m_lastError;
};
