#pragma once

#include "basedescr.h"
#include "commonstranslator.h"
#include "objectfilesremoval.h"
#include "pendingfiles.h"
#include "sqlstoragedatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

// The row work that every SQL storage shares over its own database: opening, listing, reading
// one row, telling existence and rewriting a row with a new time and counter. A storage says how
// a descriptor binds to its columns and how a row reads back.
template <class Interface>
class SqlObjectsStorage : public Interface
{
public:
    using Descr = typename Interface::Descr;

    bool isOpen() const { return m_database.isOpen(); }
    QString path() const { return m_database.path(); }
    QString dataDir() const { return m_database.dataDir(); }

    bool getObjects(QList<Descr> &list) override
    {
        list.clear();
        return selectAll([&list](const Descr &d) { list << d; });
    }

    bool getObjectsMap(QMap<qint64, Descr> &map) override
    {
        map = {};
        return selectAll([&map](const Descr &d) { map.insert(d.id, d); });
    }

    bool getObjectsIds(QList<qint64> &ids) override
    {
        ids.clear();
        if (!checkOpen())
            return false;
        QSqlQuery &q = m_database.prepared(m_selectIds);
        if (!exec(q, m_names.listDebugPrefix))
            return false;
        while (q.next())
            ids << q.value(0).toLongLong();
        q.finish();
        return true;
    }

    bool hasObject(qint64 id, bool &exists) override
    {
        if (!checkOpen())
            return false;
        QSqlQuery &q = m_database.prepared(m_selectId);
        q.bindValue(QStringLiteral(":id"), id);
        if (!exec(q, nullptr))
            return false;
        exists = q.next();
        q.finish();
        return true;
    }

protected:
    // The class name (the translation context) and the prefixes of the storage's debug lines.
    struct Names
    {
        const char *className;
        const char *listDebugPrefix;
        const char *readDebugPrefix;
        const char *updateDebugPrefix;
    };

    SqlObjectsStorage(const Names &names, const QString &connectionPrefix, const QString &table,
                      const QStringList &columns, QObject *parent)
        : Interface(parent),
          m_database(connectionPrefix, table, columns),
          m_names(names),
          m_selectAll(QStringLiteral("select * from ") + table + QLatin1Char(';')),
          m_selectIds(QStringLiteral("select id from ") + table + QLatin1Char(';')),
          m_selectOne(QStringLiteral("select * from ") + table + QStringLiteral(" where id=:id;")),
          m_selectId(QStringLiteral("select id from ") + table + QStringLiteral(" where id=:id;"))
    {
    }

    virtual Descr descrFromRow(const QSqlQuery &query) const = 0;
    virtual void bindDescr(QSqlQuery &query, const Descr &descr) const = 0;

    QString translated(const char *text) const
    {
        return CommonsTranslator::text(m_names.className, text);
    }

    // An empty path, a folder that cannot be made or a file that is no database leave the
    // storage closed; the last two say why in the last error.
    void openDatabase(const QString &path, SqlStorageDatabase::Ids ids,
                      const char *createDebugPrefix)
    {
        this->m_lastError.clear();
        switch (m_database.open(path, ids, createDebugPrefix)) {
        case SqlStorageDatabase::OpenResult::FolderFailed:
            this->m_lastError = translated("can't create storage folder");
            break;
        case SqlStorageDatabase::OpenResult::DatabaseFailed:
            this->m_lastError =
                translated("can't open database: %1").arg(m_database.driverError());
            break;
        case SqlStorageDatabase::OpenResult::Opened:
        case SqlStorageDatabase::OpenResult::NoPath:
            break;
        }
    }

    QString pendingPath(qint64 id, quint64 counter, const QString &suffix) const
    {
        return ::pendingPath(m_database.dataDir(), id, counter, suffix);
    }

