#include "iwebprofile.h"

IWebProfile::IWebProfile(QObject *parent) : QObject(parent) {}

IWebProfile::~IWebProfile() = default;
