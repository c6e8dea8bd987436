/*
 * Drives an HTML editor that runs as scripts in a web engine page, with a second page beside it
 * for viewing. Edits go out as script texts without an answer; reads wait for one through
 * m_scriptRunner, and the widget may be destroyed during the wait, hence the QPointer guards. The
 * page reports back through a bridge object. A document set before the page's instance-ready
 * message waits in m_pendingHtml and is sent when the message comes. Documents and insertions are
 * parsed and cleaned on their way in.
 */
#include "editorwidget.h"

#include "benchmark.h"
#include "documentrequestfilter.h"
#include "editorpageresources.h"
#include "editorwidgetpage.h"
#include "htmlcleaner.h"
#include "htmlsourceeditor.h"
#include "imagesdatabase.h"
#include "iphotoalbumviewer.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
#include "lxmlhtmldocument.h"
#include "lxmlhtmlnode.h"
#include "simpletagselector.h"
#include "storyphotosdataprovider.h"
#include "tracelog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEngineView>

#include <cmath>

namespace {

// Bounds the wait in export2Pdf(); printOnPrinter() waits without a limit.
constexpr int printTimeoutMsecs = 120000;
// The web engine shows HTML given to setHtml through a data: address of at most 2 MB; the
// address is percent-encoded, so larger view pages come from a file.
constexpr int viewInlineLimit = 1024 * 1024;
// How long a request of the page waits before it may read the page.
constexpr int pageRequestDelayMsecs = 5;

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

EditorWidget::EditorWidget(ImagesDatabase *images, int bodyFontSize, QWidget *parent,
                           QWebEngineProfile *profile)
    : QStackedWidget(parent), m_images(images), m_editView(new QWebEngineView(this)),
      m_viewView(new QWebEngineView(this)), m_page(new EditorWidgetPage(profile, m_editView)),
      m_scriptRunner(new JsExecScript(this)), m_bodyFontSize(bodyFontSize)
{
    // The page HTML read below lies in these resources, so they have to be registered first.
    registerEditorPageResources();
    m_editView->setPage(m_page);
    m_page->setImagesDatabase(images);
    // The page is replaced before the request filter is installed below, because the filter
    // belongs to a page and would stay behind on the old one.
    if (profile)
        m_viewView->setPage(new QWebEnginePage(profile, m_viewView));
    // The view page shows the same document HTML.
    m_viewView->page()->setUrlRequestInterceptor(
        new DocumentRequestFilter(images, m_viewView->page()));
    QFile page(QStringLiteral(":/editor/js/editor.html"));
    if (page.open(QIODevice::ReadOnly))
        m_editorPageHtml = QString::fromUtf8(page.readAll());

    auto *source = new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), this);
    // Works while the focus is in this widget or one of its children, so two editors in one window
    // do not compete for the key.
    source->setContext(Qt::WidgetWithChildrenShortcut);
    connect(source, &QShortcut::activated, this, &EditorWidget::editSource);

    addWidget(m_editView);
    addWidget(m_viewView);

    connect(m_page, &EditorWidgetPage::linkClicked, this, &EditorWidget::linkClicked);
    connect(m_page->action(QWebEnginePage::Paste), &QAction::triggered, this,
            &EditorWidget::pasteFromBuffer);
    connect(m_page, &QWebEnginePage::printRequested, this, &EditorWidget::onPrintRequested);
    // A lost render process answers no callback. What waits for one is given up here: the two
    // pending flags would otherwise refuse later requests, and the wait cursor would stay until
    // its timeout.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_renderProcessGone = true;
        m_slideShowPending = false;
        m_copyPending = false;
        endLongInsertions();
    });
    // A new load means a new document in the page, so answers still due from the old one no longer
    // count, and reads are allowed again.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_renderProcessGone = false;
        m_slideShowPending = false;
        m_copyPending = false;
        endLongInsertions();
    });

    JSQtBridge *bridge = m_page->bridge();
    const auto queued = Qt::QueuedConnection;
    // The page's answers to a read made right after one of its messages do not arrive while
    // the read waits: what the page asks for reads it without waiting, and what it asks of the
    // rest of the window is handed on once the page answers again.
    const auto later = [this](auto signal) {
        // The outer lambda takes the bridge signal's arguments by value and the inner one copies
        // them, so they are still there when the timer in afterPageMessage() fires.
        return [this, signal](auto... args) {
            afterPageMessage([this, signal, args...] { emit(this->*signal)(args...); });
        };
    };
    connect(bridge, &JSQtBridge::editImage, this, later(&EditorWidget::editImage), queued);
    connect(bridge, &JSQtBridge::saveImage, this, later(&EditorWidget::saveImage), queued);
    connect(bridge, &JSQtBridge::editLink, this, later(&EditorWidget::editLink), queued);
    connect(bridge, &JSQtBridge::updateUndoRedo, this, &EditorWidget::updateUndoRedo, queued);
    connect(bridge, &JSQtBridge::paste, this, later(&EditorWidget::pasteFromBuffer), queued);
    connect(bridge, &JSQtBridge::copy, this, &EditorWidget::onPageCopies, queued);
    connect(bridge, &JSQtBridge::cut, this, &EditorWidget::onPageCuts, queued);
    connect(bridge, &JSQtBridge::forceChanged, this, &EditorWidget::forceModified,
            Qt::DirectConnection);
    connect(bridge, &JSQtBridge::makeDocFragment, this, later(&EditorWidget::makeDocFragment),
            queued);
    // Handled inside the page's message, not queued. This handler and the one for dataReady set
    // flags and at most run scripts without waiting for a result, so the limit on reads described
    // above does not touch them.
    connect(bridge, &JSQtBridge::instanceReady, this, &EditorWidget::onJsEditorInstanceReady,
            Qt::DirectConnection);
    connect(bridge, &JSQtBridge::dataReady, this, &EditorWidget::onJsEditorDataReady,
            Qt::DirectConnection);
    connect(bridge, &JSQtBridge::contentChanged, this, &EditorWidget::contentChanged, queued);
    connect(bridge, &JSQtBridge::openLink, this,
            [this](const QString &url) { afterPageMessage([this, url] { onLinkClicked(url); }); },
            queued);
    connect(bridge, &JSQtBridge::startSlideShow, this, &EditorWidget::onPageStartsSlideShow,
            queued);
    connect(bridge, &JSQtBridge::focusCaptured, this, &EditorWidget::focusCaptured, queued);
    connect(bridge, &JSQtBridge::zoomUp, this, &EditorWidget::onZoomPlus, queued);
    connect(bridge, &JSQtBridge::zoomDown, this, &EditorWidget::onZoomMinus, queued);

    // Relative addresses in the page resolve against the program's folder. The closing slash
    // matters: without it the last part of the path would count as a file name and be dropped.
    m_page->setHtml(m_editorPageHtml,
                    QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + '/'));

    QAction *reload = m_page->action(QWebEnginePage::Reload);
    reload->setEnabled(false);
    connect(reload, &QAction::triggered, this, &EditorWidget::onReloadPage);
}

