/*
 * Initialises two compiled-in resource sets, guarded by a function-local static that is
 * initialised once.
 */
#include "editorresources.h"

#include <QtGlobal>

static void initEditorResources()
{
    Q_INIT_RESOURCE(editor);
    Q_INIT_RESOURCE(editor_langs);
}

void registerEditorResources()
{
    static const bool registered = (initEditorResources(), true);
    Q_UNUSED(registered)
}
