/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "idiskstorage.h"

IDiskStorage::~IDiskStorage() = default;
