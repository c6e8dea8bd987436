/*
 * Builds a small search form, turns its clicks into a mode plus a query, and fetches public
 * documents from a web service page by page. A click sets the mode and calls startNewSearch(),
 * which drops the cached pages and totals and tells the pane to show its first page.
 * documentsPage() hands out pages from the cache and calls loadPage() for those not there yet.
 * loadPage() picks the address by mode, checks the pagination header, parses the XML and stores
 * page and totals together. Failures return false and leave their text in m_lastError.
 */
#include "simplesearchforalienstories.h"

#include "alienobjectscontroller.h"
#include "alienstorieshooks.h"
#include "basedocumentsapi.h"
#include "servicerequest.h"
#include "servicexml.h"
#include "zadeeditortranslator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDomDocument>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char context[] = "SimpleSearchForAlienStories";

// The defaults describe a single page and stay in force when the reply has no pagination header.
// Such a reply therefore passes the page check in loadPage() for page 1 only; for page 2 it is
// refused, since currentPage is still 1.
struct Pagination
{
    int currentPage = 1;
    int total = 1;
    int totalPages = 1;
};

// A count of the pagination header: a whole number from 0 up that fits an int. Anything else
// would let the page buttons offer pages that cannot exist.
bool readCount(const QJsonValue &value, int &out)
{
    // JSON numbers are doubles, so 3 and 3.0 both pass, while 2.5, -1 and the string "3" are
    // refused.
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined behaviour. On refusal the output keeps its old value.
    if (!std::isfinite(number) || number < 0 || number > 2147483647.0
        || std::floor(number) != number)
        return false;
    out = int(number);
    return true;
}

// False when the header is there but unusable.
bool readPagination(const QList<QPair<QByteArray, QByteArray>> &headers, Pagination &pagination)
{
    const QByteArray name("x-pagination");
    for (const auto &header : headers) {
        // Header names are case-insensitive in HTTP, so the name is lowered before comparing. The
        // first match decides the result; later headers of that name are not read.
        if (header.first.toLower() != name)
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(header.second, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return false;
        const QJsonObject object = doc.object();
        // The three fields are required and read in order, stopping at the first bad one. After
        // false the structure may be partly filled, so the caller must discard it.
        return object.contains(QLatin1String("current_page"))
               && object.contains(QLatin1String("total"))
               && object.contains(QLatin1String("total_pages"))
               && readCount(object.value(QLatin1String("current_page")), pagination.currentPage)
               && readCount(object.value(QLatin1String("total")), pagination.total)
               && readCount(object.value(QLatin1String("total_pages")), pagination.totalPages);
    }
    QStringList names;
    for (const auto &header : headers)
        names.append(QString::fromLatin1(header.first));
    // A missing header is tolerated, and only the header names are logged, not their values.
    qDebug() << "public documents reply without pagination; headers:" << names;
    return true;
}

} // namespace

