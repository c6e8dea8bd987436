/*
 * Answers a search by walking the whole document list and asking the types configuration whether
 * each description matches. Titles and links are appended in pairs, so equal positions belong
 * together. updateList is emitted once per search, before search() returns, with empty lists if
 * the documents cannot be had.
 */
#include "selfdocumentlinksearch.h"

#include "idocumentsstoragemanager.h"
#include "itypesconfig.h"
#include "localobjectlinks.h"

SelfDocumentLinkSearch::SelfDocumentLinkSearch(IDocumentsStorageManager *documents,
                                               ITypesConfig *types, QObject *parent)
    : ILinkSearchEngine(parent), m_documents(documents), m_types(types)
{
}

void SelfDocumentLinkSearch::search(const QString &text)
{
    QStringList texts;
    QStringList links;
    QList<BaseDocumentDescr> documents;
    if (m_documents && m_types && m_documents->getObjects(documents)) {
        for (const BaseDocumentDescr &descr : qAsConst(documents)) {
            if (!m_types->documentMatches(descr, text))
                continue;
            texts << descr.title;
            links << LocalObjectLinks::link(LocalObjectLinks::Document, descr.id);
        }
    }
    emit updateList(texts, links);
}