EditorWidget::~EditorWidget()
{
    qCDebug(lumenhallTrace) << "EditorWidget::~EditorWidget():1";
    // The override cursor belongs to the application, not to this widget, and would outlast it.
    endLongInsertions();
    // The page was given this view as its parent and goes with it, so both pointers are cleared.
    // Code that still runs during destruction then finds m_page null in its checks.
    delete m_editView;
    m_editView = nullptr;
    m_page = nullptr;
}

void EditorWidget::setReadTimeoutMsecs(int msecs)
{
    m_scriptRunner->setTimeoutMsecs(msecs);
}

void EditorWidget::setPdfFileChooser(std::function<QString(QWidget *)> chooser)
{
    m_pdfChooser = std::move(chooser);
}

void EditorWidget::setPrintDialog(std::function<bool(QPrinter *, QWidget *)> dialog)
{
    m_printDialog = std::move(dialog);
}

// Returns false so that a failing method can record its message and leave in one statement.
bool EditorWidget::fail(const QString &text)
{
    m_lastError = text;
    return false;
}

// ---- script texts

QString EditorWidget::escapeForScript(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.resize(text.size() * 6);
    QChar *dst = out.data();
    for (const QChar c : text) {
        const ushort u = c.unicode();
        *dst++ = QLatin1Char('\\');
        *dst++ = QLatin1Char('u');
        *dst++ = QLatin1Char(hex[(u >> 12) & 0xf]);
        *dst++ = QLatin1Char(hex[(u >> 8) & 0xf]);
        *dst++ = QLatin1Char(hex[(u >> 4) & 0xf]);
        *dst++ = QLatin1Char(hex[u & 0xf]);
    }
    return out;
}

// Makes a complete script string literal. Text from outside goes through here before it becomes
// part of a script.
static QString quoted(const QString &text)
{
    return QLatin1Char('\'') + EditorWidget::escapeForScript(text) + QLatin1Char('\'');
}

QString EditorWidget::attrMapToScript(const QMap<QString, QString> &attrs)
{
    if (attrs.isEmpty())
        return QStringLiteral("{}");
    QString out = QStringLiteral("{");
    for (auto it = attrs.cbegin(); it != attrs.cend(); ++it)
        out += quoted(it.key()) + QLatin1Char(':') + quoted(it.value()) + QLatin1Char(',');
    // The comma after the last pair is overwritten with the closing brace, so {'a':'b', becomes
    // {'a':'b'}. An empty map has to leave earlier, as this would overwrite its opening brace.
    out[out.size() - 1] = QLatin1Char('}');
    return out;
}

