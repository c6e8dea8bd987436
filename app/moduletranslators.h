#pragma once

#include <QList>

class ModuleTranslator;

// The module translators that follow the application's locale, in the order start-up wires
// them to the settings. The notes and photo albums translators are deliberately not among
// them: they keep the locale they were created with.
QList<ModuleTranslator *> moduleTranslators();
