#pragma once

// Registers the accounts widgets' compiled-in pictures once per process; later calls do nothing.
void registerAuthUiResources();