QString EditorWidget::escapeHtml(const QString &text)
{
    QString out = text;
    // The ampersand goes first. Replaced later, it would escape the entities written by the other
    // steps, and a less-than sign would end up as &amp;lt;.
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString EditorWidget::plainTextAsHtml(const QString &text)
{
    QString lines = text;
    // Line ends are brought to a single \n before the split, so that blank lines are found
    // whichever kind the text uses. The pair goes before the lone \r, or each \r\n would turn into
    // two line ends.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString out;
    out.reserve(lines.size() + lines.size() / 8 + 16);
    // A blank line separates paragraphs, and single line ends become breaks within one.
    // "a\nb\n\n\nc" splits into "a\nb" and "\nc"; trimming drops the spare line end, which leaves
    // two paragraphs. Blank pieces are skipped, so text of nothing but spaces gives an empty
    // string.
    const QVector<QStringRef> paragraphs = lines.splitRef(QStringLiteral("\n\n"));
    for (const QStringRef &paragraph : paragraphs) {
        const QStringRef trimmed = paragraph.trimmed();
        if (trimmed.isEmpty())
            continue;
        QString escaped = escapeHtml(trimmed.toString());
        escaped.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        out += QLatin1String("<p>") + escaped + QLatin1String("</p>");
    }
    return out;
}

void EditorWidget::runScript(const QString &script)
{
    if (m_page)
        m_page->runJavaScript(script);
}

// Does nothing while canEdit() is false, without telling the caller. The arguments are pasted into
// the script as they are, so they must be valid script literals already.
void EditorWidget::call(const QString &function, const QString &escapedArgs)
{
    if (canEdit())
        runScript(function + QLatin1Char('(') + escapedArgs + QLatin1Char(')'));
}

// Waits for the page's answer. An invalid result means failure, with the reason in m_lastError, or
// that the widget was destroyed during the wait. A caller that returns at once on an invalid
// result, as html() does, therefore touches no member of a dead object; one that goes on needs its
// own guard.
QVariant EditorWidget::read(const QString &script, bool excludeUserInput)
{
    m_lastError.clear();
    if (m_renderProcessGone) {
        fail(tr("the editing page's render process is gone"));
        return QVariant();
    }
    QPointer<EditorWidget> self(this);
    const QVariant value = m_scriptRunner->exec(m_page, script, excludeUserInput);
    if (!self)
        return QVariant();
    if (!value.isValid())
        fail(tr("the editing page did not answer"));
    return value;
}

// ---- reads

bool EditorWidget::html(QByteArray &out)
{
    m_lastError.clear();
    // In these two states the page does not hold the document: it is not ready yet, or the text
    // could not be parsed and was not shown. The kept bytes are returned instead, with a change
    // count of -1, which markSaved() ignores.
    if (!m_ready || m_pendingUnshown) {
        out = m_pendingHtml;
        m_lastReadChanges = -1;
        return true;
    }
    const QVariant value = read(QStringLiteral("getHtmlState()"), true);
    if (!value.isValid())
        return false;
    // Text and change count come in one answer, so no edit can fall between them. Two separate
    // reads could pair a text with a later count, and markSaved() would then cover edits that were
    // not in it.
    const QVariantList state = value.toList();
    if (state.size() != 2 || state.at(0).userType() != QMetaType::QString)
        return fail(tr("the editing page gave no document text"));
    out = state.at(0).toString().toUtf8();
    m_lastReadChanges = state.at(1).toLongLong();
    return true;
}

bool EditorWidget::bodyHtml(QByteArray &out)
{
    // After a successful parse in setHtml() the pending text is already the inside of the body, so
    // it is not parsed a second time.
    if (!m_ready || m_pendingUnshown) {
        out = m_pendingHtml;
        return true;
    }
    QByteArray page;
    if (!html(page))
        return false;
    LXmlHtmlDocument doc;
    // A page text that cannot be parsed is handed on whole rather than lost.
    out = doc.parse(page) ? doc.bodyInnerHtml() : page;
    return true;
}

QString EditorWidget::selectedHtml()
{
    if (!m_ready)
        return QString();
    QPointer<EditorWidget> self(this);
    const QVariant value = read(QStringLiteral("getSelectedHtml()"), false);
    if (!self)
        return QString();
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

bool EditorWidget::canUndo()
{
    if (!m_ready)
        return false;
    return read(QStringLiteral("canUndo()"), true).toBool();
}

bool EditorWidget::canRedo()
{
    if (!m_ready)
        return false;
    return read(QStringLiteral("canRedo()"), true).toBool();
}

bool EditorWidget::isModified()
{
    if (!m_ready)
        return false;
    const QVariant value = read(QStringLiteral("isModified()"), true);
    // No answer counts as modified, so that a page which fails to reply does not pass for an
    // unchanged document.
    return value.isValid() ? value.toBool() : true;
}

void EditorWidget::markSaved(qint64 changes)
{
    // The count comes from the read whose text was saved. A negative one belongs to text that did
    // not come from the page, so there is no state of the page to mark.
    if (m_ready && changes >= 0)
        runScript(QStringLiteral("markClean(%1)").arg(changes));
}

void EditorWidget::markUnmodified()
{
    if (m_ready)
        runScript(QStringLiteral("markCleanNow()"));
}

// Searches a parsed copy of the page's text and puts a line break after each match. A failed read
// or parse gives an empty result, just as no match does; m_lastError is set only by the failed
// read.
QByteArray EditorWidget::blocksHtml(const SimpleTagSelector &selector)
{
    QByteArray page;
    LXmlHtmlDocument doc;
    if (!html(page) || !doc.parse(page))
        return QByteArray();
    QByteArray out;
    doc.forEachElement(selector.tag, [&](LXmlHtmlNode *node) {
        if (selector.matches(node))
            out += node->outerHtml() + "<br/>";
    });
    return out;
}

// Compares whole names within the attribute, so "idea_header2" does not count as "idea_header".
static bool hasClass(LXmlHtmlNode *node, const QByteArray &name)
{
    return node->attr("class").split(' ').contains(name);
}

// Joins the contents of the idea blocks whose header text equals the title. The header is trimmed
// before the comparison and the title is not, so callers pass it without outer spaces, as
// ideaTitles() returns it.
QByteArray EditorWidget::ideaBlockContents(const QString &title)
{
    if (title.isEmpty())
        return QByteArray();
    QByteArray page;
    LXmlHtmlDocument doc;
    if (!html(page) || !doc.parse(page))
        return QByteArray();
    const QByteArray wanted = title.toUtf8();
    QByteArray out;
    doc.forEachElement("div", [&](LXmlHtmlNode *block) {
        if (block->attr("data-block-type") != "idea_block")
            return;
        // Header and content are gathered over the whole list before anything is decided, so their
        // order in the block does not matter. If a block has several content elements, the last
        // one is taken.
        bool matching = false;
        QByteArray content;
        bool hasContent = false;
        QList<LXmlHtmlNode *> divs = block->findElements("div");
        for (LXmlHtmlNode *div : qAsConst(divs)) {
            if (hasClass(div, "idea_header") && div->allText().trimmed() == wanted)
                matching = true;
            if (hasClass(div, "idea_content")) {
                content = div->innerHtml();
                hasContent = true;
            }
        }
        LXmlHtmlNode::deleteNodes(divs);
        if (matching && hasContent)
            out += content + "<br>";
    });
    return out;
}

QStringList EditorWidget::ideaTitles()
{
    if (!m_ready)
        return QStringList();
    QByteArray page;
    LXmlHtmlDocument doc;
    if (!html(page) || !doc.parse(page))
        return QStringList();
    // A set, so that blocks sharing a title give one entry. The order of the returned list is
    // unspecified for the same reason.
    QSet<QString> titles;
    doc.forEachElement("div", [&](LXmlHtmlNode *block) {
        if (block->attr("data-block-type") != "idea_block")
            return;
        QList<LXmlHtmlNode *> divs = block->findElements("div");
        for (LXmlHtmlNode *div : qAsConst(divs)) {
            if (hasClass(div, "idea_header")) {
                const QString text = QString::fromUtf8(div->allText()).trimmed();
                if (!text.isEmpty())
                    titles.insert(text);
                // Leaves the loop and not the lambda, because the nodes still have to be deleted
                // below. The first header of a block decides, even when its text is empty.
                break;
            }
        }
        LXmlHtmlNode::deleteNodes(divs);
    });
    return titles.values();
}

// Gives -1 for what cannot be a stored picture: no database, an empty source or an address that is
// not a local file. Callers treat every negative id as "not ours".
qint64 EditorWidget::imageIdOfSource(const QByteArray &src) const
{
    if (!m_images || src.isEmpty())
        return -1;
    const QUrl url(QString::fromUtf8(src));
    if (!url.isLocalFile())
        return -1;
    return m_images->idFromImagePath(url.toLocalFile());
}

// Duplicates are kept: a picture used twice gives its id twice, which showSlideShow() takes into
// account when it looks for the starting place. HTML that cannot be parsed gives an empty list.
QList<qint64> EditorWidget::imageIdsOfHtml(const QByteArray &html) const
{
    QList<qint64> ids;
    LXmlHtmlDocument doc;
    if (!doc.parse(html))
        return ids;
    doc.forEachElement("img", [&](LXmlHtmlNode *img) {
        const qint64 id = imageIdOfSource(img->attr("src"));
        if (id >= 0)
            ids.append(id);
    });
    return ids;
}

void EditorWidget::collectImages(QList<qint64> &ids)
{
    QByteArray page;
    if (html(page))
        ids += imageIdsOfHtml(page);
}

bool EditorWidget::canShowPhotoAlbums()
{
    return PhotoAlbums::hasPhotoAlbumViewer();
}

// ---- setting the document

QString EditorWidget::previewUrl(qint64 id) const
{
    // Uses m_images unchecked; prepareImages() and setCurrentImage() test it before they call.
    return fileUrl(m_images->previewPath(id));
}

// Cleans the document in any case, then points the pictures the database holds at their preview
// files here. The id is what identifies a picture, since a stored source may name a path that does
// not exist on this machine.
void EditorWidget::prepareImages(LXmlHtmlDocument &doc)
{
    cleanHtmlDocument(doc);
    if (!m_images)
        return;
    doc.forEachElement("img", [this](LXmlHtmlNode *img) {
        bool ok = false;
        const qint64 id = img->attr("data-local-id").toLongLong(&ok, 10);
        // A missing or non-numeric id fails the conversion, so such pictures keep the source they
        // came with. The same goes for ids the database does not have.
        if (!ok || id < 0)
            return;
        bool exists = false;
        if (m_images->hasImage(id, exists) && exists)
            img->setAttr("src", previewUrl(id).toUtf8());
    });
}

// Keeps the document first and shows it if the page is ready; if not, onJsEditorInstanceReady()
// sends it. After a successful parse the kept text is the cleaned body with local picture
// addresses, no longer the bytes passed in. Blank input that fails to parse is not treated as an
// unshown document.
void EditorWidget::setHtml(const QByteArray &html)
{
    m_pendingHtml = html;
    m_pendingUnshown = false;
    LXmlHtmlDocument doc;
    if (doc.parse(html)) {
        prepareImages(doc);
        m_pendingHtml = doc.bodyInnerHtml();
    } else if (!html.trimmed().isEmpty()) {
        // Nothing unparsed may reach the page; the text stays as it was for the next save.
        m_pendingUnshown = true;
        qWarning() << "EditorWidget: document HTML could not be parsed; not shown";
    }
    if (m_ready)
        sendPendingHtml();
}

// Scripts reach the page in the order they are run, so the mode set here holds for every
// command run after it. A channel signal would take another road and could come late.
void EditorWidget::sendReadOnly()
{
    runScript(QStringLiteral("setReadOnlyMode(%1)").arg(m_readOnly ? "true" : "false"));
}

void EditorWidget::sendPendingHtml()
{
    // Stays false until the page reports its data ready, which onJsEditorDataReady() records.
    m_documentShown = false;
    // For a text that could not be parsed the page gets an empty document, while html() goes on
    // returning the original bytes.
    const QByteArray shown = m_pendingUnshown ? QByteArray() : m_pendingHtml;
    // A long document goes as Base64, a third above its bytes, where the escaped literal is six
    // times its characters and takes the page as long to read as to show.
    if (shown.size() >= longInsertionBytes) {
        // Base64 contains neither quotes nor backslashes, so it can stand in the literal without
        // escaping.
        runScript(QStringLiteral("setEncodedHtml('") + QString::fromLatin1(shown.toBase64())
                  + QStringLiteral("')"));
        return;
    }
    runScript(QStringLiteral("setHtml(%1)").arg(quoted(QString::fromUtf8(shown))));
}

void EditorWidget::clear()
{
    if (m_ready) {
        m_documentShown = false;
        runScript(QStringLiteral("setHtml('<p></p>')"));
    }
}

void EditorWidget::clearUndoStack()
{
    if (m_ready)
        runScript(QStringLiteral("resetUndo()"));
}

void EditorWidget::setReadOnly(bool ro)
{
    // Before the page is ready the flag is just kept; onJsEditorInstanceReady() sends it.
    m_readOnly = ro;
    if (m_ready)
        sendReadOnly();
}

void EditorWidget::onJsEditorInstanceReady()
{
    // A reload after the render process died brings an empty page: the document goes back
    // in rather than an empty page waiting to be saved over it.
    const bool reloaded = m_ready;
    if (!reloaded)
        qCDebug(lumenhallTrace) << "onJsEditorInstanceReady";
    m_ready = true;
    if (m_bodyFontSize > 0)
        runScript(QStringLiteral("setBodyStyle('body{font-size: %1px;}')").arg(m_bodyFontSize));
    // Scripts run in the order they are given, so the body style and the mode are in place before
    // the document arrives.
    sendReadOnly();
    // An empty document is sent as one empty paragraph. A text that could not be parsed takes the
    // other branch, where sendPendingHtml() leaves it out of the page.
    if (m_pendingHtml.isEmpty() && !m_pendingUnshown) {
        m_documentShown = false;
        runScript(QStringLiteral("setHtml('<p></p>')"));
    } else
        sendPendingHtml();
}

void EditorWidget::onJsEditorDataReady()
{
    qCDebug(lumenhallTrace) << "onJsEditorDataReady";
    m_documentShown = true;
}

void EditorWidget::onReloadPage()
{
    if (m_page)
        m_page->setHtml(m_editorPageHtml,
                        QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + '/'));
}

// ---- edits

void EditorWidget::setBold() { call(QStringLiteral("execCmd"), QStringLiteral("'bold'")); }
void EditorWidget::setItalic() { call(QStringLiteral("execCmd"), QStringLiteral("'italic'")); }
void EditorWidget::setUnderline()
{
    call(QStringLiteral("execCmd"), QStringLiteral("'underline'"));
}
void EditorWidget::setStrike() { call(QStringLiteral("execCmd"), QStringLiteral("'strike'")); }
void EditorWidget::selectOrderedList()
{
    call(QStringLiteral("execCmd"), QStringLiteral("'numberedlist'"));
}
void EditorWidget::selectUnorderedList()
{
    call(QStringLiteral("execCmd"), QStringLiteral("'bulletedlist'"));
}
void EditorWidget::removeFormatting()
{
    if (canEdit())
        runScript(QStringLiteral("execCmd('removeFormat');"));
}
void EditorWidget::onPasteAsText()
{
    call(QStringLiteral("execCmd"), QStringLiteral("'pastetext'"));
}
void EditorWidget::undo() { call(QStringLiteral("undo")); }
void EditorWidget::redo() { call(QStringLiteral("redo")); }
void EditorWidget::makeHiddenBlock() { call(QStringLiteral("makeHiddenTag")); }
void EditorWidget::makeHidden2Block() { call(QStringLiteral("makeHidden2Tag")); }
void EditorWidget::makeAuthorBlock() { call(QStringLiteral("makeAuthorBlock")); }

void EditorWidget::setSelectionAlignment(Qt::Alignment alignment)
{
    QString command;
    // The first matching flag wins, so left combined with right gives left. Vertical flags alone
    // leave the command empty, and nothing is run.
    if (alignment & Qt::AlignLeft)
        command = QStringLiteral("justifyleft");
    else if (alignment & Qt::AlignRight)
        command = QStringLiteral("justifyright");
    else if (alignment & Qt::AlignHCenter)
        command = QStringLiteral("justifycenter");
    else if (alignment & Qt::AlignJustify)
        command = QStringLiteral("justifyblock");
    if (!command.isEmpty())
        call(QStringLiteral("execCmd"), quoted(command));
}

void EditorWidget::setTextColor(const QColor &color)
{
    // An invalid colour calls the page's function without an argument. A valid one is passed as
    // #rrggbb, so its alpha is not handed on.
    call(QStringLiteral("setTextColor"), color.isValid() ? quoted(color.name()) : QString());
}

void EditorWidget::setBGColor(const QColor &color)
{
    // Full transparency needs its own case because name() leaves out the alpha: QColor(0, 0, 0, 0)
    // would come out as #000000, a solid black.
    if (!color.isValid())
        call(QStringLiteral("setBGColor"));
    else if (color.alpha() == 0)
        call(QStringLiteral("setBGColor"), QStringLiteral("'transparent'"));
    else
        call(QStringLiteral("setBGColor"), quoted(color.name()));
}

void EditorWidget::insertTable(int cols, int rows)
{
    // The page's function takes rows before columns, the reverse of this method: insertTable(3, 2)
    // runs createTable(2,3,1).
    call(QStringLiteral("createTable"), QStringLiteral("%1,%2,1").arg(rows).arg(cols));
}

void EditorWidget::makeIdeaBlock()
{
    if (!canEdit())
        return;
    QPointer<EditorWidget> self(this);
    const QStringList titles = ideaTitles();
    if (!self)
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Idea title"));
    auto *layout = new QHBoxLayout(&dialog);
    auto *label = new QLabel(tr("title"), &dialog);
    label->setProperty("styleExLabel", true);
    auto *combo = new QComboBox(&dialog);
    combo->setEditable(true);
    // Picking a title the document already has puts the new block among those that
    // ideaBlockContents() joins under it; the editable box takes a new title as well.
    combo->addItems(titles);
    auto *ok = new QPushButton(tr("Ok"), &dialog);
    ok->setProperty("styleExButton", true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(combo, 1);
    layout->addWidget(ok);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!self)
        return;
    // call() asks canEdit() again, as the mode may have changed while the dialog was open.
    if (accepted && !combo->currentText().isEmpty())
        call(QStringLiteral("makeIdeaBlock"), quoted(combo->currentText()));
}

void EditorWidget::surroundSelectionWith(const QString &tagName, const QString &style,
                                         const QString &className, const QString &blockType,
                                         const QMap<QString, QString> &attrs)
{
    // The page's function receives its arguments by position, so this order is part of the
    // agreement with it. An empty string still goes as a quoted literal, which keeps the later
    // ones in place.
    call(QStringLiteral("surroundSelectionWith"),
         QStringList{quoted(tagName), quoted(style), quoted(className), quoted(blockType),
                     attrMapToScript(attrs)}
             .join(QLatin1Char(',')));
}

void EditorWidget::insertBookmark()
{
    surroundSelectionWith(QStringLiteral("div"), QString(),
                          QStringLiteral("semantic_block bookmark"), QStringLiteral("bookmark"),
                          {});
    // Runs after the script that makes the bookmark, so the check already finds it in the page.
    if (!m_readOnly)
        runScript(QStringLiteral("checkHeadersAndBookmarks()"));
}

void EditorWidget::setCurrentLink(const QString &href)
{
    call(QStringLiteral("setCurrentLink"), quoted(href));
}

void EditorWidget::paste()
{
    // Takes the plain text alone, even when the clipboard offers formatted content too.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (mime && mime->hasText())
        insertPlainText(mime->text());
}

void EditorWidget::insertPlainText(const QString &text)
{
    if (!text.isEmpty())
        insertHtml(plainTextAsHtml(text));
}

void EditorWidget::insertHtml(const QString &html)
{
    if (!canEdit() || !m_page)
        return;
    QByteArray body;
    {
        // The inner scope frees the parsed tree before the body is encoded for the page, so a long
        // text is not held in both forms at once. HTML that cannot be parsed is dropped here and
        // does not reach the page.
        LXmlHtmlDocument doc;
        if (!doc.parse(html.toUtf8()))
            return;
        cleanHtmlDocument(doc);
        body = doc.bodyInnerHtml();
    }
    if (body.size() < longInsertionBytes) {
        runScript(QStringLiteral("insertHtml(%1)").arg(quoted(QString::fromUtf8(body))));
        return;
    }
    // The page takes a while over a long text: the window shows so until the page answers.
    // The answer comes in a callback, never in a waiting read: a paste asked for by the page
    // gets no answer to a read while the read waits.
    if (m_pendingInsertions.isEmpty())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each long insertion has an id of its own, which the answer or the timeout removes, whichever
    // comes first. The later one finds the id gone and stays quiet, so there is at most one
    // warning for an insertion.
    const quint64 id = ++m_lastInsertionId;
    m_pendingInsertions.insert(id);
    QPointer<EditorWidget> self(this);
    QTimer::singleShot(longInsertionTimeoutMsecs, this, [self, id] {
        if (self && self->endLongInsertion(id))
            qWarning() << "EditorWidget: the page did not take a long insertion in time";
    });
    const QString script = QStringLiteral("insertLongHtml('") + QString::fromLatin1(body.toBase64())
        + QStringLiteral("')");
    m_page->runJavaScript(script, [self, id](const QVariant &inserted) {
        if (self && self->endLongInsertion(id) && !inserted.toBool())
            qWarning() << "EditorWidget: the page did not take a long insertion";
    });
}

// Returns true for the caller that actually ended the insertion. The cursor was set once, for the
// first of them, and goes back with the last: with 1 and 2 pending, ending 1 changes nothing and
// ending 2 restores it.
bool EditorWidget::endLongInsertion(quint64 id)
{
    if (!m_pendingInsertions.remove(id))
        return false;
    if (m_pendingInsertions.isEmpty())
        QApplication::restoreOverrideCursor();
    return true;
}

// Restores the cursor once however many insertions were pending, because it was set once. Qt
// stacks override cursors, so another restore, or one with nothing pending, would take away a
// cursor set by other code. Answers that still arrive find no id and do nothing.
void EditorWidget::endLongInsertions()
{
    if (m_pendingInsertions.isEmpty())
        return;
    m_pendingInsertions.clear();
    QApplication::restoreOverrideCursor();
}

static QString attr(const char *name, const QString &value)
{
    // The leading space lets the result follow a tag name or another attribute directly. Both
    // places are filled by a single arg() call: with chained calls, a sequence such as %20 in an
    // address could be taken for a place marker.
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), EditorWidget::escapeHtml(value));
}

