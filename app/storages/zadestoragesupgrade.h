#pragma once

#include <QList>
#include <QObject>
#include <QString>

// Brings a storage folder written by an older version of the program to the current layout
// before its storages open it. Two numbered step lists, one for SQLite folders and one for
// folder-per-object folders; "db_version.txt" in the folder counts the steps it has received.
//
// A step only ever changes what is there: a database or object folder of the old layout that
// does not exist has nothing to upgrade, and no step creates one. A step that was cut short is
// finished by the next call instead of failing at every start.
class ZADEStoragesUpgrade final : public QObject
{
    Q_OBJECT
public:
    static constexpr int stepCount = 2;

    explicit ZADEStoragesUpgrade(QObject *parent = nullptr);

    // Runs the steps the folder has not received yet; a failing step stops the run and is
    // tried again at the next call. `folder` ends with "/".
    void upgrade(const QString &folder, bool sqlite);

    // The number of steps the folder has received (0 when the file is missing or unreadable).
    static int appliedSteps(const QString &folder);
    static QString versionFileName() { return QStringLiteral("db_version.txt"); }

private:
    using Step = bool (ZADEStoragesUpgrade::*)(const QString &folder);

    bool upgradeSqlV1(const QString &folder);
    bool upgradeSqlV2(const QString &folder);
    bool upgradeDiskV1(const QString &folder);
    bool upgradeDiskV2(const QString &folder);

    // Adds the hashtags column to the table and fills it from the "publicKeywords" entry of
    // each row's moreAttribs.
    bool addHashtagsColumn(const QString &file, const QString &table);
    // The same for the "attrs" file of each object folder below dir; `group` is the one in
    // which the folder storages keep that kind's descriptor.
    bool addHashtagsFromAttrs(const QString &dir, const QString &group);
    // Renames an old database file to "db.sqlite" beside it.
    bool renameToCurrent(const QString &oldFile, const QString &table);

    static bool writeAppliedSteps(const QString &folder, int steps);

    QList<Step> m_sqlSteps;
    QList<Step> m_diskSteps;
};
