/*
 * A function-local static runs the resource initialisation once, even under concurrent first
 * calls.
 */
#include "notesresources.h"

#include <QtGlobal>

static void initNotesResources()
{
    Q_INIT_RESOURCE(notes);
}

void registerNotesResources()
{
    static const bool registered = (initNotesResources(), true);
    Q_UNUSED(registered)
}
