/*
 * Shows a stored sensor document in a text editor beside the sensor's web page. Loading checks the
 * document type, reads the content, works out the page address and its host key from the
 * descriptor, and then fills both halves; saving goes from the editor back to the storage and
 * touches the page not at all. The web views share one profile and thus their cookies, which are
 * also passed on to MeteoServerAuth. When a log-in completes, the editors whose page is on that
 * host load it again.
 */
#include "sensoredit.h"

#include "editorcontroller.h"
#include "editordocument.h"
#include "graphicstranslator.h"
#include "iconchangingbutton.h"
#include "idocumentsstoragemanager.h"
#include "mathresources.h"
#include "meteohostkey.h"
#include "meteopageinterceptor.h"
#include "meteoserverauth.h"
#include "meteoservernetworkmanager.h"
#include "zadeauth.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkCookieJar>
#include <QWebEngineCookieStore>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QString text(const char *source)
{
    return GraphicsTranslator::text("SensorEdit", source);
}

bool isWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

SensorEdit::SensorEdit(const EditorControllerParams &params, const StoragesSet &storages,
                       DocEditorsControllersFactory *factory, IDocEditorsController *controller,
                       QWidget *parent)
    : IDocEditor(storages, factory, controller, parent)
{
    registerMathResources();
    m_editor = new EditorController(params, {}, storages.imagesDatabase, true, this);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_reset = new IconChangingButton(StatePixmaps(QStringLiteral(":/math/meteoserver.png")), right);
    m_reset->setObjectName(QStringLiteral("mathSensorResetUrlButton"));
    m_reset->setProperty("styleExButton", true);
    row->addWidget(m_reset);
    row->addStretch();
    rightLayout->addLayout(row);
    m_view = new QWebEngineView(right);
    // A page's profile is fixed when the page is made, so the view is given a page on the shared
    // profile instead of its default one. The page belongs to the view and goes with it, as a
    // profile has to outlive its pages.
    m_view->setPage(new QWebEnginePage(meteoProfile(), m_view));
    rightLayout->addWidget(m_view, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor, 1);
    layout->addWidget(right, 1);

    connect(m_view, &QWebEngineView::loadFinished, this, &SensorEdit::onPageLoadFinished);
    connect(&MeteoServerAuth::instance(), &MeteoServerAuth::authentificationComplete, this,
            &SensorEdit::onLoginComplete);
    connect(m_reset, &QAbstractButton::clicked, this, &SensorEdit::onResetUrlClicked);
    // Deletion is deferred because the signal comes from a child of this object, which must not be
    // destroyed while it is still emitting.
    connect(m_editor, &EditorController::closeEditor, this, &QObject::deleteLater);
    connect(m_editor, &EditorController::save, this, &SensorEdit::onSaveFromEditor);
    // This and the following connections relay the inner editor's signals as signals of this
    // class, so listeners can connect to SensorEdit alone.
    connect(m_editor, &EditorController::copyLinkToDocument, this, &SensorEdit::copyLinkToDocument);
    connect(m_editor, &EditorController::makeQrCodeToDocument, this,
            &SensorEdit::makeQrCodeToDocument);
    connect(m_editor, &EditorController::showDocInTree, this, &SensorEdit::showDocInTree);
    connect(m_editor, &EditorController::customSystemMenuActionTriggered, this,
            &SensorEdit::customSystemMenuActionTriggered);
    connect(m_editor, &EditorController::customSourcesMenuActionTriggered, this,
            &SensorEdit::customSourcesMenuActionTriggered);
    retranslate();
}

// The order matters: saving needs the editor's content, so it comes before clear(). It also has to
// happen in this destructor, since the overrides of this class are out of reach once the base
// destructor runs.
SensorEdit::~SensorEdit()
{
    closeChildEditors();
    save();
    if (m_editor) {
        m_editor->clear();
        delete m_editor;
        // Other methods test this pointer, so a call arriving later in the destruction finds null
        // instead of a deleted editor.
        m_editor = nullptr;
    }
    m_view->setUrl(QUrl());
}

// Returns a reference to the stored pointer, so meteoProfile() can set it and
// existingMeteoProfile() can read it without creating a profile.
static QWebEngineProfile *&madeMeteoProfile()
{
    static QWebEngineProfile *profile = nullptr;
    return profile;
}

QWebEngineProfile *SensorEdit::existingMeteoProfile()
{
    return madeMeteoProfile();
}

QWebEngineProfile *SensorEdit::meteoProfile()
{
    // Made on first use, living as long as the application.
    static QWebEngineProfile *profile = [] {
        // Giving a storage name makes the profile keep its data on disk; one without a name would
        // be off the record.
        auto *made = new QWebEngineProfile(QStringLiteral("MeteoServers"),
                                           QCoreApplication::instance());
        made->setUrlRequestInterceptor(new MeteoPageInterceptor(made));
        // Cookies the pages receive reach the servers' managers, so a log-in on a page
        // counts for the captures too.
        QObject::connect(made->cookieStore(), &QWebEngineCookieStore::cookieAdded,
                         &MeteoServerAuth::instance(),
                         [](const QNetworkCookie &cookie) {
                             MeteoServerAuth::instance().takePageCookie(cookie);
                         });
        // Recorded only after the interceptor and the cookie connection are in place.
        madeMeteoProfile() = made;
        return made;
    }();
    return profile;
}

