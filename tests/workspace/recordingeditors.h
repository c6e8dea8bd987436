#pragma once

#include "doceditorscontrollersfactory.h"
#include "idoceditor.h"
#include "idoceditorscontroller.h"
#include "idocumentsstoragemanager.h"
#include "basedata.h"

#include <QStringList>

#include <functional>

// A document editor that writes every hook call into a log shared with its controller, so
// that the framework's sequences can be compared as lists. Its content is the document's raw
// data; what it refuses is set through its public flags.
class RecordingEditor : public IDocEditor
{
    Q_OBJECT
public:
    RecordingEditor(QStringList *log, const StoragesSet &storages,
                    DocEditorsControllersFactory *factory, IDocEditorsController *controller,
                    QWidget *parent)
        : IDocEditor(storages, factory, controller, parent), m_log(log)
    {
        ++liveCount();
    }
    ~RecordingEditor() override
    {
        closeChildEditors();
        save();
        record(QStringLiteral("destroyed"));
        --liveCount();
    }

    static int &liveCount()
    {
        static int count = 0;
        return count;
    }

    // Marks a change the next save writes.
    void edit(const QByteArray &newContent)
    {
        content = newContent;
        modified = true;
    }

    bool isModified() override { return modified; }

    QByteArray content;
    bool modified = false;
    bool refuseLoad = false;
    bool refuseDescrReload = false;
    // Runs inside saveData once the data is written.
    std::function<void()> afterDataWritten;
    // A reason of the editor's own for refusing to save (its page unreadable, say).
    QString refuseWith;

protected:
    bool loadDocument() override
    {
        record(QStringLiteral("loadDocument"));
        if (refuseLoad)
            return false;
        RawData data;
        if (!storages().documentsManager->getObjectData(descr(), &data))
            return false;
        content = data.data;
        return true;
    }
    bool onDescrReloaded() override
    {
        record(QStringLiteral("onDescrReloaded"));
        return !refuseDescrReload;
    }
    bool reloadData() override
    {
        record(QStringLiteral("reloadData"));
        RawData data;
        if (!storages().documentsManager->getObjectData(descr(), &data))
            return false;
        content = data.data;
        return true;
    }
    bool saveData() override
    {
        record(QStringLiteral("saveData"));
        if (!refuseWith.isEmpty()) {
            m_lastError = refuseWith;
            return false;
        }
        RawData data(content);
        BaseDocumentDescr written = descr();
        if (!storages().documentsManager->setObjectData(written, &data))
            return false;
        if (afterDataWritten)
            afterDataWritten();
        modified = false;
        return true;
    }
    void onReadOnlyChanged(bool readOnly) override
    {
        record(QStringLiteral("onReadOnlyChanged %1").arg(readOnly));
    }
    void clearDocument() override
    {
        record(QStringLiteral("clearDocument"));
        content.clear();
    }
    bool onChildDocumentCreated(const BaseDocumentDescr &child) override
    {
        record(QStringLiteral("onChildDocumentCreated %1").arg(child.id));
        return true;
    }
    bool onChildDocumentDeleted(qint64 childId) override
    {
        record(QStringLiteral("onChildDocumentDeleted %1").arg(childId));
        return true;
    }
    bool onChildEditorDestroyed(qint64 childId) override
    {
        record(QStringLiteral("onChildEditorDestroyed %1").arg(childId));
        return true;
    }

private:
    // Entries name the document the editor was opened for, so several editors share a log.
    void record(const QString &hook)
    {
        if (m_name.isEmpty() && !descr().isNull())
            m_name = descr().title;
        m_log->append((m_name.isEmpty() ? QStringLiteral("?") : m_name) + QLatin1Char(' ') + hook);
    }

    QStringList *m_log;
    QString m_name;
};

// A controller of chosen document types whose editors are recording editors. `prepare` can
// set up each new editor before the framework opens it.
class RecordingController : public IDocEditorsController
{
    Q_OBJECT
public:
    RecordingController(const QList<qint64> &types, const StoragesSet &storages,
                        DocEditorsControllersFactory *factory, QWidget *dialogParent = nullptr,
                        QObject *parent = nullptr)
        : IDocEditorsController(storages, factory, dialogParent, parent), m_types(types)
    {
    }

    // The editors write into this controller's log, so they go while it is still whole.
    ~RecordingController() override { closeAllEditors(); }

    const QList<qint64> &supportedTypes() const override { return m_types; }
    void editDocumentProperties(BaseDocumentDescr &descr) override
    {
        log << QStringLiteral("editDocumentProperties %1").arg(descr.id);
    }
    void createDocument(BaseDocumentDescr &descr, bool, BaseData *data) override
    {
        if (storages().documentsManager->addObject(descr) && data)
            storages().documentsManager->setObjectData(descr, data);
    }
    IDocEditor *createEditor(const BaseDocumentDescr &descr, QWidget *parent) override
    {
        if (!m_types.contains(descr.type))
            return nullptr;
        auto *editor = new RecordingEditor(&log, storages(), factory(), this, parent);
        if (prepare)
            prepare(editor);
        return editor;
    }

    QStringList log;
    std::function<void(RecordingEditor *)> prepare;

private:
    QList<qint64> m_types;
};
