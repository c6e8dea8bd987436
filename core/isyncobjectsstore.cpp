/*
 * Gives the abstract store's destructor its single, out-of-line default definition.
 */
#include "isyncobjectsstore.h"

ISyncObjectsStore::~ISyncObjectsStore() = default;
