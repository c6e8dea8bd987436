#pragma once

#include "sensorstorage.h"

#include <QComboBox>

// The session choice of the sensor views over session storages (manual and automatic sessions).
namespace SensorViewSessions {

inline bool hasSessions(const ISensorStorage *storage)
{
    return storage && (storage->storeMode() == SensorStorageTypes::MANUAL_SESSIONS
                       || storage->storeMode() == SensorStorageTypes::AUTO_SESSIONS);
}

inline ISessionSensorStorage *sessionStorage(ISensorStorage *storage)
{
    return hasSessions(storage) ? dynamic_cast<ISessionSensorStorage *>(storage) : nullptr;
}

// Fills the box with the storage's sessions; adding the first one makes it current, which
// selects it through the box's currentIndexChanged.
inline void load(ISensorStorage *storage, QComboBox *box, QList<QUuid> &ids, QByteArrayList &titles)
{
    ids.clear();
    titles.clear();
    if (ISessionSensorStorage *sessions = sessionStorage(storage)) {
        if (!sessions->listSessions(ids, titles) || ids.size() != titles.size()) {
            ids.clear();
            titles.clear();
        }
    }
    box->clear();
    for (const QByteArray &title : qAsConst(titles))
        box->addItem(QString::fromUtf8(title));
}

// Makes the session at index of the box the storage's read session (-1 or beyond the list: the
// null session); answers whether a session was chosen.
inline bool select(ISensorStorage *storage, int index, const QList<QUuid> &ids)
{
    ISessionSensorStorage *sessions = sessionStorage(storage);
    if (!sessions)
        return false;
    if (index < 0 || index >= ids.size()) {
        sessions->setReadSession(QUuid());
        return false;
    }
    return sessions->setReadSession(ids.at(index));
}

} // namespace SensorViewSessions
