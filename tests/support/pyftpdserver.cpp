/*
 * Serves a folder over FTP by running the pyftpdlib script through PythonPeer, and can tell
 * beforehand whether the package is there.
 */
#include "pyftpdserver.h"

#include <QFileInfo>
#include <QProcess>

PyFtpdServer::~PyFtpdServer()
{
    stop();
}

bool PyFtpdServer::available()
{
    if (!QFileInfo(python()).isExecutable())
        return false;
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
    // A missing package makes Python exit with code 1; a probe that does not start or takes over
    // 10 seconds counts as unavailable too.
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
           && probe.exitCode() == 0;
}

bool PyFtpdServer::start(const QString &root, const QString &user, const QString &password,
                         const QString &host)
{
    QProcessEnvironment extra;
    // Passed in the environment, which keeps the password out of the command line shown in process
    // lists.
    extra.insert(QStringLiteral("FTP_TEST_PASSWORD"), password);
    return m_peer.start(QStringLiteral(LUMENHALL_PYFTPD_SCRIPT),
                        {QStringLiteral("--root"), root, QStringLiteral("--user"), user,
                         QStringLiteral("--host"), host},
                        extra, 15000);
}
