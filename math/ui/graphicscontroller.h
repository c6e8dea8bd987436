#pragma once

#include "graphicdata.h"
#include "graphicscontrollersettings.h"
#include "idoceditorscontroller.h"
#include "igraphicdatareceiver.h"
#include "menuaction.h"


class BaseData;
class EditorController;

namespace OSMaps {
class IMapsController;
}
namespace QBrows {
class BrowserController;
}

// The editors controller of graphic (6), sensor (8) and math (9) documents: makes and edits
// their descriptors through the document properties dialog, opens their editors, turns tables
// from elsewhere (the IoT module, the math editor, a plot's export) into new graphic documents
// and shows the Octave help in a browser window of its own.
class GraphicsController final : public IDocEditorsController, public IGraphicDataReceiver
{
    Q_OBJECT
public:
    static constexpr qint64 graphicType = 6;
    static constexpr qint64 sensorType = 8;
    static constexpr qint64 mathType = 9;

    GraphicsController(const GraphicsControllerSettings &settings,
                       DocEditorsControllersFactory *factory, QWidget *dialogParent,
                       QObject *parent = nullptr);
    ~GraphicsController() override;

    const QList<qint64> &supportedTypes() const override;
    void editDocumentProperties(BaseDocumentDescr &descr) override;
    void createDocument(BaseDocumentDescr &descr, bool showDialog, BaseData *data) override;
    IDocEditor *createEditor(const BaseDocumentDescr &descr, QWidget *parent) override;
    void createGraphicFromData(const GraphicData &data) override { onCreateGraphicFromData(data); }

    // Editors made afterwards connect to this Octave server.
    void setOctaveServer(const QHostAddress &host, quint16 port);
    // Whether editors made afterwards start the local Octave server when they find none.
    void setOctaveServerAutoStart(bool autoStart);

    const GraphicsControllerSettings &settings() const { return m_settings; }
    OSMaps::IMapsController *mapsController() const { return m_mapsController; }
    // The Octave help browser; null until the help was first asked for.
    QBrows::BrowserController *helpBrowser() const { return m_helpBrowser; }
    QStringList attachedHosts() const { return m_attachedHosts.keys(); }
    // The service host + the interface language + "/octave".
    static QString helpAddress();

signals:
    void customEditorSystemActionTriggered(MenuAction *action, EditorController *controller);
    void customEditorSourceActionTriggered(MenuAction *action, EditorController *controller);
    void copyLinkToDocument(qint64 id);
    void makeQrCodeToDocument(qint64 id);
    void showDocInTree(qint64 id);

public slots:
    void onCreateGraphicFromData(GraphicData data);
    void onAddSensorFromMeteoServer(BaseDocumentDescr descr, QByteArray staticHtmlDescr);
    // Takes the server's captures (tables and sensors) into this controller's storage, once.
    void attachHost(const QString &host);
    void onLoginRequested(const QString &host);
    void onDataSelectFromMathEdit(GraphicData &data);
    void onShowCindermoorDocForOctaveClicked();
    void onExportGraphicFromMathEditor(GraphicData data);
    void onCustomEditorSystemActionTriggered(MenuAction *action);
    void onCustomEditorSourceActionTriggered(MenuAction *action);
    void onMakeQrCodeToDocumentFromSensorEditor();
    void onCopyLinkToDocumentFromSensorEditor();
    void onShowDocInTreeFromSensorEditor();

private:
    // Runs the properties dialog until it is rejected or gives a usable descriptor; false when
    // rejected. `saveAndSync` tells whether the user asked for an upload.
    bool runPropertiesDialog(BaseDocumentDescr &descr, bool existing, bool &saveAndSync);
    void uploadDocument(qint64 id);
    void warnManager(const QString &error);

    GraphicsControllerSettings m_settings;
    QHash<QString, QObject *> m_attachedHosts;   // the servers' network managers, not owned
    OSMaps::IMapsController *m_mapsController = nullptr;
    QBrows::BrowserController *m_helpBrowser = nullptr;
};

// Hands the editors area this module's controller maker.
void registerGraphicsControllerMaker();
