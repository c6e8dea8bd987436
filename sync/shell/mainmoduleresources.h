#pragma once

// Registers the main module's compiled-in resources (style sheet, pictures, translations)
// once per process; later calls do nothing.
void registerMainModuleResources();
