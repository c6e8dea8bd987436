/*
 * Creates, edits and opens graphic, sensor and math documents. Editors and server managers reach
 * it through signals; the tables and sensor pages they send become new documents through
 * createDocument, which runs the properties dialog, stores the descriptor and then the data, and
 * uploads last if asked. Server address, icons and map settings sit in m_settings, a copy made at
 * construction and read when an editor is made. The sensor editor's menu, link and tree signals
 * are passed on as the controller's own, with the document id or the inner editor controller
 * added.
 */
#include "graphicscontroller.h"

#include "basedata.h"
#include "browsercontroller.h"
#include "documentpropertiesdialog.h"
#include "editorcontroller.h"
#include "grapheditor.h"
#include "graphicscontrollermaker.h"
#include "graphicstranslator.h"
#include "idocumentsstoragemanager.h"
#include "itypesconfig.h"
#include "mainbrowserwidget.h"
#include "mapscontrollermaker.h"
#include "mathedit.h"
#include "mathresources.h"
#include "editordocument.h"
#include "meteoserverauth.h"
#include "meteoserverauthdialog.h"
#include "meteoservernetworkmanager.h"
#include "objectssynchronizer.h"
#include "octaveserverlauncher.h"
#include "sensoredit.h"
#include "singleobjectselectdialog.h"
#include "zadeauth.h"

#include <QDebug>
#include <QMessageBox>

namespace {

// One shared list serves supportedTypes, which returns it by reference, and the type checks in
// createDocument and editDocumentProperties.
const QList<qint64> &graphicsTypes()
{
    static const QList<qint64> types{GraphicsController::sensorType, GraphicsController::mathType,
                                     GraphicsController::graphicType};
    return types;
}

// Selection of documents only, in the object selector's flags.
constexpr int documentSelection = 2;

} // namespace

GraphicsController::GraphicsController(const GraphicsControllerSettings &settings,
                                       DocEditorsControllersFactory *factory,
                                       QWidget *dialogParent, QObject *parent)
    : IDocEditorsController(settings.storages, factory, dialogParent, parent), m_settings(settings)
{
    registerMathResources();
    EditorControllerIcons::fillDefaults(m_settings.editorParams.icons);
    m_settings.editorParams.toolbarSettings.icons.fillDefaults();
    // A zoom icon supplied by the caller is kept; the built-in one only fills a null.
    if (m_settings.zoomInIcon.normal.isNull())
        m_settings.zoomInIcon = StatePixmaps(QStringLiteral(":/math/zoomup.png"));
    if (m_settings.zoomOutIcon.normal.isNull())
        m_settings.zoomOutIcon = StatePixmaps(QStringLiteral(":/math/zoomdown.png"));
    // Null while the maps module is absent: the properties dialog then shows no map.
    m_mapsController = OSMaps::makeMapsController(OSMaps::WikimediaSchema, m_settings.maps, this);
}

GraphicsController::~GraphicsController()
{
    // The editors still open hold this controller's maps controller and settings.
    closeAllEditors();
}

const QList<qint64> &GraphicsController::supportedTypes() const
{
    return graphicsTypes();
}

void GraphicsController::setOctaveServer(const QHostAddress &host, quint16 port)
{
    m_settings.octaveServerHost = host;
    m_settings.octaveServerPort = port;
}

void GraphicsController::setOctaveServerAutoStart(bool autoStart)
{
    m_settings.octaveServerAutoStart = autoStart;
}

void GraphicsController::warnManager(const QString &error)
{
    QMessageBox::warning(dialogParent(), tr("Warning!"), tr("Manager error: ") + error);
}

// descr is both input and result. For an existing document it changes only on success, and false
// can also mean that a sensor's source was left empty. For a new one, a refused round writes the
// entered values into descr so that the next dialog starts from them; they stay there even if the
// user then cancels.
bool GraphicsController::runPropertiesDialog(BaseDocumentDescr &descr, bool existing,
                                             bool &saveAndSync)
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    for (;;) {
        DocumentPropertiesDialog dialog(descr, nullptr, m_mapsController,
                                        storages().categoriesManager, documents, dialogParent());
        if (existing)
            dialog.setDescr(descr);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Starts from a copy, so fields that the dialog does not write keep their values.
        BaseDocumentDescr edited = descr;
        dialog.saveToDescr(edited);
        saveAndSync = dialog.isSaveAndSync();
        // Blanks do not count as a source: "  " is trimmed to an empty string and refused.
        if (descr.type == sensorType && edited.source.trimmed().isEmpty()) {
            QMessageBox::warning(dialogParent(), tr("Error"), tr("Sensor source can't be empty"));
            // The properties of an existing sensor are left as they were.
            if (existing)
                return false;
            descr = edited;
            continue;
        }
        descr = edited;
        return true;
    }
}