static QString imageHtml(const QString &attrs, bool insertBr)
{
    // With insertBr the picture gets one line break before it and two after it.
    const QString img = QStringLiteral("<img%1/>").arg(attrs);
    return insertBr ? QStringLiteral("<br/>") + img + QStringLiteral("<br/><br/>") : img;
}

void EditorWidget::insertImage(const QString &url, bool insertBr)
{
    insertHtml(imageHtml(attr("src", url), insertBr));
}

void EditorWidget::insertImage(const QString &url, int width, int height, bool insertBr)
{
    // The arg() calls apply to the literal alone, before the joining, so percent signs in the
    // address are left untouched.
    insertHtml(imageHtml(attr("src", url) + QStringLiteral(" width=%1 height=%2").arg(width).arg(height),
                         insertBr));
}

void EditorWidget::insertImage(const QString &url, qint64 id, bool insertBr)
{
    // The id lets prepareImages() give the picture a current preview address whenever the saved
    // document is set again.
    insertHtml(imageHtml(attr("src", url) + attr("data-local-id", QString::number(id)), insertBr));
}

void EditorWidget::insertLink(const QString &src)
{
    // Asked before the read, which would make the user wait for nothing: insertHtml() refuses in
    // this state anyway.
    if (!canEdit())
        return;
    QPointer<EditorWidget> self(this);
    const QString selected = selectedHtml();
    if (!self)
        return;
    // The selection is HTML already; only a bare address needs escaping as text.
    const QString content = selected.isEmpty() ? escapeHtml(src) : selected;
    insertHtml(QStringLiteral("<a%1>%2</a>").arg(attr("href", src), content));
}

