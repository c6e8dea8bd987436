/*
 * Registers the embedded pictures on the first call; a static local's initialiser runs once.
 */
#include "imageeditorresources.h"

#include <QtGlobal>

static void initImageEditorResources()
{
    Q_INIT_RESOURCE(imageeditor);
}

void registerImageEditorResources()
{
    static const bool registered = (initImageEditorResources(), true);
    Q_UNUSED(registered)
}