// Gives either an http or https URL with a host, or an empty one. With service host "H/", the
// source "/s/view.php?id=3" becomes "H/s/view.php?id=3"; the service host must therefore bring its
// own scheme and closing slash.
QUrl SensorEdit::pageUrl(const QString &source, const QString &serviceHost)
{
    QUrl url(source.trimmed());
    // A path on the service has neither scheme nor host; "javascript:" or "file:" have none
    // of a web page and are refused below.
    if (url.scheme().isEmpty() && url.host().isEmpty()) {
        // A path on the service: its host, the path without its leading "/", the query.
        QString path = url.path();
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        QString address = serviceHost + path;
        // The query is copied in encoded form: a decoded "%26" would turn into "&" and split a
        // value in two when the address is parsed again.
        if (url.hasQuery())
            address += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        url = QUrl(address);
    }
    return isWebPage(url) ? url : QUrl();
}

void SensorEdit::retranslate()
{
    m_reset->setText(text("Go to initial page"));
    m_reset->setToolTip(text("Go to initial page"));
}

void SensorEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    IDocEditor::changeEvent(event);
}

// Sets page and host key together. Without a page the key is empty, which keeps onLoginComplete()
// from reacting.
void SensorEdit::buildPageUrl()
{
    m_page = pageUrl(descr().source, ZADEAuth::instance().host());
    m_hostKey = m_page.isEmpty() ? QString() : hostKey(m_page);
}

void SensorEdit::showPage()
{
    // A source that is no web page shows nothing.
    m_view->setUrl(m_page.isEmpty() ? QUrl(QStringLiteral("about:blank")) : m_page);
}

bool SensorEdit::isModified()
{
    return m_editor && m_editor->isModified();
}

bool SensorEdit::loadDocument()
{
    // Both checks come before anything is shown, so a failed load leaves the editor and the page
    // as they were.
    if (descr().type != sensorType) {
        m_lastError = text("not a sensor document");
        return false;
    }
    IDocumentsStorageManager *documents = storages().documentsManager;
    EditorDocument doc;
    if (!documents->getObjectData(descr(), &doc)) {
        m_lastError = documents->lastError();
        return false;
    }
    buildPageUrl();
    showPage();
    m_editor->loadDocument(doc);
    m_editor->setTitle(descr().title);
    return true;
}

// Refreshes the page and the title but not the text, so edits in the editor are kept.
bool SensorEdit::onDescrReloaded()
{
    buildPageUrl();
    showPage();
    m_editor->setTitle(descr().title);
    return true;
}

bool SensorEdit::reloadData()
{
    return loadDocument();
}

bool SensorEdit::saveData()
{
    if (!m_editor)
        return false;
    EditorDocument doc;
    // On this or the storage failure below, the method returns before the undo history and the
    // modified mark are reset, so the edits still count as unsaved.
    if (!m_editor->saveToDocument(doc)) {
        const QString reason = m_editor->pageError();
        m_lastError = reason.isEmpty() ? text("the page could not be read")
                                       : text("the page could not be read: %1").arg(reason);
        return false;
    }
    IDocumentsStorageManager *documents = storages().documentsManager;
    BaseDocumentDescr copy = descr();
    if (!documents->setObjectData(copy, &doc)) {
        m_lastError = documents->lastError();
        return false;
    }
    m_editor->clearUndoStack();
    m_editor->removeUnusedImages();
    // Comes last, so a modified mark set by the two calls above does not survive a successful
    // save.
    m_editor->resetModified();
    return true;
}

void SensorEdit::onReadOnlyChanged(bool readOnly)
{
    if (m_editor)
        m_editor->setReadOnly(readOnly);
}

void SensorEdit::clearDocument()
{
    if (m_editor)
        m_editor->clear();
    m_view->setUrl(QUrl());
}

void SensorEdit::onLoginComplete(const QString &host)
{
    // The signal reaches each open sensor editor; only those whose page has the same host key
    // reload. The test for an empty key keeps an editor without a page from matching an empty
    // host.
    if (!m_hostKey.isEmpty() && host == m_hostKey)
        showPage();
}

// loadFinished() carries a success flag that this slot does not take, so it runs after failed
// loads as well. The path is compared without host and query.
void SensorEdit::onPageLoadFinished()
{
    const QString path = m_view->url().path();
    // The capture pages answer the import; the user stays on the page he was on.
    if (path == QLatin1String("/generate_stat_4zade.php")
        || path == QLatin1String("/zade_api/generate_xml_4import.php"))
        m_view->back();
}

void SensorEdit::onResetUrlClicked()
{
    // Goes back to the address worked out at the last load or descriptor change, however far the
    // user has browsed from it.
    showPage();
}

void SensorEdit::onSaveFromEditor()
{
    save();
}
