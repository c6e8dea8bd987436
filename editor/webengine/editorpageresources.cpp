/*
 * Registers the editing page's resources once per process, on the first call, through a static
 * local's initialisation.
 */
#include "editorpageresources.h"

#include "editorresources.h"

#include <QtGlobal>

static void initEditorPageResources()
{
    Q_INIT_RESOURCE(editorpage);
}

void registerEditorPageResources()
{
    static const bool registered = (registerEditorResources(), initEditorPageResources(), true);
    Q_UNUSED(registered)
}