SimpleSearchForAlienStories::SimpleSearchForAlienStories(IStoragesFactory *factory,
                                                         ITypesConfig *types,
                                                         const QString &baseUrl, QObject *parent)
    : IAlienStoriesSearchEngine(factory, parent),
      m_baseUrl(baseUrl),
      m_reader(new BaseDocumentsApi(types, this))
{
    // Addresses are made by plain concatenation with paths such as "documents/", so the base must
    // end with a slash.
    if (!m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.append(QLatin1Char('/'));
}

SimpleSearchForAlienStories::~SimpleSearchForAlienStories()
{
    // The form is owned by whoever holds it once re-parented; a top-level one is ours.
    if (m_form && !m_form->parent())
        delete m_form;
}

QString SimpleSearchForAlienStories::text(const char *source)
{
    return ZADEEditorTranslator::text(context, source);
}

// The form is built on the first call and the same one is returned while it exists. It is created
// without a parent; the destructor deletes it only if nobody has adopted it.
QWidget *SimpleSearchForAlienStories::widget()
{
    if (m_form)
        return m_form;

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("SimpleSearchForAlienStories"));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(form);
    m_tabs->setObjectName(QStringLiteral("searchModeTabs"));
    layout->addWidget(m_tabs);

    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto *tabLayout = new QVBoxLayout(tab);
    auto *firstRow = new QHBoxLayout;
    m_lastDocsButton = new QPushButton(tab);
    m_lastDocsButton->setObjectName(QStringLiteral("lastDocsBtn"));
    m_lastDocsButton->setProperty("styleExButton", true);
    firstRow->addWidget(m_lastDocsButton);
    firstRow->addStretch(1);
    tabLayout->addLayout(firstRow);
    auto *secondRow = new QHBoxLayout;
    m_searchLabel = new QLabel(tab);
    m_searchLabel->setObjectName(QStringLiteral("docsSearchLabel"));
    m_searchText = new QLineEdit(tab);
    m_searchText->setObjectName(QStringLiteral("docsSearchText"));
    m_searchText->setProperty("styleExLineEdit", QStringLiteral("true"));
    m_searchButton = new QPushButton(tab);
    m_searchButton->setObjectName(QStringLiteral("docsSearchBtn"));
    m_searchButton->setProperty("styleExButton", true);
    secondRow->addWidget(m_searchLabel);
    secondRow->addWidget(m_searchText, 1);
    secondRow->addWidget(m_searchButton);
    tabLayout->addLayout(secondRow);
    // Knowledge databases have no search request, so their tab is not offered.
    m_tabs->addTab(tab, QString());
    // Must be set before retranslate(), which does nothing without a form and would leave the tab
    // and buttons without texts.
    m_form = form;
    retranslate();

    // Connected after the tab was added: adding the first tab emits currentChanged, which would
    // otherwise start a search while the form is still being built.
    connect(form, &QObject::destroyed, this, &SimpleSearchForAlienStories::onMainWidgetDestroying);
    connect(m_searchText.data(), &QLineEdit::returnPressed, this,
            &SimpleSearchForAlienStories::onSearchClicked);
    connect(m_searchButton.data(), &QPushButton::clicked, this,
            &SimpleSearchForAlienStories::onSearchClicked);
    connect(m_tabs.data(), &QTabWidget::currentChanged, this,
            &SimpleSearchForAlienStories::onTabIndexChanged);
    connect(m_lastDocsButton.data(), &QPushButton::clicked, this,
            &SimpleSearchForAlienStories::onLastDocsClicked);
    return m_form;
}

void SimpleSearchForAlienStories::retranslate()
{
    if (!m_form)
        return;
    m_tabs->setTabText(0, text("Search documents"));
    m_lastDocsButton->setText(text("Last notes"));
    m_searchLabel->setText(text("Search: "));
    m_searchButton->setText(text("Search"));
}

bool SimpleSearchForAlienStories::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return IAlienStoriesSearchEngine::event(event);
}

// Returns false in every case, so that a failing caller can record the reason and leave in one
// statement.
bool SimpleSearchForAlienStories::fail(const QString &text)
{
    m_lastError = text;
    return false;
}

bool SimpleSearchForAlienStories::documentsPage(QList<BaseDocumentDescr> &out, int page)
{
    // An empty list is a valid cached page, so presence is tested with contains() and not by
    // looking at the contents. After loadPage() succeeds with an empty query nothing is cached,
    // and value() below yields an empty list.
    if (!m_documentPages.contains(page) && !loadPage(page))
        return false;
    out = m_documentPages.value(page);
    m_lastError.clear();
    return true;
}

bool SimpleSearchForAlienStories::categoriesPage(QList<BaseCategoryDescr> &out, int page)
{
    // Unlike documentsPage(), this serves only what the cache holds and sends no request; a page
    // that is not there is an error.
    if (!m_categoryPages.contains(page))
        return fail(QStringLiteral("#error#"));
    out = m_categoryPages.value(page);
    m_lastError.clear();
    return true;
}

