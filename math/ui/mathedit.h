#pragma once

#include "graphicdata.h"
#include "idoceditor.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QPointer>

#include <functional>

class IconChangingButton;
class MathEditGraphicItem;
class MathEditItem;
class MathEditOctaveEditor;
class OctaveServerConnection;
class OctaveServerLauncher;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTextEdit;
class VerticalOnlyScrollArea;

// The editor of math documents: Octave source pieces and tables one under another, run on and
// exchanged with an Octave server through the editor's own connection, whose output the
// console shows.
class MathEdit final : public IDocEditor
{
    Q_OBJECT
public:
    static constexpr qint64 mathType = 9;

    // Picks the CSV file to import; empty for none. Tests put their own in.
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    MathEdit(const QHostAddress &octaveHost, quint16 octavePort, const StoragesSet &storages,
             DocEditorsControllersFactory *factory, IDocEditorsController *controller,
             QWidget *parent = nullptr);
    ~MathEdit() override;

    // Always: the document is written at every save and close.
    bool isModified() override { return true; }

    // Replaces every item with those of the document.
    void setData(const MathData &data);
    // The items in the splitter's order; the comment is empty.
    MathData data() const;

    // When nothing listens at the editor's loopback address, the server is started through
    // the launcher and connected to once it listens; null (the default) never starts one.
    void setServerLauncher(OctaveServerLauncher *launcher);
    // A server is being started for this editor.
    bool isStartingServer() const { return m_startingServer; }

    OctaveServerConnection *connection() const { return m_connection; }
    QList<MathEditItem *> items() const;
    QTextEdit *console() const { return m_console; }
    QLineEdit *commandLine() const { return m_command; }
    QPushButton *connectButton() const;
    QSplitter *splitter() const { return m_splitter; }

signals:
    // Filled by the receiver before it returns.
    void selectGraphicData(GraphicData &data);
    void exportGraphic(GraphicData data);
    void showCindermoorHelp();

public slots:
    void onAddDataToOctaveClicked();
    void onAddCodeToOctaveClicked();
    void onRemoveItemClicked();
    void onAddSensorDataClicked();
    void onAddEmptySensorDataClicked();
    void onAddDataFromCsvClicked();
    void onAddMathEditClicked();
    void onConnectBtnClicked();
    void onSendCommandClicked();
    void onGetVarFromOctaveClicked();
    void onOctaveConnected();
    void onOctaveDisonnected();
    void onOctaveError();
    void onOctaveAction();
    void onExportGraphicClicked();
    void onMakeGraphicCopyClicked();
    void onExportGraphicPart(GraphicData data);

protected:
    bool loadDocument() override;
    bool onDescrReloaded() override { return true; }
    bool reloadData() override { return loadDocument(); }
    bool saveData() override;
    void onReadOnlyChanged(bool) override {}
    void clearDocument() override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateConnectButton();
    void removeAllItems();
    MathEditGraphicItem *addGraphicItem(const GraphicData &data, const QString &title);
    MathEditOctaveEditor *addSourceItem(const QString &source, const QString &title);
    void resizeSplitter();
    // An "exec" with the next command number.
    void sendNumbered(const QByteArray &code);
    void appendToConsole(const QString &text);
    void onConnectionError(QAbstractSocket::SocketError error);
    // False when no server is to be started for this failure.
    bool startServer();
    void onServerReady(const QHostAddress &address, quint16 port);
    void onServerFailed(const QHostAddress &address, quint16 port, const QString &message);

    QHostAddress m_octaveHost;
    quint16 m_octavePort;
    OctaveServerConnection *m_connection;
    QPointer<OctaveServerLauncher> m_launcher;
    bool m_startingServer = false;
    // One start per attempt to connect, so that a server that will not take connections is
    // not started again and again.
    bool m_serverStartTried = false;
    QList<MathEditItem *> m_items;
    VerticalOnlyScrollArea *m_scroll;
    QSplitter *m_splitter;
    QTextEdit *m_console;
    QLineEdit *m_command;
    IconChangingButton *m_addSource;
    IconChangingButton *m_addEmpty;
    IconChangingButton *m_addCsv;
    IconChangingButton *m_addSensor;
    IconChangingButton *m_connect;
    QLabel *m_help;
    QPushButton *m_send;
    QPushButton *m_getVar;
    bool m_handleActions = true;
    qint32 m_commandCounter = 0;
};