// Needs a document that is already stored, since the sync record is looked up by its local id;
// with no record, nothing is uploaded. A failed upload only warns, and the local document stays.
void GraphicsController::uploadDocument(qint64 id)
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    SyncObject record;
    record.localId = id;
    if (!documents->getSyncObjectByLocalId(record))
        return;
    ObjectsSynchronizer<BaseDocumentDescr> synchronizer(documents);
    if (!synchronizer.uploadObject(record, true)) {
        // The synchronizer's own message comes first; when it has none, the storage's last error
        // is shown.
        const QString error = synchronizer.lastError().isEmpty() ? documents->lastError()
                                                                 : synchronizer.lastError();
        warnManager(error);
    }
}

// Reports a storage failure by setting descr.id to -1 after a warning. An unsupported type, a null
// storage or a cancelled dialog returns without touching the id, so callers cannot take an
// unchanged id as success. data is optional and stays the caller's: it is used only during this
// call.
void GraphicsController::createDocument(BaseDocumentDescr &descr, bool showDialog, BaseData *data)
{
    if (!graphicsTypes().contains(descr.type))
        return;
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (!documents)
        return;
    bool saveAndSync = false;
    if (showDialog && !runPropertiesDialog(descr, false, saveAndSync))
        return;
    // Comes after the dialog, so a title the user left empty is filled in as well.
    if (descr.type == graphicType && descr.title.isEmpty())
        descr.title = QStringLiteral("New graphics");
    // The descriptor has to be stored first: the data, the clean-up and the upload below all use
    // the id that descr holds after this call.
    if (!documents->addObject(descr)) {
        descr.id = -1;
        warnManager(documents->lastError());
        return;
    }
    if (data && !documents->setObjectData(descr, data)) {
        // Copied before deleteObject runs, because that call may leave another error in its place.
        const QString error = documents->lastError();
        // A document without its data would open empty and be uploaded so: it goes again.
        if (!documents->deleteObject(descr.id))
            qWarning() << "GraphicsController: half-made document kept:" << descr.id
                       << documents->lastError();
        descr.id = -1;
        warnManager(error);
        return;
    }
    // Last, so that the upload finds the descriptor and the data already stored.
    if (saveAndSync)
        uploadDocument(descr.id);
}

void GraphicsController::editDocumentProperties(BaseDocumentDescr &descr)
{
    if (descr.id == -1 || !graphicsTypes().contains(descr.type))
        return;
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (!documents)
        return;
    // The dialog and the storage work on a copy. The caller's descr is replaced only after the
    // storage has accepted the change, so a cancel or a failure leaves it as it was.
    BaseDocumentDescr edited = descr;
    bool saveAndSync = false;
    if (!runPropertiesDialog(edited, true, saveAndSync))
        return;
    if (!documents->setObjectDescr(edited)) {
        warnManager(documents->lastError());
        return;
    }
    descr = edited;
    if (saveAndSync)
        uploadDocument(descr.id);
}

