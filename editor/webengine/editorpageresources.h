#pragma once

// Registers the editing page's resources (under "/editor/js") and the editor's own; safe to
// call more than once.
void registerEditorPageResources();
