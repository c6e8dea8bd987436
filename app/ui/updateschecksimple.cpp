#include "updateschecksimple.h"

#include "zadeauth.h"
#include "zadeeditorsettings.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

const QString timeoutKey = QStringLiteral("updateCheckTimeoutMs");
const QString installerKey = QStringLiteral("updateInstallerPath");

} // namespace

UpdatesCheckSimple::UpdatesCheckSimple(const VersionNumber &current, const QString &serverUrl,
                                       QObject *parent)
    : QObject(parent), m_currentVersion(current), m_serverUrl(serverUrl)
{
    const ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    const QVariant installer = settings->value(installerKey);
    m_installerPath = installer.isValid() ? installer.toString()
                                          : QStringLiteral(LUMENHALL_INSTALLER_PATH);
    bool ok = false;
    const int timeoutMs = settings->value(timeoutKey).toInt(&ok);
    if (ok && timeoutMs > 0)
        m_timeoutMs = timeoutMs;
}

bool UpdatesCheckSimple::checkUpdates()
{
    // The wait below runs a nested event loop; a second check from inside it is refused.
    if (m_checking)
        return false;
    m_checking = true;
    QPointer<UpdatesCheckSimple> self(this);
    const bool fetched = fetchServerVersion();
    if (!self)
        return false;
    m_checking = false;
    if (!fetched || !m_currentVersion.isOlderThan(m_serverVersion))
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
    QDesktopServices::openUrl(QUrl(m_serverUrl + m_installerPath));
    return true;
}

bool UpdatesCheckSimple::fetchServerVersion()
{
    m_serverVersion = VersionNumber();
    QNetworkAccessManager *manager = m_manager ? m_manager : ZADEAuth::instance().networkAccessManager();
    if (!manager)
        return false;
    // No credentials go with this request: it is built here, not by the service layer.
    QNetworkRequest request(QUrl(m_serverUrl + m_versionFilePath));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QPointer<QNetworkReply> reply = manager->get(request);
    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply.data(), &QIODevice::readyRead, &loop, [&] {
        body += reply->read(maximumVersionFileSize + 1 - body.size());
        if (body.size() > maximumVersionFileSize) {
            tooLarge = true;
            loop.quit();
        }
    });
    timer.start(m_timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!reply)
        return false;
    const bool finished = reply->isFinished() && !tooLarge;
    if (!finished)
        reply->abort();
    reply->deleteLater();
    if (!finished) {
        qInfo("update check: %s", tooLarge ? "version file too large" : "no answer in time");
        return false;
    }
    if (reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        qInfo("update check: %s", qPrintable(reply->errorString()));
        return false;
    }
    body += reply->read(maximumVersionFileSize + 1 - body.size());
    if (body.size() > maximumVersionFileSize)
        return false;
    m_serverVersion.parse(QString::fromUtf8(body));
    return !m_serverVersion.invalid;
}
