#pragma once

#include "iobjectfilter.h"

#include <QString>

class ITypesConfig;

// The filter behind the search field of the object lists: a free text (matched by the types
// configuration) limited to one document type, or one object by id with the whole query
// "$docId=<n>", "$catId=<n>" or "$fileId=<n>". Objects with a negative id always pass.
class ObjectsSearch : public IObjectFilter
{
    Q_OBJECT
public:
    enum Mode { FreeText = 0, DocumentById = 1, CategoryById = 2, FileById = 3 };

    explicit ObjectsSearch(ITypesConfig *types, QObject *parent = nullptr);

    void setSearchText(const QString &text);
    QString searchText() const { return m_text; }
    // -1 lets every document type pass; any other type hides categories and files.
    void setDocumentType(qint64 type) { m_documentType = type; }
    qint64 documentType() const { return m_documentType; }
    int searchMode() const { return m_mode; }
    // The id of the id queries, -1 for free text.
    qint64 queryId() const { return m_id; }

    bool acceptsCategory(const BaseCategoryDescr &descr) override;
    bool acceptsDocument(const BaseDocumentDescr &descr) override;
    bool acceptsFile(const BaseFileDescr &descr) override;

private:
    int m_mode = FreeText;
    QString m_text;
    qint64 m_documentType = -1;
    qint64 m_id = -1;
    ITypesConfig *m_types;
};