void EditorWidget::insertLink(const QString &text, const QString &src)
{
    insertHtml(QStringLiteral("<a%1>%2</a>")
                   .arg(attr("href", src), escapeHtml(text.isEmpty() ? src : text)));
}

void EditorWidget::onInsertLink(const QString &text, const QString &link)
{
    insertHtml(QStringLiteral("<a%1>%2</a><br/>").arg(attr("href", link), escapeHtml(text)));
}

void EditorWidget::insertIframe(const QString &src)
{
    insertHtml(QStringLiteral("<iframe%1/>").arg(attr("src", src)));
}

// Width is in pixels or in percent, height has no unit: (50, 300, false) gives width=50%
// height=300.
static QString sizeAttrs(int width, int height, bool widthInPx)
{
    return QStringLiteral(" width=%1%2 height=%3")
        .arg(width)
        .arg(widthInPx ? QString() : QStringLiteral("%"))
        .arg(height);
}

void EditorWidget::insertIframe(const QString &src, int width, int height, bool widthInPx)
{
    insertHtml(QStringLiteral("<br/><iframe%1%2/><br/>")
                   .arg(attr("src", src), sizeAttrs(width, height, widthInPx)));
}

void EditorWidget::insertVideo(const QString &url)
{
    insertHtml(QStringLiteral("<br/><video%1 controls/><br/>").arg(attr("src", url)));
}

