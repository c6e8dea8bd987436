#pragma once

// Hands the types tables the data and format functions of the modules that define their own
// document data (data tables with graphics, math documents, IoT dashboards). Once per process, before the
// first storages factory is built; false when a registration is refused.
bool registerModuleDocuments();
