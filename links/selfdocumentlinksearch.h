#pragma once

#include "ilinksearchengine.h"

class IDocumentsStorageManager;
class ITypesConfig;

// The user's own documents whose title, keywords or description hold the text (all of them
// for an empty text), linked by their local identifier. Answers at once.
class SelfDocumentLinkSearch : public ILinkSearchEngine
{
    Q_OBJECT
public:
    // Neither is owned.
    SelfDocumentLinkSearch(IDocumentsStorageManager *documents, ITypesConfig *types,
                           QObject *parent = nullptr);

    void search(const QString &text) override;
    QString name() override { return QStringLiteral("Self documents"); }

private:
    IDocumentsStorageManager *m_documents;
    ITypesConfig *m_types;
};
