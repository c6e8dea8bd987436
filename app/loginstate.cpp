#include "loginstate.h"

#include "zadeauth.h"

bool isUserLoggedIn()
{
    return ZADEAuth::instance().isAuthorized();
}