void EditorWidget::insertVideo(const QString &url, int width, int height, bool widthInPx)
{
    insertHtml(QStringLiteral("<br/><video%1%2 controls/><br/>")
                   .arg(attr("src", url), sizeAttrs(width, height, widthInPx)));
}

void EditorWidget::insertAudio(const QString &url)
{
    insertHtml(QStringLiteral("<br/><audio%1 controls/><br/>").arg(attr("src", url)));
}

void EditorWidget::insertDelimeter() { insertHtml(QStringLiteral("<hr/>")); }
void EditorWidget::makeLineBreak() { insertHtml(QStringLiteral("<br/>")); }

void EditorWidget::setCurrentImage(qint64 id)
{
    if (!m_images)
        return;
    // Both values go as strings, the id included, and are filled in by one arg() call.
    runScript(QStringLiteral("setCurrentImgSrc(%1,%2)")
                  .arg(quoted(previewUrl(id)), quoted(QString::number(id))));
}

void EditorWidget::setFontFamilyAndSize(const QString &family, int size)
{
    runScript(QStringLiteral("setFontFamilyAndSize(%1,%2)").arg(quoted(family)).arg(size));
}

bool EditorWidget::scrollToHeader(const QString &index)
{
    bool ok = false;
    // Only a number gets into the script. Text such as "abc" or an empty index returns false
    // without asking the page, and a page that does not answer reads as false too.
    const int n = index.trimmed().toInt(&ok);
    if (!ok || !m_ready)
        return false;
    return read(QStringLiteral("scrollToHeader(%1)").arg(n), true).toBool();
}

bool EditorWidget::scrollToBookmark(const QString &index)
{
    bool ok = false;
    const int n = index.trimmed().toInt(&ok);
    if (!ok || !m_ready)
        return false;
    return read(QStringLiteral("scrollToBookmark(%1)").arg(n), true).toBool();
}

void EditorWidget::setFocus()
{
    // This widget is merely the stack around the two views; the keys have to go to the edit view.
    m_editView->setFocus(Qt::OtherFocusReason);
}

void EditorWidget::onLinkClicked(const QString &url)
{
    // Tolerant parsing accepts addresses with small slips, such as an unencoded space, which links
    // in documents often have.
    emit linkClicked(QUrl(url, QUrl::TolerantMode));
}

// ---- clipboard

bool EditorWidget::selectionForClipboard(QByteArray &full, QByteArray &text)
{
    QPointer<EditorWidget> self(this);
    const QByteArray html = selectedHtml().toUtf8();
    if (!self)
        return false;
    return clipboardOfSelection(html, full, text);
}

// Works on HTML already read, so the waiting copy and the callback from the page can share it.
// Returns false for an empty selection or one that cannot be parsed, and then leaves both outputs
// as they were.
bool EditorWidget::clipboardOfSelection(const QByteArray &html, QByteArray &full,
                                        QByteArray &text) const
{
    if (html.isEmpty())
        return false;
    LXmlHtmlDocument doc;
    if (!doc.parse(html))
        return false;
    cleanHtmlDocument(doc);
    doc.forEachElement("img", [this](LXmlHtmlNode *img) {
        const qint64 id = imageIdOfSource(img->attr("src"));
        if (id < 0)
            return;
        // A non-negative id comes only from a set m_images, so it needs no check here. Pictures
        // leave with the address of their image file, not the one shown in the page, and without
        // data-local-id, a number that has meaning in this database alone.
        img->setAttr("src", fileUrl(m_images->imagePath(id)).toUtf8());
        img->removeAttr("data-local-id");
    });
    full = doc.toHtml();
    text = doc.allText();
    return true;
}

void EditorWidget::afterPageMessage(std::function<void()> request)
{
    if (!m_page || m_renderProcessGone)
        return;
    // A timer's event, not a posted one, and a little later: a read made from the events that
    // follow the page's message waits in vain for the engine's work that brings its answer.
    auto *timer = new QTimer(this);
    // The timer is a child of this widget and the connection has the widget as its context, so a
    // request still waiting is dropped when the widget goes.
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, request] {
        // Asked for before the request runs, since the request may destroy this widget and the
        // timer with it. The deletion itself waits, because the timer's signal is still being
        // delivered.
        timer->deleteLater();
        request();
    });
    timer->start(pageRequestDelayMsecs);
}

