#pragma once

#include "basedocumentdescr.h"

#include <QObject>
#include <QString>

// The notes page as the object-action dispatcher uses it: notes open there and new notes are
// made there. The notes module implements it, so the dispatcher needs nothing of that module.
class INotesPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The identifier is set on success and stays -1 otherwise.
    virtual void createNote(BaseDocumentDescr &descr, const QString &text) = 0;
    virtual void createNoteWithDialog(BaseDocumentDescr &descr) = 0;
    virtual void showNote(qint64 id) = 0;
};
