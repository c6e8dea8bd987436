#pragma once

#include <QObject>
#include <QString>

#include <utility>

class ITypesConfig;

// What the disk facades share: each holds one back-end of its kind, SQL or folder, relays its
// signals and forwards every operation to it.

// Relays the back-end's four signals as the facade's own (both live in the GUI thread, so
// delivery is immediate).
template <class Interface>
void relayBackendSignals(Interface *facade, Interface *backend)
{
    QObject::connect(backend, &Interface::objectCreated, facade, &Interface::objectCreated);
    QObject::connect(backend, &Interface::objectDataChanged, facade, &Interface::objectDataChanged);
    QObject::connect(backend, &Interface::objectDeleted, facade, &Interface::objectDeleted);
    QObject::connect(backend, &Interface::objectDescrChanged, facade, &Interface::objectDescrChanged);
}

// Replaces the facade's back-end: the old one goes (closing what it had open), the new one of
// the chosen kind is opened on the path and only then relays its signals, so that what it
// emits while opening never reaches the facade's holders. The facade owns the result.
template <class Sql, class Folder, class Interface>
Interface *openBackend(Interface *facade, Interface *current, ITypesConfig *types,
                       const QString &path, bool useSql)
{
    delete current;
    Interface *backend = nullptr;
    if (useSql) {
        auto *sql = new Sql(types, facade);
        sql->open(path);
        backend = sql;
    } else {
        auto *folder = new Folder(types, facade);
        folder->open(path);
        backend = folder;
    }
    relayBackendSignals(facade, backend);
    return backend;
}

// Calls one operation on the back-end and leaves its failure text in the facade's.
template <class Backend, class Class, class Result, class... Params, class... Args>
Result forwardToBackend(Backend &backend, QString &lastError, Result (Class::*operation)(Params...),
                        Args &&...args)
{
    Result result = (backend.*operation)(std::forward<Args>(args)...);
    lastError = backend.lastError();
    return result;
}
