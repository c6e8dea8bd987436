#include "ilocalauthstorage.h"

ILocalAuthStorage::ILocalAuthStorage(QObject *parent) : QObject(parent) {}

ILocalAuthStorage::~ILocalAuthStorage() = default;
