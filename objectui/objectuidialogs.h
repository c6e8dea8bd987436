#pragma once

// Registers this module's property dialogs and category pickers as the ones the objects pane,
// the categories editors and the dispatcher open (registeredObjectDialogs()).
void registerObjectDialogs();
