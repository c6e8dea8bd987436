/*
 * Turns the body HTML of an editor into two trees and turns double clicks on them back into
 * scrolling. Parsing stores the page's own index of each header or bookmark in its tree item, and
 * the click handlers hand that index to the editor. The trees are a snapshot: they are rebuilt
 * when an editor is set, when refresh() is called and when the header tree gains focus, not while
 * the user types.
 */
#include "viewcontentswidget.h"

#include "editortranslator.h"
#include "editorwidget.h"
#include "lxmlhtmldocument.h"
#include "lxmlhtmlnode.h"

#include <QEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Levels listed in the contents; lower levels are too fine to navigate by.
const QList<QByteArray> &headerTags()
{
    // The position in this list is the level used by fillFromHtml(), h1 being 0 and h5 being 4, so
    // its length must match the array of last items there.
    static const QList<QByteArray> tags = {"h1", "h2", "h3", "h4", "h5"};
    return tags;
}

// The item has no parent yet; the caller must add it to a tree or another item, which then owns
// it. The index goes into the user role, where the double click handlers look for it.
QTreeWidgetItem *makeItem(LXmlHtmlNode *element, const QByteArray &index)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, QString::fromUtf8(element->allText()).trimmed());
    item->setData(0, Qt::UserRole, QString::fromUtf8(index));
    return item;
}

} // namespace

ViewContentsWidget::ViewContentsWidget(QWidget *parent) : QWidget(parent)
{
    m_headersLabel = new QLabel(this);
    m_headersTree = new QTreeWidget(this);
    m_headersTree->setHeaderHidden(true);
    m_bookmarksLabel = new QLabel(this);
    m_bookmarksTree = new QTreeWidget(this);
    m_bookmarksTree->setHeaderHidden(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_headersLabel);
    layout->addWidget(m_headersTree, 1);
    layout->addWidget(m_bookmarksLabel);
    layout->addWidget(m_bookmarksTree, 1);
    setFocusPolicy(Qt::StrongFocus);

    // Without this filter the focus events of the tree would not reach eventFilter(), and the
    // contents would not be refreshed on focus.
    m_headersTree->installEventFilter(this);
    connect(m_headersTree, &QTreeWidget::itemDoubleClicked, this,
            &ViewContentsWidget::onContentsTreeItemDClicked);
    connect(m_bookmarksTree, &QTreeWidget::itemDoubleClicked, this,
            &ViewContentsWidget::onBookmarksTreeItemDClicked);
    retranslate();
}

void ViewContentsWidget::setEditor(EditorWidget *editor)
{
    m_editor = editor;
    refresh();
}

void ViewContentsWidget::refresh()
{
    // Cleared before the read, so a missing editor or a failed read leaves empty trees rather than
    // the previous document's.
    m_headersTree->clear();
    m_bookmarksTree->clear();
    if (!m_editor)
        return;
    QPointer<ViewContentsWidget> self(this);
    QByteArray body;
    const bool read = m_editor->bodyHtml(body);
    // The read waits for the page; the widget may have gone meanwhile.
    if (!self || !read)
        return;
    fillFromHtml(body);
}

void ViewContentsWidget::fillFromHtml(const QByteArray &bodyHtml)
{
    m_headersTree->clear();
    m_bookmarksTree->clear();
    LXmlHtmlDocument doc;
    if (bodyHtml.isEmpty() || !doc.parse(bodyHtml))
        return;

    // The last item of each level, h1 to h5; a higher level does not forget the lower ones.
    QTreeWidgetItem *last[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // A header goes under the latest header exactly one level up, or to the top if there has been
    // none. For h1 A, h2 B, h1 C, h3 D visited in that order, A and C are top items, B is under A,
    // and D is under B, because last[1] still holds B. An h3 met before the first h2 is a top
    // item, even after an h1.
    doc.forEachElement(QByteArray(), [this, &last](LXmlHtmlNode *element) {
        const int level = headerTags().indexOf(element->tagName());
        if (level < 0)
            return;
        const QByteArray index = element->attr("data-cm-hindex");
        // A header without an index is left out, as there would be nothing to scroll to; it does
        // not become a parent either.
        if (index.isEmpty())
            return;
        QTreeWidgetItem *item = makeItem(element, index);
        if (level > 0 && last[level - 1])
            last[level - 1]->addChild(item);
        else
            m_headersTree->addTopLevelItem(item);
        last[level] = item;
    });
    doc.forEachElement("div", [this](LXmlHtmlNode *element) {
        if (element->attr("data-block-type") != "bookmark")
            return;
        const QByteArray index = element->attr("data-cm-bindex");
        if (index.isEmpty())
            return;
        m_bookmarksTree->addTopLevelItem(makeItem(element, index));
    });
    m_headersTree->expandAll();
}

void ViewContentsWidget::onContentsTreeItemDClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString index = item->data(0, Qt::UserRole).toString();
    // The editor is held by a QPointer, so it reads as null once deleted and a click on a leftover
    // item does nothing.
    if (index.isEmpty() || !m_editor)
        return;
    m_editor->scrollToHeader(index);
    emit scrolledToHeader(index);
}

void ViewContentsWidget::onBookmarksTreeItemDClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString index = item->data(0, Qt::UserRole).toString();
    if (index.isEmpty() || !m_editor)
        return;
    m_editor->scrollToBookmark(index);
    emit scrolledToBookmark(index);
}

bool ViewContentsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_headersTree && event->type() == QEvent::FocusIn)
        refresh();
    // The event is passed on, so the tree still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

void ViewContentsWidget::retranslate()
{
    const QString text = EditorTranslator::text("ViewContentsWidget", "Contents");
    m_headersLabel->setText(text);
    m_bookmarksLabel->setText(text);
}

void ViewContentsWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
