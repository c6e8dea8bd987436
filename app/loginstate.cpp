#include "loginstate.h"

bool isUserLoggedIn()
{
    return false;
}
