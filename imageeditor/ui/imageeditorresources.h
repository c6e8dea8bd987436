#pragma once

// Makes the image editor's pictures (":/imageeditor/...") readable; once per process.
void registerImageEditorResources();