void EditorWidget::onPageCopies()
{
    copySelectionFromPage(false);
}

void EditorWidget::onPageCuts()
{
    copySelectionFromPage(true);
}

void EditorWidget::copySelectionFromPage(bool cut)
{
    if (!m_ready || !m_page || m_renderProcessGone || m_copyPending)
        return;
    // One copy at a time: further ones are ignored until the answer is in. A new load or a lost
    // render process clears the flag, and an answer that comes after that is discarded.
    m_copyPending = true;
    QPointer<EditorWidget> self(this);
    m_page->runJavaScript(QStringLiteral("getSelectedHtml()"), [self, cut](const QVariant &value) {
        if (!self || !self->m_copyPending)
            return;
        self->m_copyPending = false;
        QByteArray full, text;
        if (value.userType() != QMetaType::QString
            || !self->clipboardOfSelection(value.toString().toUtf8(), full, text))
            return;
        auto *mime = new QMimeData;
        mime->setHtml(QString::fromUtf8(full));
        // The extra format goes with a copy and not with a cut, as in onCopyToBuffer() and
        // onCutToBuffer().
        if (!cut)
            mime->setData(QStringLiteral("text/cindermoor-html"), full);
        mime->setText(QString::fromUtf8(text));
        // The clipboard takes ownership of the data object.
        QGuiApplication::clipboard()->setMimeData(mime);
        // The selection is deleted after the clipboard has it, so a failed read or parse costs no
        // text. In read-only mode a cut ends as a copy.
        if (cut && !self->m_readOnly)
            self->runScript(QStringLiteral("deleteSelected()"));
    });
}

