#pragma once

// Registers the common library's compiled-in resources once per process; later calls do nothing.
void registerCommonsResources();
