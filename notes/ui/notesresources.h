#pragma once

// Registers the notes module's compiled-in pictures the first time it is called; later calls
// do nothing. The module's widgets call it before they read an icon.
void registerNotesResources();
