#pragma once

// Registers the stories module's compiled-in resources the first time it is called; later
// calls do nothing. The module's classes call it before they read icons or translations.
void registerStoriesResources();
