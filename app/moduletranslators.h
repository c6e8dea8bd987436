#pragma once

#include <QList>

class ModuleTranslator;

// The module translators that follow the application's locale, in the order start-up wires
// them to the settings.
QList<ModuleTranslator *> moduleTranslators();