QString SimpleSearchForAlienStories::documentUrl(const BaseDocumentDescr &descr)
{
    if (descr.type == 5) {
        // Another user chose this address: only web addresses are opened, never local files,
        // scripts or the program's own schemes.
        const QUrl url(descr.source, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https")
                         || scheme == QLatin1String("ftp");
        return url.isValid() && web && !url.host().isEmpty() ? descr.source : QString();
    }
    return m_baseUrl + QStringLiteral("documents/%1.html").arg(descr.id);
}

QString SimpleSearchForAlienStories::categoryUrl(const BaseCategoryDescr &descr)
{
    return m_baseUrl + QStringLiteral("categories/%1.html").arg(descr.id);
}

bool SimpleSearchForAlienStories::resultsAreCategories()
{
    return m_mode == KnowDbSearch || m_mode == AllKnowDbs;
}

// The mode and query must be set before this call. Totals and pages are reset before the pane is
// sent to its first page, otherwise documentsPage() could answer from the previous search's cache.
void SimpleSearchForAlienStories::startNewSearch()
{
    if (m_pane)
        m_pane->showLoading();
    m_pagesCount = 0;
    m_total = 0;
    m_categoriesPagesCount = 0;
    m_categoriesTotal = 0;
    m_documentPages.clear();
    m_categoryPages.clear();
    if (m_pane)
        m_pane->showFirstPage();
    // Lets pending events run before the results are shown, but holds back user input so that a
    // click cannot start another search in the middle. Skipped when a mode that needs a query has
    // none. The pane is tested again afterwards because those events may have changed it.
    if (!m_query.isEmpty() || (m_mode != FullText && m_mode != KnowDbSearch))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_pane)
        m_pane->showResults();
}

void SimpleSearchForAlienStories::onSearchClicked()
{
    if (!m_form)
        return;
    m_mode = FullText;
    m_typedText = m_searchText->text();
    m_query = m_typedText;
    // Class codes are added to the typed words, separated by spaces: "tea" with codes "#a" and
    // "#b" gives "tea #a #b", and no typed text gives "#a #b" without a leading space. m_typedText
    // keeps what the user entered.
    if (!m_classFilter.isEmpty()) {
        if (!m_query.isEmpty())
            m_query.append(QLatin1Char(' '));
        m_query.append(m_classFilter.join(QLatin1Char(' ')));
    }
    startNewSearch();
    // The query is empty only when both the text and the class filter are. The warning comes after
    // the old results were reset, and the form is tested again because startNewSearch() may have
    // run events.
    if (m_query.isEmpty() && m_form)
        QMessageBox::warning(m_form, text("Searching error"), text("Empty search query"));
}

void SimpleSearchForAlienStories::onClassesFilterClicked()
{
    const AlienStoriesHooks &stories = registeredAlienStoriesHooks();
    // The three hooks are needed together: one makes the widget, one fills it and one reads it
    // back.
    if (!stories.makeClassesWidget || !stories.checkedClasses || !stories.setCheckedClasses)
        return;
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    QWidget *classes = stories.makeClassesWidget(&dialog);
    layout->addWidget(classes, 1);
    auto *close = new QPushButton(text("Close"), &dialog);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    QStringList codes = m_classFilter;
    stories.setCheckedClasses(classes, codes);
    dialog.exec();
    // Read while the dialog, which owns the widget, still exists. The choice is taken however the
    // dialog was closed, and it takes effect at the next onSearchClicked(), as no search starts
    // here.
    m_classFilter = stories.checkedClasses(classes);
}

void SimpleSearchForAlienStories::onLastDocsClicked()
{
    if (m_searchText)
        m_searchText->clear();
    m_mode = LastDocuments;
    startNewSearch();
}

void SimpleSearchForAlienStories::onAllKnowDbClicked()
{
    if (m_knowDbsSearchText)
        m_knowDbsSearchText->clear();
    m_mode = AllKnowDbs;
    startNewSearch();
}

void SimpleSearchForAlienStories::onTabIndexChanged(int index)
{
    // m_query is not touched, so going back to the full text mode repeats the last query.
    m_mode = index == 1 ? KnowDbSearch : FullText;
    startNewSearch();
}

