#pragma once

#include "basedata.h"
#include "faultplan.h"

#include <QList>
#include <QPixmap>
#include <QString>

// A real local storage behind a door that can refuse chosen operations: every call goes to
// the inner storage (its signals are relayed) unless faults() says it fails. `Interface` is
// the kind's storage interface (IDocumentsStorage, ICategoriesStorage); for documents use
// FaultyDocumentsStorage, which adds the backups.
template <class Interface>
class FaultyLocalStorage : public Interface
{
public:
    using Descr = typename Interface::Descr;
    enum Operation {
        GetObjects,
        GetObjectsIds,
        AddObject,
        DeleteObject,
        GetObjectDescr,
        SetObjectDescr,
        SetObjectData,
        GetObjectData,
        HasObject,
        ReplaceObject,
        AddObjectWithData,
        OperationCount
    };

    explicit FaultyLocalStorage(Interface *inner, QObject *parent = nullptr)
        : Interface(parent), m_inner(inner)
    {
        QObject::connect(inner, &Interface::objectCreated, this, &Interface::objectCreated);
        QObject::connect(inner, &Interface::objectDeleted, this, &Interface::objectDeleted);
        QObject::connect(inner, &Interface::objectDescrChanged, this, &Interface::objectDescrChanged);
        QObject::connect(inner, &Interface::objectDataChanged, this, &Interface::objectDataChanged);
    }

    bool getObjects(QList<Descr> &list) override
    {
        return pass(GetObjects, [&] { return m_inner->getObjects(list); });
    }
    bool getObjectsIds(QList<qint64> &ids) override
    {
        return pass(GetObjectsIds, [&] { return m_inner->getObjectsIds(ids); });
    }
    bool addObject(Descr &descr) override
    {
        return pass(AddObject, [&] { return m_inner->addObject(descr); });
    }
    bool deleteObject(qint64 id) override
    {
        return pass(DeleteObject, [&] { return m_inner->deleteObject(id); });
    }
    bool getObjectDescr(Descr &descr) override
    {
        return pass(GetObjectDescr, [&] { return m_inner->getObjectDescr(descr); });
    }
    bool setObjectDescr(Descr &descr) override
    {
        return pass(SetObjectDescr, [&] { return m_inner->setObjectDescr(descr); });
    }
    bool setObjectData(Descr &descr, BaseData *data) override
    {
        return pass(SetObjectData, [&] { return m_inner->setObjectData(descr, data); });
    }
    bool getObjectData(const Descr &descr, BaseData *data) override
    {
        return pass(GetObjectData, [&] { return m_inner->getObjectData(descr, data); });
    }
    bool hasObject(qint64 id, bool &exists) override
    {
        return pass(HasObject, [&] { return m_inner->hasObject(id, exists); });
    }
    // The inner storage's one-step write is offered only when the test asks for it, so that
    // by default its callers take the two-step path of the storages without one.
    bool canReplaceObject() const override { return replaceAtOnce && m_inner->canReplaceObject(); }
    bool replaceObject(Descr &descr, BaseData *data) override
    {
        return pass(ReplaceObject, [&] { return m_inner->replaceObject(descr, data); });
    }
    bool addObjectWithData(Descr &descr, BaseData *data) override
    {
        return pass(AddObjectWithData, [&] { return m_inner->addObjectWithData(descr, data); });
    }
    bool replaceAtOnce = false;
    QPixmap getPreview(const Descr &descr) override { return m_inner->getPreview(descr); }
    QString getPretext(const Descr &descr) override { return m_inner->getPretext(descr); }

    Interface *inner() const { return m_inner; }
    FaultPlan &faults() { return m_faults; }

protected:
    template <class Call>
    bool pass(int op, Call call)
    {
        if (m_faults.refuses(op)) {
            this->m_lastError = m_faults.text(op);
            return false;
        }
        const bool ok = call();
        this->m_lastError = m_inner->lastError();
        return ok;
    }

    Interface *m_inner;
    FaultPlan m_faults;
};