// Only the type of descr is used here; the document itself is not loaded by this method. A type
// outside the three gives null, which the caller has to expect.
IDocEditor *GraphicsController::createEditor(const BaseDocumentDescr &descr, QWidget *parent)
{
    switch (descr.type) {
    case mathType: {
        auto *editor = new MathEdit(m_settings.octaveServerHost, m_settings.octaveServerPort,
                                    storages(), factory(), this, parent);
        // Before the event loop runs again, so that it is there when the first try fails.
        if (m_settings.octaveServerAutoStart)
            editor->setServerLauncher(OctaveServerLauncher::instance());
        connect(editor, &MathEdit::exportGraphic, this,
                &GraphicsController::onExportGraphicFromMathEditor);
        // Direct: the table must be filled before the editor's emit returns.
        connect(editor, &MathEdit::selectGraphicData, this,
                &GraphicsController::onDataSelectFromMathEdit, Qt::DirectConnection);
        connect(editor, &MathEdit::showCindermoorHelp, this,
                &GraphicsController::onShowCindermoorDocForOctaveClicked);
        return editor;
    }
    case graphicType: {
        auto *editor = new GraphicEditor(storages(), factory(), this, parent);
        // A part cut from a plot takes the same path as a table from the math editor: both end up
        // as a new graphic document.
        connect(editor, &GraphicEditor::exportGraphicPart, this,
                &GraphicsController::onExportGraphicFromMathEditor);
        return editor;
    }
    case sensorType: {
        // The menu, link and tree slots connected below find their editor through sender(), so
        // these signals must come straight from the SensorEdit. Relayed through another object,
        // the cast would give null and nothing would be emitted.
        auto *editor = new SensorEdit(m_settings.editorParams, storages(), factory(), this, parent);
        connect(editor, &SensorEdit::copyLinkToDocument, this,
                &GraphicsController::onCopyLinkToDocumentFromSensorEditor);
        connect(editor, &SensorEdit::makeQrCodeToDocument, this,
                &GraphicsController::onMakeQrCodeToDocumentFromSensorEditor);
        connect(editor, &SensorEdit::customSourcesMenuActionTriggered, this,
                &GraphicsController::onCustomEditorSourceActionTriggered);
        connect(editor, &SensorEdit::customSystemMenuActionTriggered, this,
                &GraphicsController::onCustomEditorSystemActionTriggered);
        connect(editor, &SensorEdit::graphicDownloaded, this,
                &GraphicsController::onCreateGraphicFromData);
        connect(editor, &SensorEdit::showDocInTree, this,
                &GraphicsController::onShowDocInTreeFromSensorEditor);
        return editor;
    }
    default:
        return nullptr;
    }
}

// Adds the editor's inner controller to the action, so that a receiver knows which open editor the
// menu belongs to. Called directly rather than by a signal, it does nothing.
void GraphicsController::onCustomEditorSystemActionTriggered(MenuAction *action)
{
    if (auto *editor = qobject_cast<SensorEdit *>(sender()))
        emit customEditorSystemActionTriggered(action, editor->editorController());
}

void GraphicsController::onCustomEditorSourceActionTriggered(MenuAction *action)
{
    if (auto *editor = qobject_cast<SensorEdit *>(sender()))
        emit customEditorSourceActionTriggered(action, editor->editorController());
}

void GraphicsController::onMakeQrCodeToDocumentFromSensorEditor()
{
    auto *editor = qobject_cast<SensorEdit *>(sender());
    // An id of -1 marks an editor without a document, for which there is nothing to point to. The
    // two slots below keep the same rule.
    if (editor && editor->docId() != -1)
        emit makeQrCodeToDocument(editor->docId());
}

void GraphicsController::onCopyLinkToDocumentFromSensorEditor()
{
    auto *editor = qobject_cast<SensorEdit *>(sender());
    if (editor && editor->docId() != -1)
        emit copyLinkToDocument(editor->docId());
}

void GraphicsController::onShowDocInTreeFromSensorEditor()
{
    auto *editor = qobject_cast<SensorEdit *>(sender());
    if (editor && editor->docId() != -1)
        emit showDocInTree(editor->docId());
}

// The table is taken by value, so its address stays valid while the dialog inside createDocument
// is open. If the user cancels, the table is dropped.
void GraphicsController::onCreateGraphicFromData(GraphicData data)
{
    BaseDocumentDescr descr;
    descr.type = graphicType;
    createDocument(descr, true, &data);
}

void GraphicsController::onAddSensorFromMeteoServer(BaseDocumentDescr descr,
                                                    QByteArray staticHtmlDescr)
{
    BaseDocumentDescr copy = descr;
    // The id that came with the descriptor is dropped and the type is forced, so the sensor is
    // stored as a new local document, with the HTML as its content. The dialog still insists on a
    // source.
    copy.id = -1;
    copy.type = sensorType;
    EditorDocument doc(staticHtmlDescr);
    createDocument(copy, true, &doc);
}

