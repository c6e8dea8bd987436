#pragma once

#include "ialienstoriessearchengine.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class BaseDocumentsApi;
class ITypesConfig;
class QLineEdit;
class QPushButton;
class QLabel;
class QTabWidget;

// The public documents search of the service: full-text search or the latest public
// documents, read page by page from the service's public lists and kept until the next search.
class SimpleSearchForAlienStories : public IAlienStoriesSearchEngine
{
    Q_OBJECT
public:
    enum Mode { FullText = 0, LastDocuments = 1, RandomDocuments = 2, KnowDbSearch = 3,
                AllKnowDbs = 4 };

    // `baseUrl` prefixes every request and link; a "/" is added when it lacks one.
    SimpleSearchForAlienStories(IStoragesFactory *factory, ITypesConfig *types,
                                const QString &baseUrl, QObject *parent = nullptr);
    ~SimpleSearchForAlienStories() override;

    QWidget *widget() override;
    bool documentsPage(QList<BaseDocumentDescr> &out, int page) override;
    bool categoriesPage(QList<BaseCategoryDescr> &out, int page) override;
    int pagesCount() override { return m_pagesCount; }
    int categoriesPagesCount() override { return m_categoriesPagesCount; }
    QString documentUrl(const BaseDocumentDescr &descr) override;
    QString categoryUrl(const BaseCategoryDescr &descr) override;
    bool resultsAreCategories() override;

    // Lists the latest public documents unless something is listed already.
    void showLastDocumentsIfEmpty();

    QString baseUrl() const { return m_baseUrl; }
    int mode() const { return m_mode; }
    QString query() const { return m_query; }
    int total() const { return m_total; }
    QStringList classFilter() const { return m_classFilter; }
    void setClassFilter(const QStringList &codes) { m_classFilter = codes; }
    // The pages read since the last new search.
    QList<int> cachedPages() const { return m_documentPages.keys(); }

public slots:
    void onSearchClicked();
    void onClassesFilterClicked();
    void onLastDocsClicked();
    void onAllKnowDbClicked();
    void onTabIndexChanged(int index);
    void onMainWidgetDestroying();

protected:
    bool event(QEvent *event) override;

private:
    void startNewSearch();
    bool loadPage(int page);
    bool fail(const QString &text);
    void retranslate();
    static QString text(const char *source);

    QString m_baseUrl;
    BaseDocumentsApi *m_reader;
    QPointer<QWidget> m_form;
    QPointer<QTabWidget> m_tabs;
    QPointer<QPushButton> m_lastDocsButton;
    QPointer<QLabel> m_searchLabel;
    QPointer<QLineEdit> m_searchText;
    QPointer<QPushButton> m_searchButton;
    QPointer<QLineEdit> m_knowDbsSearchText;   // the removed knowledge-database tab's field
    QString m_typedText;
    QStringList m_classFilter;
    QString m_query;
    int m_mode = LastDocuments;
    QMap<int, QList<BaseDocumentDescr>> m_documentPages;
    int m_pagesCount = 0;
    int m_total = 0;
    QMap<int, QList<BaseCategoryDescr>> m_categoryPages;
    int m_categoriesPagesCount = 0;
    int m_categoriesTotal = 0;
};
