#pragma once

#include "editorcontrollerparams.h"
#include "graphicdata.h"
#include "idoceditor.h"
#include "menuaction.h"

#include <QUrl>

class EditorController;
class IconChangingButton;
class QWebEngineProfile;
class QWebEngineView;

// The editor of sensor documents: the stored description in a rich-text editor on the left,
// the sensor's live page on its meteo server in a web view on the right.
class SensorEdit final : public IDocEditor
{
    Q_OBJECT
public:
    static constexpr qint64 sensorType = 8;

    SensorEdit(const EditorControllerParams &params, const StoragesSet &storages,
               DocEditorsControllersFactory *factory, IDocEditorsController *controller,
               QWidget *parent = nullptr);
    ~SensorEdit() override;

    // The page of a sensor source: a path relative to the service is taken on the service
    // host. Only web pages are shown: any other scheme gives an empty URL.
    static QUrl pageUrl(const QString &source, const QString &serviceHost);
    // The profile every sensor view and meteo page shares, so a log-in to a server counts
    // for all of them.
    static QWebEngineProfile *meteoProfile();
    // That profile, or null while no meteo page was made.
    static QWebEngineProfile *existingMeteoProfile();

    bool isModified() override;
    EditorController *editorController() const { return m_editor; }
    QWebEngineView *view() const { return m_view; }
    IconChangingButton *resetButton() const { return m_reset; }
    QUrl page() const { return m_page; }
    QString pageHostKey() const { return m_hostKey; }

signals:
    void graphicDownloaded(GraphicData data);
    void copyLinkToDocument();
    void makeQrCodeToDocument();
    void customSystemMenuActionTriggered(MenuAction *action);
    void customSourcesMenuActionTriggered(MenuAction *action);
    void showDocInTree();

public slots:
    void onLoginComplete(const QString &host);
    void onPageLoadFinished();
    void onResetUrlClicked();
    void onSaveFromEditor();

protected:
    bool loadDocument() override;
    bool onDescrReloaded() override;
    bool reloadData() override;
    bool saveData() override;
    void onReadOnlyChanged(bool readOnly) override;
    void clearDocument() override;
    bool onChildDocumentCreated(const BaseDocumentDescr &) override { return true; }
    bool onChildDocumentDeleted(qint64) override { return true; }
    bool onChildEditorDestroyed(qint64) override { return true; }
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void buildPageUrl();
    void showPage();

    EditorController *m_editor = nullptr;
    QWebEngineView *m_view = nullptr;
    IconChangingButton *m_reset = nullptr;
    QUrl m_page;
    QString m_hostKey;
};