void GraphicsController::attachHost(const QString &host)
{
    // A second connection to the same manager would make two documents from each table it sends.
    // The host string is the key exactly as given.
    if (m_attachedHosts.contains(host))
        return;
    MeteoServerNetworkManager *manager = MeteoServerAuth::instance().networkManager(host);
    m_attachedHosts.insert(host, manager);
    connect(manager, &MeteoServerNetworkManager::graphicGenerated, this,
            &GraphicsController::onCreateGraphicFromData);
    connect(manager, &MeteoServerNetworkManager::sensorSaveRequest, this,
            &GraphicsController::onAddSensorFromMeteoServer);
    // Queued: the dialog must not open inside the manager's request handling.
    connect(manager, &MeteoServerNetworkManager::loginRequested, this,
            &GraphicsController::onLoginRequested, Qt::QueuedConnection);
}

// The dialog gets the host with a closing slash, added only when absent: "host" becomes "host/"
// and "host/" stays. Its result is not used here.
void GraphicsController::onLoginRequested(const QString &host)
{
    QString address = host;
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    MeteoServerAuthDialog dialog(address, dialogParent());
    dialog.exec();
}

void GraphicsController::onExportGraphicFromMathEditor(GraphicData data)
{
    onCreateGraphicFromData(std::move(data));
}

// Fills the caller's table in place. A cancel, a chosen category, no document, another document
// type or a failed read all leave it unchanged, so the sender sees its old table.
void GraphicsController::onDataSelectFromMathEdit(GraphicData &data)
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (!documents)
        return;
    // The types configuration is optional; without it the selector gets an empty list of category
    // types.
    const QList<qint64> categoryTypes =
        m_settings.typesConfig ? m_settings.typesConfig->categoryTypes() : QList<qint64>();
    SingleObjectSelectDialog dialog(storages(), {graphicType}, categoryTypes, documentSelection,
                                    dialogParent());
    if (dialog.exec() != QDialog::Accepted || dialog.isCategorySelected())
        return;
    const qint64 id = dialog.selectedDocument();
    if (id == -1)
        return;
    // The descriptor is read again from the storage by id, so the type check rests on the stored
    // record and not on the selector's filter.
    BaseDocumentDescr descr;
    descr.id = id;
    if (!documents->getObjectDescr(descr) || descr.type != graphicType)
        return;
    // Read into a copy: a failed read must leave the caller's table as it was.
    GraphicData read;
    if (documents->getObjectData(descr, &read))
        data = read;
}

QString GraphicsController::helpAddress()
{
    // The first two letters of the locale name are the language: "de_DE" gives "de", and the
    // address ends in "de/octave".
    const QString language = GraphicsTranslator::instance()->locale().name().left(2);
    return ZADEAuth::instance().host() + language + QStringLiteral("/octave");
}

void GraphicsController::onShowCindermoorDocForOctaveClicked()
{
    // The browser is made on the first request and kept, with this controller as its parent; later
    // requests add a tab to the same window.
    if (!m_helpBrowser) {
        m_helpBrowser = new QBrows::BrowserController(m_settings.browserParams, this);
        QWidget *window = m_helpBrowser->widget();
        // Set before show, because changing window flags hides a widget. Qt::Window gives the
        // browser a window of its own, and being non-modal it leaves the editors usable.
        window->setWindowFlags(window->windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
        window->setWindowModality(Qt::NonModal);
        m_helpBrowser->setAddress(helpAddress());
    }
    m_helpBrowser->addTab(helpAddress());
    QWidget *window = m_helpBrowser->widget();
    window->show();
    window->raise();
}

void registerGraphicsControllerMaker()
{
    // Calls the overload that takes a maker, not this function again. The lambda captures nothing,
    // so it can be kept and called at any later time; the controller it makes belongs to the given
    // parent, if there is one.
    registerGraphicsControllerMaker([](const GraphicsControllerSettings &settings,
                                       DocEditorsControllersFactory *factory,
                                       QWidget *dialogParent,
                                       QObject *parent) -> IDocEditorsController * {
        return new GraphicsController(settings, factory, dialogParent, parent);
    });
}
