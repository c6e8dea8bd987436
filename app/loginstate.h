#pragma once

// Whether a user is logged in, as the shell asks it before it shows the main window; the
// current-user object of the accounts module answers it.
bool isUserLoggedIn();
