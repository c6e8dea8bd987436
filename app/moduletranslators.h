#pragma once

#include <QList>

class ModuleTranslator;

// The module translators that follow the application's locale, in the order start-up wires
// them to the settings. The photo albums translator is deliberately not among them: it keeps
// the locale it was created with.
QList<ModuleTranslator *> moduleTranslators();
