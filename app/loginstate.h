#pragma once

// Whether a user is logged in, as the shell asks it before it shows the main window.
// The accounts module answers it; until that module is part of the program nobody is ever
// logged in, so the window is built but not shown and the program ends with exit code 0.
bool isUserLoggedIn();
