#pragma once

#include "commonstranslator.h"
#include "basedescr.h"
#include "folderobjectsindex.h"
#include "pendingfiles.h"

#include <QDebug>
#include <QSettings>

class ITypesConfig;

// What the folder-per-object storages share: the index read at open and answered from memory,
// the checks before an operation, and the attributes file of an object written through the
// kind's own INI group.
template <class Interface>
class FolderObjectsStorage : public Interface
{
public:
    using Descr = typename Interface::Descr;

    // Reads every object under <path>/Storage/ (created when missing); an empty path closes
    // the storage. Folders whose attributes cannot be read stay on disk, out of the index, and
    // are named in lastError.
    void open(const QString &path)
    {
        this->m_lastError.clear();
        QList<qint64> leftOut;
        const bool opened = m_index.open(
            path,
            [this](Descr &descr) {
                if (readAttributes(descr))
                    return true;
                qDebug() << m_kind.className << "open: left out" << m_index.objectFolder(descr.id)
                         << this->m_lastError;
                return false;
            },
            &leftOut);
        finishInterruptedWrites();
        this->m_lastError.clear();
        if (!opened)
            this->m_lastError = translated("can't create storage folder");
        else if (!leftOut.isEmpty())
            this->m_lastError = translated(m_kind.leftOutText) + idsText(leftOut);
    }

    bool isOpen() const { return m_index.isOpen(); }
    // The absolute path of <path>/Storage/, ending with "/"; empty while closed.
    QString rootPath() const { return m_index.root(); }

    bool getObjects(QList<Descr> &list) override
    {
        if (!checkOpen())
            return false;
        list = m_index.objects();
        return true;
    }

    bool getObjectsIds(QList<qint64> &ids) override
    {
        if (!checkOpen())
            return false;
        ids = m_index.ids();
        return true;
    }

    bool getObjectsMap(QMap<qint64, Descr> &map) override
    {
        if (!checkOpen())
            return false;
        map = m_index.map();
        return true;
    }

    bool hasObject(qint64 id, bool &exists) override
    {
        if (!checkOpen())
            return false;
        if (isNullId(id))
            return this->fail(translated("invalid id"));
        exists = m_index.contains(id);
        return true;
    }

protected:
    // The kind: its class name (the translation context), the INI group of its attributes, the
    // text naming objects left out at open, and how a descriptor is written to and read from
    // the group.
    struct Kind
    {
        const char *className;
        QString group;
        const char *leftOutText;
        bool (*write)(const Descr &descr, QSettings &settings);
        void (*read)(Descr &descr, QSettings &settings);
    };

    FolderObjectsStorage(const Kind &kind, ITypesConfig *types, QObject *parent)
        : Interface(parent), m_types(types), m_kind(kind)
    {
    }

    QString translated(const char *text) const
    {
        return CommonsTranslator::text(m_kind.className, text);
    }

    bool checkOpen()
    {
        this->m_lastError.clear();
        if (!isOpen())
            return this->fail(translated("database not initialized"));
        return true;
    }

    // Clears lastError; the storage is open and holds the id.
    bool checkIndexed(qint64 id, const char *missingText)
    {
        if (!checkOpen())
            return false;
        if (isNullId(id) || !m_index.contains(id))
            return this->fail(translated(missingText));
        return true;
    }

    bool readAttributes(Descr &descr)
    {
        this->m_lastError.clear();
        const auto read = m_kind.read;
        const char *error = readAttributesFile(
            m_index.objectFolder(descr.id), m_kind.group,
            [&descr, read](QSettings &settings) { read(descr, settings); });
        return error ? this->fail(translated(error)) : true;
    }

    // previous, when given, is what the file holds now: a failed write leaves it in force.
    // folder, when given, is where the object's files are (a new object's staging folder).
    bool writeAttributes(const Descr &descr, const Descr *previous,
                         const QString &folder = QString())
    {
        this->m_lastError.clear();
        const auto write = m_kind.write;
        const char *error = writeAttributesFile(
            folder.isEmpty() ? m_index.objectFolder(descr.id) : folder,
            [&descr, write](QSettings &settings) { return write(descr, settings); },
            [previous, write](QSettings &settings) {
                if (previous)
                    write(*previous, settings);
            });
        return error ? this->fail(translated(error)) : true;
    }

    QString dataPath(qint64 id) const
    {
        return m_index.objectFolder(id) + QStringLiteral("data.bin");
    }

    // A file of a write in flight, hidden in the root under the counter the attributes hold
    // once the write takes effect (see finishInterruptedWrites).
    QString pendingPath(qint64 id, quint64 counter, const QString &suffix) const
    {
        return ::pendingPath(m_index.root(), id, counter, suffix);
    }

    // At open: pending files whose counter the object's attributes hold are put in place (the
    // write had taken effect), any other pending file is dropped (it had not).
    void finishInterruptedWrites()
    {
        if (!isOpen())
            return;
        const QList<PendingFile> files = pendingFiles(m_index.root());
        for (const PendingFile &file : files) {
            if (file.id != -1 && m_index.contains(file.id)
                && m_index.value(file.id).counter == file.counter) {
                finishPending(m_index.value(file.id), file);
            } else if (!removeEntry(file.path)) {
                qDebug() << m_kind.className << "open: can't remove" << file.path;
            }
        }
    }

    virtual void finishPending(const Descr &descr, const PendingFile &file)
    {
        const QString folder = m_index.objectFolder(descr.id);
        QString target;
        bool sideFile = true;
        if (file.suffix == QLatin1String(".data")) {
            target = folder + QStringLiteral("data.bin");
            sideFile = false;
        } else if (file.suffix == QLatin1String(".preview")) {
            target = folder + QStringLiteral("preview.jpg");
        } else if (file.suffix == QLatin1String(".pretext")) {
            target = folder + QStringLiteral("pretext.txt");
        }
        QString error;
        if (target.isEmpty() || !commitPendingFile(file.path, target, sideFile, &error)) {
            qDebug() << m_kind.className << "open: can't finish" << file.path << error;
            removeEntry(file.path);
        }
    }

    ITypesConfig *m_types;
    FolderObjectsIndex<Descr> m_index;

private:
    Kind m_kind;
};
