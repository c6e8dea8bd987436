#pragma once

// Registers the editor's compiled-in resources (the content style sheet, the translations)
// the first time it is called; later calls do nothing.
void registerEditorResources();
