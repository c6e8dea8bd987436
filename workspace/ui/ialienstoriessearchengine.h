#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AlienObjectsController;
class IStoragesFactory;
class QWidget;

// A search over other users' public objects, asked by the public documents pane for pages of
// results. It owns its search form and tells the pane when a search starts and ends.
class IAlienStoriesSearchEngine : public QObject
{
    Q_OBJECT
public:
    explicit IAlienStoriesSearchEngine(IStoragesFactory *factory, QObject *parent = nullptr)
        : QObject(parent), m_storagesFactory(factory)
    {
    }

    // The search form, built when it does not exist.
    virtual QWidget *widget() = 0;
    // False with lastError() set when the page cannot be had.
    virtual bool documentsPage(QList<BaseDocumentDescr> &out, int page) = 0;
    virtual bool categoriesPage(QList<BaseCategoryDescr> &out, int page) = 0;
    virtual int pagesCount() = 0;
    virtual int categoriesPagesCount() = 0;
    // The web page of a result; empty when it has none that may be opened.
    virtual QString documentUrl(const BaseDocumentDescr &descr) = 0;
    virtual QString categoryUrl(const BaseCategoryDescr &descr) = 0;
    virtual bool resultsAreCategories() = 0;

    QString lastError() const { return m_lastError; }
    IStoragesFactory *storagesFactory() const { return m_storagesFactory; }
    // Set by the pane when it is built.
    void setPane(AlienObjectsController *pane) { m_pane = pane; }
    AlienObjectsController *pane() const { return m_pane; }

protected:
    QString m_lastError;
    IStoragesFactory *m_storagesFactory;
    QPointer<AlienObjectsController> m_pane;
};