    // What a crash left in flight is finished or undone at open, before anyone reads: pending
    // files whose counter the row holds are put in place (the row had taken the write), any
    // other pending file is dropped (it had not); the files of a delete set aside go back when
    // the row is still there and go for good when it is not; staging folders are dropped.
    void finishInterruptedWrites()
    {
        const QString dir = m_database.dataDir();
        if (!isOpen() || dir.isEmpty())
            return;
        removeHiddenLeftovers(dir, {QStringLiteral(".backup-")});
        const QList<PendingFile> files = pendingFiles(dir);
        for (const PendingFile &file : files) {
            Descr row;
            const bool found = file.id != -1 && readRow(file.id, row);
            // A row that cannot be read now may still hold the write: the next open decides.
            if (file.id != -1 && !found && this->m_lastError != QLatin1String("no note"))
                continue;
            if (found && row.counter == file.counter) {
                finishPending(row, file);
            } else if (!removeEntry(file.path)) {
                qDebug() << m_names.className << "open: can't remove" << file.path;
            }
        }
        ObjectFilesRemoval::recover(dir, [this](qint64 id) {
            Descr row;
            return readRow(id, row) || this->m_lastError != QLatin1String("no note");
        });
        this->m_lastError.clear();
    }

    // Puts one pending file of a write that took effect where the object's file belongs;
    // anything else under a pending name (a writer's own temporary file) is dropped.
    virtual void finishPending(const Descr &row, const PendingFile &file)
    {
        const bool sideFile = file.suffix == QLatin1String(".preview")
            || file.suffix == QLatin1String(".pretext");
        QString error;
        if (!sideFile && file.suffix != QLatin1String(".zip")) {
            removeEntry(file.path);
        } else if (!commitPendingFile(file.path, m_database.dataPath(row.id, "") + file.suffix,
                                      sideFile, &error)) {
            qDebug() << m_names.className << "open: can't finish" << file.path << error;
        }
    }

    bool checkOpen()
    {
        this->m_lastError.clear();
        if (!isOpen())
            return this->fail(translated("database not initialized"));
        return true;
    }

    bool exec(QSqlQuery &query, const char *debugPrefix)
    {
        if (query.exec())
            return true;
        if (debugPrefix)
            qDebug() << debugPrefix << query.lastError().text();
        return this->fail(QStringLiteral("internal error"));
    }

    // Every row in table order; a storage may read its rows a faster way.
    virtual bool selectAll(const std::function<void(const Descr &)> &take)
    {
        if (!checkOpen())
            return false;
        QSqlQuery q(m_database.database());
        q.setForwardOnly(true);
        if (!q.prepare(m_selectAll) || !exec(q, m_names.listDebugPrefix))
            return this->fail(QStringLiteral("internal error"));
        while (q.next())
            take(descrFromRow(q));
        return true;
    }

    bool readRow(qint64 id, Descr &descr)
    {
        if (isNullId(id))
            return this->fail(QStringLiteral("note id is empty"));
        QSqlQuery &q = m_database.prepared(m_selectOne);
        q.bindValue(QStringLiteral(":id"), id);
        if (!exec(q, m_names.readDebugPrefix))
            return false;
        if (!q.next())
            return this->fail(QStringLiteral("no note"));
        descr = descrFromRow(q);
        q.finish();
        return true;
    }

    // Writes every column from the descriptor, with the time now and the counter one above the
    // stored one; when that fails the descriptor gets the stored time and counter back.
    bool rewriteRow(Descr &descr, const Descr &stored)
    {
        descr.modifiedAt = QDateTime::currentDateTime();
        descr.counter = stored.counter + 1;
        QSqlQuery &q = m_database.prepared(m_database.updateStatement());
        bindDescr(q, descr);
        q.bindValue(QStringLiteral(":id"), descr.id);
        if (!exec(q, m_names.updateDebugPrefix)) {
            descr.modifiedAt = stored.modifiedAt;
            descr.counter = stored.counter;
            return false;
        }
        return true;
    }

    const QString &selectAllStatement() const { return m_selectAll; }
    const char *listDebugPrefix() const { return m_names.listDebugPrefix; }

    SqlStorageDatabase m_database;

private:
    Names m_names;
    QString m_selectAll;
    QString m_selectIds;
    QString m_selectOne;
    QString m_selectId;
};