void EditorWidget::onCopyToBuffer()
{
    if (!m_ready)
        return;
    QPointer<EditorWidget> self(this);
    QByteArray full, text;
    // Waits for the page's answer, unlike copySelectionFromPage(), so it must not be called
    // straight from one of the page's messages.
    const bool ok = selectionForClipboard(full, text);
    if (!self || !ok)
        return;
    auto *mime = new QMimeData;
    mime->setHtml(QString::fromUtf8(full));
    mime->setData(QStringLiteral("text/cindermoor-html"), full);
    mime->setText(QString::fromUtf8(text));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void EditorWidget::onCutToBuffer()
{
    if (!m_ready)
        return;
    QPointer<EditorWidget> self(this);
    QByteArray full, text;
    const bool ok = selectionForClipboard(full, text);
    if (!self || !ok)
        return;
    auto *mime = new QMimeData;
    mime->setHtml(QString::fromUtf8(full));
    mime->setText(QString::fromUtf8(text));
    QGuiApplication::clipboard()->setMimeData(mime);
    // Comes last for the same reason as in copySelectionFromPage(): nothing is removed unless the
    // clipboard was filled.
    if (!m_readOnly)
        runScript(QStringLiteral("deleteSelected()"));
}

// ---- view mode and zoom

void EditorWidget::toggleEditViewMode()
{
    // Going back takes no work, as the edit page kept its document. The view page is built anew on
    // each switch to it.
    if (currentIndex() == ViewPage) {
        setCurrentIndex(EditPage);
        return;
    }
    QByteArray body;
    if (!bodyHtml(body)) {
        qWarning() << "EditorWidget: view mode:" << m_lastError;
        return;
    }
    LXmlHtmlDocument doc;
    // The comma expression cleans the document before its body is taken. A body that cannot be
    // parsed is shown as nothing rather than passed on raw.
    body = doc.parse(body) ? (cleanHtmlDocument(doc), doc.bodyInnerHtml()) : QByteArray();
    QFile file(QStringLiteral(":/editor/js/view.html"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray page = file.readAll();
    QByteArray title = m_title.toUtf8();
    title.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    // The title goes in before the body, so marker text inside the document is not replaced. The
    // title itself cannot contain the second marker, since its less-than signs are already
    // escaped.
    page.replace("<!--1-->", title);
    // The 8 below is the length of this marker; the two have to change together.
    const int at = page.indexOf("<!--2-->");
    if (at >= 0)
        page.replace(at, 8, body);
    const QString folder = m_images ? QDir(m_images->storagePath()).absolutePath() : QString();
    // Relative addresses in the document resolve against the folder of the images database. The
    // slash marks the path as a folder.
    const QUrl base = QUrl::fromLocalFile(folder + '/');
    QWebEnginePage *view = m_viewView->page();
    if (page.size() <= viewInlineLimit) {
        view->setHtml(QString::fromUtf8(page), base);
    } else {
        // A member and not a local, because the file is deleted with its object while the view
        // loads it after this method has returned. Setting a new one removes the file of the
        // previous switch.
        m_viewFile.reset(new QTemporaryFile(QDir::tempPath()
                                            + QStringLiteral("/lumenhall-view-XXXXXX.html")));
        // A page loaded from a file would resolve relative addresses against the temporary folder;
        // the base element points them back to the one setHtml() is given in the other branch.
        const QByteArray baseTag = "<base href=\"" + escapeHtml(base.toString()).toUtf8() + "\">";
        page.replace("<head>", "<head>" + baseTag);
        // Flushed so that the whole page is on disk before the engine opens the file by name. On
        // failure the edit page stays in front.
        if (!m_viewFile->open() || m_viewFile->write(page) != page.size() || !m_viewFile->flush()) {
            qWarning() << "EditorWidget: can't write the view page:" << m_viewFile->errorString();
            return;
        }
        view->load(QUrl::fromLocalFile(m_viewFile->fileName()));
    }
    setCurrentIndex(ViewPage);
}

void EditorWidget::applyZoom()
{
    // Four steps double or halve the scale: step 4 gives 2.0, step -4 gives 0.5 and step 1 about
    // 1.19. The limits in onZoomPlus() and onZoomMinus() keep the factor well within the 0.25 to
    // 5.0 the engine accepts.
    if (m_page)
        m_page->setZoomFactor(std::pow(2.0, m_zoomStep * 0.25));
}

void EditorWidget::onZoomPlus()
{
    if (m_zoomStep >= 4)
        return;
    ++m_zoomStep;
    applyZoom();
}

void EditorWidget::onZoomMinus()
{
    if (m_zoomStep <= -4)
        return;
    --m_zoomStep;
    applyZoom();
}

// ---- albums

bool EditorWidget::fillPhotos(StoryPhotosDataProvider &provider)
{
    QList<qint64> ids;
    // A waiting read, during which the widget may go. After it only the local list and the
    // caller's provider are used, so the caller can test its guard once this has returned.
    collectImages(ids);
    provider.imageIds = ids;
    return !ids.isEmpty();
}

PhotoAlbums::LinkHandler EditorWidget::linkHandler()
{
    // The album views run modally: the editor may be closed before a link arrives.
    QPointer<EditorWidget> self(this);
    return [self](const QString &link) {
        if (self)
            self->onLinkClicked(link);
    };
}

void EditorWidget::viewPhotoAlbum()
{
    std::unique_ptr<PhotoAlbums::IPhotoAlbumViewer> viewer(PhotoAlbums::makePhotoAlbumViewer());
    if (!viewer || !m_images)
        return;
    QPointer<EditorWidget> self(this);
    StoryPhotosDataProvider provider(m_images);
    fillPhotos(provider);
    if (!self)
        return;
    viewer->showAlbum(&provider, this, linkHandler());
}

// Reads the page by waiting. For a request that comes from the page itself,
// onPageStartsSlideShow() does the same through a callback.
void EditorWidget::onStartSlideShow(const QString &src)
{
    const qint64 id = imageIdOfSource(src.toUtf8());
    if (id < 0 || !PhotoAlbums::hasPhotoAlbumViewer())
        return;
    QPointer<EditorWidget> self(this);
    QList<qint64> ids;
    collectImages(ids);
    if (self)
        showSlideShow(ids, id);
}

void EditorWidget::onPageStartsSlideShow(const QString &src)
{
    const qint64 id = imageIdOfSource(src.toUtf8());
    if (id < 0 || !PhotoAlbums::hasPhotoAlbumViewer() || !m_page || m_slideShowPending)
        return;
    // With an unparsed document the page is empty, so it would have no pictures to give.
    if (!m_ready || m_pendingUnshown || m_renderProcessGone)
        return;
    // Repeated requests start one show. A new load or a lost render process clears the flag, and a
    // late answer is then ignored.
    m_slideShowPending = true;
    QPointer<EditorWidget> self(this);
    m_page->runJavaScript(QStringLiteral("getHtml()"), [self, id](const QVariant &value) {
        if (!self || !self->m_slideShowPending)
            return;
        self->m_slideShowPending = false;
        if (value.userType() != QMetaType::QString) {
            qWarning() << "EditorWidget: the editing page gave no document for the slide show";
            return;
        }
        const QList<qint64> ids = self->imageIdsOfHtml(value.toString().toUtf8());
        // The view runs modally: it starts once the engine's callback has returned.
        QTimer::singleShot(0, self, [self, ids, id] {
            if (self)
                self->showSlideShow(ids, id);
        });
    });
}

void EditorWidget::showSlideShow(const QList<qint64> &ids, qint64 startId)
{
    std::unique_ptr<PhotoAlbums::IPhotoAlbumViewer> viewer(PhotoAlbums::makePhotoAlbumViewer());
    if (!viewer || !m_images || ids.isEmpty())
        return;
    StoryPhotosDataProvider provider(m_images);
    provider.imageIds = ids;
    // The last place of the picture is taken: with ids 5, 7, 5 a start at 5 gives place 2. A
    // picture missing from the list gives -1, which becomes the first place.
    const int start = ids.lastIndexOf(startId);
    viewer->startSlideShow(&provider, qMax(0, start), this, linkHandler());
}

// ---- source, printing

void EditorWidget::editSource()
{
    QByteArray text;
    if (!html(text)) {
        qWarning() << "EditorWidget: source:" << m_lastError;
        return;
    }
    QPointer<EditorWidget> self(this);
    HtmlSourceEditor dialog(this);
    dialog.setHtml(text);
    dialog.showMaximized();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The edited source goes the way of a new document: parsed, cleaned and given local picture
    // addresses before it is shown.
    if (self && accepted)
        setHtml(dialog.html());
}

bool EditorWidget::export2Pdf()
{
    const QString name = m_pdfChooser
        ? m_pdfChooser(this)
        : QFileDialog::getSaveFileName(this, tr("File name"), QString(), tr("Pdf files (*.pdf)"));
    // An empty name means that no file was chosen. This returns false like a failure but leaves
    // m_lastError as it was.
    if (name.isEmpty() || !m_page)
        return false;
    QPointer<EditorWidget> self(this);
    QEventLoop loop;
    bool finished = false;
    bool success = false;
    // Connected before the printing starts, so the signal cannot be missed. The loop is the
    // context object, so the connection, with its references to these locals, ends with this call
    // even when the widget is gone.
    auto done = connect(m_page, &QWebEnginePage::pdfPrintingFinished, &loop,
                        [&](const QString &, bool ok) {
                            finished = true;
                            success = ok;
                            loop.quit();
                        });
    // On timeout the loop ends with finished still false, which is reported below as a failure.
    QTimer::singleShot(printTimeoutMsecs, &loop, &QEventLoop::quit);
    m_page->printToPdf(name, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    // User input is held back during the wait, but other events are still handled and may destroy
    // the widget, hence the test that follows.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return false;
    disconnect(done);
    if (!finished || !success)
        return fail(tr("can't write the PDF file %1").arg(name));
    return true;
}

bool EditorWidget::printOnPrinter(QPrinter *printer)
{
    if (!printer || !m_page)
        return false;
    // The engine draws into the printer until it calls back, and a print cannot be cancelled:
    // the wait ends only with the callback or with the page or its render process, so the
    // caller's printer outlives the engine's use of it.
    QPointer<EditorWidget> self(this);
    QEventLoop loop;
    // Shared and not a plain local: if the page is destroyed or its process lost, this method
    // returns first and the callback may still run afterwards. The guarded loop pointer covers the
    // same case.
    auto state = std::make_shared<std::pair<bool, bool>>(false, false); // finished, success
    QPointer<QEventLoop> waiting(&loop);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
    connect(m_page, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_page->print(printer, [state, waiting](bool ok) {
        *state = {true, ok};
        if (waiting)
            waiting->quit();
    });
    // The callback may come before the loop runs. Quitting a loop that is not running has no
    // effect, so entering it then would wait for a second answer that does not come.
    if (!state->first)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return false;
    if (!state->first || !state->second)
        return fail(tr("printing failed"));
    return true;
}

void EditorWidget::printAll()
{
    onPrintRequested();
}

void EditorWidget::onPrintRequested()
{
    // Lives here until printOnPrinter() returns, which covers the time the engine draws into it.
    // The dialog, or the function that replaces it, sets it up.
    QPrinter printer;
    QPointer<EditorWidget> self(this);
    bool accepted = false;
    if (m_printDialog) {
        accepted = m_printDialog(&printer, this);
    } else {
        QPrintDialog dialog(&printer, this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    // The dialog runs its own event loop, so the widget may have gone before it returns.
    if (self && accepted)
        printOnPrinter(&printer);
}
