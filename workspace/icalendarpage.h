#pragma once

#include "basedocumentdescr.h"

#include <QDate>
#include <QObject>

class BaseData;

// The requests of the calendar page that the object-action dispatcher carries out. The
// calendar module implements the page, so the dispatcher needs nothing of that module.
class ICalendarPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void openDocument(qint64 id);
    void viewDocument(qint64 id);
    void createDocument(BaseDocumentDescr &descr, BaseData *data);
    void createNote(QDate d);
};
