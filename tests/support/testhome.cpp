/*
 * Points HOME and the XDG folders into a temporary directory, so it must be made before code that
 * looks these paths up.
 */
#include "testhome.h"

#include <QDir>
#include <QStandardPaths>

TestHome::TestHome() : m_oldHome(qgetenv("HOME"))
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".local/share"))));
    const QString runtime = m_dir.filePath(QStringLiteral(".runtime"));
    QDir().mkpath(runtime);
    // The XDG rules want a runtime folder that its owner alone can use, and Qt checks this.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".cache"))));
}

TestHome::~TestHome()
{
    qputenv("HOME", m_oldHome);
}
