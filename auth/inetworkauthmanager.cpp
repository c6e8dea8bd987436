#include "inetworkauthmanager.h"

INetworkAuthManager::INetworkAuthManager(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent), m_manager(manager)
{
}

INetworkAuthManager::~INetworkAuthManager() = default;
