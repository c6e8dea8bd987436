#pragma once

#include "iotserverstoragedescr.h"
#include "message.h"
#include "sensorstorage.h"
#include "streamparser.h"

#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <deque>
#include <functional>

class IotServerCommandCall;
class IotServerConnection;
class QLocalSocket;
class QSslSocket;

// The socket end of a server link. Lives in the connection's I/O thread and does all socket
// work there; reaches the connection only through queued signals.
class IotServerConnectionSocketWrap : public QObject
{
    Q_OBJECT
public:
    IotServerConnectionSocketWrap() = default;

    Q_INVOKABLE void startConnectLocal(const QString &serverPath);
    Q_INVOKABLE void startConnectNet(const QString &host, quint16 port,
                                     const QList<QSslCertificate> &trusted, int handshakeTimeout);
    Q_INVOKABLE void disconnectFromServer();
    Q_INVOKABLE void writeData(const QByteArray &data);
    // The bytes read since the last call, taken from the connection's thread.
    QByteArray takeData();

signals:
    // Bytes wait in takeData. Sent once until they are taken, so a fast peer costs the
    // connection's thread one wake-up per batch of reads, not one per read.
    void newData();
    void connectionError();
    void localConnected();
    void encrypted();
    // The socket is closed for good; socketConnected tells whether it had ever connected.
    void closed(bool socketConnected);

private slots:
    void onLocalReadyRead();
    void onNetReadyRead();
    void onLocalSocketError();
    void onNetError();
    void onSslError();
    void onHandshakeTimeout();

private:
    void onLocalConnectedInThread();
    void onStateUnconnected();

    void keepData(const QByteArray &data);

    QMutex inboxMutex;
    QByteArray inbox;
    bool inboxAnnounced = false;
    QLocalSocket *localSocket = nullptr;
    QSslSocket *netSocket = nullptr;
    QTimer *handshakeTimer = nullptr;
    bool socketConnected = false;
    bool closedSent = false;
};

// The client end of the link to an IoT server: a TLS connection to a remote host or the local
// socket of the server on this machine. Answers the server's keep-alive, turns its
// notifications into signals and hands the replies of command calls to the waiting calls.
class IotServerConnection : public QObject
{
    Q_OBJECT
public:
    using CmDataCallback = std::function<bool(const QByteArrayList &)>;

    explicit IotServerConnection(QObject *parent = nullptr);
    ~IotServerConnection() override;

    // The certificates trusted besides the system's roots, as trust anchors: extra CAs, or
    // self-signed server certificates. The application hands them in at start-up. No SSL error
    // is ever ignored, so a CA-issued server certificate needs its CA here.
    static void setExtraTrustedCertificates(const QList<QSslCertificate> &certificates);
    static QList<QSslCertificate> extraTrustedCertificates();
    // Reads a PEM file of extra certificates; an empty path trusts none. False when the file
    // cannot be read or holds no certificate.
    static bool loadExtraTrustedCertificates(const QString &pemPath);
    // How long a peer may take from the TCP connect to the end of the TLS handshake.
    static void setHandshakeTimeout(int ms);
    static int handshakeTimeout();
    static constexpr int defaultHandshakeTimeout = 120000;

    bool startConnectNet(const QString &host, quint16 port);
    // Connects to the server's socket "marrowgated" in the user's runtime folder; the folder
    // must be the user's with mode 0700 and the peer must run as the user or as root.
    bool startConnectLocal();
    bool authenticate(const QByteArray &user, const QByteArray &password);
    void disconnectFromServer();
    bool isConnected() const { return ready; }
    bool isNetLink() const { return netMode; }
    qint32 userId() const { return uid; }

    bool identifyServer(QUuid &id, QByteArray &name);
    bool subscribeStorage(const QByteArray &deviceId, const QByteArray &sensorName);
    bool unsubscribeStorage(const QByteArray &deviceId, const QByteArray &sensorName);
    bool execCommand(const QByteArray &cmd, const QByteArrayList &args, QByteArrayList &retVal,
                     const CmDataCallback &onCmData = {});
    bool execCommand(const QByteArray &cmd, const QByteArrayList &args,
                     const CmDataCallback &onCmData = {});
    bool writeMsg(const Message &m);
    bool sendVDevMsg(const QUuid &id, const Message &m);

    // The calls waiting for replies, by call id. A call is registered while it waits; the
    // replies that one read of the socket brings are handed to their calls together, in the
    // order they came, when the read has been parsed.
    void registerCall(const QByteArray &callId, IotServerCommandCall *call);
    void unregisterCall(const QByteArray &callId, IotServerCommandCall *call);

signals:
    void preconnected();
    void connected();
    void disconnected();
    void needAuthentication();
    void connectionError();
    void newSensorValue(const StorageId &id, const QByteArrayList &valueArgs);
    void deviceIdentified(const QUuid &id, const QByteArray &name, const QUuid &typeId);
    void deviceLost(const QUuid &id);
    void deviceStateChanged(const QUuid &id, const QByteArrayList &args);
    void storageCreated(const IotServerStorageDescr &s);
    void storageRemoved(const StorageId &id);
    void funcCallReplyMsg(const Message &m);
    void vdevMsg(const QUuid &id, const Message &m);
    void authenticationChanged();
    // The link is torn down (after a failure or a disconnection); a new one may start.
    void linkEnded();

private slots:
    void onLocalSocketConnected();
    void onNetDeviceConnected();
    void onDevDisconnected(bool socketConnected);
    void onRawMessage(const Message &m);
    void onSyncTimer();
    void onNewData(const QByteArray &data);
    void onDataWaiting();

private:
    bool startLink();
    void endLink(bool socketConnected);
    void deliverReplies();

    StreamParser parser;
    QThread ioThread;
    IotServerConnectionSocketWrap *socketWrap = nullptr;
    bool netMode = false;
    bool ready = false;
    bool encrypted = false;
    QNetworkProxy proxy;
    qint32 uid = -1;
    QTimer syncTimer;
    QString host;
    quint16 port = 0;
    bool syncReceived = false;
    QHash<QByteArray, IotServerCommandCall *> calls;
    std::deque<Message> pendingReplies;   // parsed, not yet handed to their calls
};
