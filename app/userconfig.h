#pragma once

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>

// One user's own settings, kept in "user_config.ini" inside the user's folder: the objects
// pane's sorting and its list of last opened documents. Reading never fails the caller: what
// can't be read keeps its default, and lastError() says why.
class UserConfig final
{
public:
    // userDir is the user's own folder, ending with "/".
    explicit UserConfig(const QString &userDir);

    static QString fileName() { return QStringLiteral("user_config.ini"); }
    QString filePath() const { return m_path; }

    // A missing file is no error. False for a file that can't be read or is not INI; the
    // values are the defaults then.
    bool read();
    // Writes the values. A file that is not INI is kept beside as "user_config.ini.bad" and
    // replaced, so one damaged file never blocks every later save.
    bool write();
    QString lastError() const { return m_lastError; }

    int sortingOrder() const { return m_sortingOrder; }
    bool isSortingReversed() const { return m_sortingReversed; }
    QList<qint64> lastOpenedDocuments() const { return m_lastOpened; }
    void setSorting(int order, bool reversed);
    void setLastOpenedDocuments(const QList<qint64> &ids) { m_lastOpened = ids; }

    // The stored form of the id list: a 32-bit unsigned count, then the ids as signed 64-bit
    // values, big-endian. The reader keeps what is there when the bytes end early and never
    // trusts the count for memory.
    static QByteArray serializeIds(const QList<qint64> &ids);
    static QList<qint64> deserializeIds(const QByteArray &bytes);

private:
    bool fail(const QString &text);
    void resetValues();
    QSettings::Status writeTo(const QString &path) const;
    bool isDamaged() const;

    QString m_path;
    QString m_lastError;
    int m_sortingOrder = 0;
    bool m_sortingReversed = false;
    QList<qint64> m_lastOpened;
};