void SimpleSearchForAlienStories::onMainWidgetDestroying()
{
    // The form's children die with it, so the pointers to them are dropped here; slots that may
    // run later test them or m_form before use.
    m_tabs.clear();
    m_lastDocsButton.clear();
    m_searchLabel.clear();
    m_searchText.clear();
    m_searchButton.clear();
    m_knowDbsSearchText.clear();
}

void SimpleSearchForAlienStories::showLastDocumentsIfEmpty()
{
    if (!m_form || m_total != 0 || m_categoriesTotal != 0)
        return;
    if (m_searchText)
        m_searchText->clear();
    m_mode = LastDocuments;
    startNewSearch();
}

bool SimpleSearchForAlienStories::loadPage(int page)
{
    // An empty query is answered locally as a success with no pages, without asking the service.
    if (m_mode == FullText && m_query.isEmpty()) {
        m_pagesCount = 0;
        m_total = 0;
        m_documentPages.clear();
        m_lastError.clear();
        return true;
    }

    // Encoded by hand: the class codes begin with "#", and "+" or "&" typed by the user must
    // reach the service as text, not as URL syntax.
    QUrl url;
    QByteArray query;
    switch (m_mode) {
    case FullText:
        url = QUrl(m_baseUrl + QStringLiteral("documents/public_search.xml"));
        // For example, "a+b & #c" is sent as "query=a%2Bb%20%26%20%23c&page=1".
        query = "query=" + QUrl::toPercentEncoding(m_query) + '&';
        break;
    case LastDocuments:
        url = QUrl(m_baseUrl + QStringLiteral("documents/public.xml"));
        break;
    case RandomDocuments:
        url = QUrl(m_baseUrl + QStringLiteral("documents/public_random.xml"));
        break;
    default:
        // The category modes have no request here, so loading a document page in them fails.
        return fail(QStringLiteral("#error#"));
    }
    query += "page=" + QByteArray::number(page);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);

    const ServiceRequest::Reply reply = ServiceRequest::getUrl(url, this);
    // Leaves without calling fail(): the owner passed to the request is this object, and once it
    // is gone its members must not be written.
    if (reply.ownerGone)
        return false;
    if (!reply.ok)
        return fail(QStringLiteral("connection error: ") + reply.errorString);

    Pagination pagination;
    if (!readPagination(reply.headers, pagination))
        return fail(QStringLiteral("Invalid pagination header"));
    // Pages are cached under the requested number, so a reply for another page would be shown in
    // the wrong place.
    if (pagination.currentPage != page)
        return fail(QStringLiteral("invalid page returned"));

    // A page that cannot be read is not kept, so that asking for it again asks the service.
    QDomDocument doc;
    if (!ServiceXml::parse(reply.body, doc))
        return fail(QStringLiteral("invalid xml"));
    const QDomElement root = doc.documentElement();
    QList<BaseDocumentDescr> documents;
    if (root.tagName() == QLatin1String("documents")) {
        for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
            const QDomElement element = node.toElement();
            if (element.isNull() || element.tagName() != QLatin1String("document"))
                continue;
            BaseDocumentDescr descr;
            // A document that cannot be parsed is skipped and the rest of the page is kept, so a
            // page may hold fewer documents than the service sent.
            if (!m_reader->parseDocument(element, descr))
                continue;
            descr.categories = {-1};
            documents.append(descr);
        }
    } else if (root.tagName() != QLatin1String("nil-classes")) {
        // A root named "nil-classes" counts as an empty page and is cached like others; a root
        // with another unexpected name is an error.
        return fail(QStringLiteral("invalid xml"));
    }

    // Stored only after the whole reply was accepted, so a failed page leaves the earlier totals
    // and cached pages as they were.
    m_total = pagination.total;
    m_pagesCount = pagination.totalPages;
    m_documentPages.insert(page, documents);
    m_lastError.clear();
    return true;
}
