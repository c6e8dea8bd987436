/*
 * Downloads a small version file, compares it with the running version and offers the installer if
 * the server's is newer. Both entry points call startFetch(), wait for versionFetched, one in a
 * nested event loop and the other through a one-time connection, and end in offerUpdate(). A
 * finished reply, a destroyed reply, a timeout and an oversized body all lead to finishFetch(),
 * where m_fetching lets only the first of them through.
 */
#include "updateschecksimple.h"

#include "zadeauth.h"
#include "zadeeditorsettings.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

const QString timeoutKey = QStringLiteral("updateCheckTimeoutMs");
const QString installerKey = QStringLiteral("updateInstallerPath");

} // namespace

UpdatesCheckSimple::UpdatesCheckSimple(const VersionNumber &current, const QString &serverUrl,
                                       QObject *parent)
    : QObject(parent), m_currentVersion(current), m_serverUrl(serverUrl), m_timer(new QTimer(this))
{
    const ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    const QVariant installer = settings->value(installerKey);
    // A setting that is present but empty still counts, and turns the offer off; only a missing
    // one falls back to the built-in path.
    m_installerPath = installer.isValid() ? installer.toString()
                                          : QStringLiteral(LUMENHALL_INSTALLER_PATH);
    bool ok = false;
    const int timeoutMs = settings->value(timeoutKey).toInt(&ok);
    // A missing, non-numeric, zero or negative setting leaves the default of 10000 ms.
    if (ok && timeoutMs > 0)
        m_timeoutMs = timeoutMs;
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { finishFetch(true); });
}

UpdatesCheckSimple::~UpdatesCheckSimple()
{
    if (m_reply) {
        // abort() emits finished at once, which would run finishFetch() on an object being
        // destroyed, so the connections go first.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

bool UpdatesCheckSimple::checkUpdates()
{
    // A check already running (the wait below runs a nested event loop) is not doubled.
    if (!startFetch())
        return false;
    QPointer<UpdatesCheckSimple> self(this);
    if (m_fetching) {
        QEventLoop loop;
        connect(this, &UpdatesCheckSimple::versionFetched, &loop, &QEventLoop::quit);
        // Network and timer events still run, so the answer or the timeout can end the loop, while
        // mouse and keyboard input is held back.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!self)
        return false;
    return offerUpdate();
}

void UpdatesCheckSimple::checkUpdatesInBackground()
{
    if (!startFetch())
        return;
    // The handler needs its own connection, which exists only once connect() has returned, hence
    // the shared holder filled afterwards. It disconnects before the offer so that a later fetch
    // does not run it again.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &UpdatesCheckSimple::versionFetched, this, [this, connection] {
        disconnect(*connection);
        emit backgroundCheckFinished(offerUpdate());
    });
}

// Returns false, with no request sent, if a fetch is running or there is no network manager.
bool UpdatesCheckSimple::startFetch()
{
    if (m_fetching)
        return false;
    m_serverVersion = VersionNumber();
    m_body.clear();
    m_tooLarge = false;
    QNetworkAccessManager *manager = m_manager ? m_manager : ZADEAuth::instance().networkAccessManager();
    if (!manager)
        return false;
    // No credentials go with this request: it is built here, not by the service layer.
    QNetworkRequest request(QUrl(m_serverUrl + m_versionFilePath));
    // A redirect is not followed; it arrives as a 3xx status, which finishFetch() rejects because
    // it accepts only 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = manager->get(request);
    connect(m_reply.data(), &QIODevice::readyRead, this, &UpdatesCheckSimple::onReadyRead);
    connect(m_reply.data(), &QNetworkReply::finished, this, [this] { finishFetch(false); });
    // The manager may go with its owner (a change of user resets it) and take the reply.
    connect(m_reply.data(), &QObject::destroyed, this, [this] { finishFetch(false); });
    m_fetching = true;
    m_timer->start(m_timeoutMs);
    return true;
}

void UpdatesCheckSimple::onReadyRead()
{
    if (!m_reply)
        return;
    // Reads at most one byte past the limit, enough to detect excess: with 4000 bytes held it
    // takes up to 97, and a total of 4097 ends the fetch.
    m_body += m_reply->read(maximumVersionFileSize + 1 - m_body.size());
    if (m_body.size() > maximumVersionFileSize) {
        m_tooLarge = true;
        finishFetch(false);
    }
}

void UpdatesCheckSimple::finishFetch(bool timedOut)
{
    if (!m_fetching)
        return;
    m_fetching = false;
    m_timer->stop();
    // Null when the reply was destroyed, since a QPointer is cleared before destroyed() is
    // emitted.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply) {
        qInfo("update check: the request was cancelled");
        emit versionFetched();
        return;
    }
    // Disconnected first so that abort() below does not call back here; deleteLater() is used
    // because a signal of this very reply may be running.
    reply->disconnect(this);
    reply->deleteLater();
    if (timedOut || m_tooLarge || !reply->isFinished()) {
        reply->abort();
        qInfo("update check: %s", m_tooLarge ? "version file too large" : "no answer in time");
    } else if (reply->error() != QNetworkReply::NoError
               || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        qInfo("update check: %s", qPrintable(reply->errorString()));
    } else {
        // Picks up what readyRead has not delivered, under the same limit; an oversized body is
        // not parsed and the version stays invalid.
        m_body += reply->read(maximumVersionFileSize + 1 - m_body.size());
        if (m_body.size() <= maximumVersionFileSize)
            m_serverVersion.parse(QString::fromUtf8(m_body));
    }
    emit versionFetched();
}

// An equal or older server version ends here without a question, as does a failed fetch.
bool UpdatesCheckSimple::offerUpdate()
{
    if (m_serverVersion.invalid || !m_currentVersion.isOlderThan(m_serverVersion))
        return false;
    if (m_installerPath.isEmpty()) {
        qInfo("update check: version %s is available, this build has no installer to offer",
              qPrintable(m_serverVersion.toString()));
        return false;
    }
    const int answer = QMessageBox::question(
        nullptr, QStringLiteral("Update?"), tr("Begin update (application will be closed)?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return false;
    // The parts are joined without a separator, as for clients/version.txt in startFetch(), so the
    // server address must end in a slash.
    QDesktopServices::openUrl(QUrl(m_serverUrl + m_installerPath));
    return true;
}
