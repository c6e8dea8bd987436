/*
 * Remembers the page's undo and redo state before announcing it.
 */
#include "jsqtbridge.h"

JSQtBridge::JSQtBridge(QObject *parent) : QObject(parent) {}

void JSQtBridge::jsUpdateUndoRedo(bool canUndo, bool canRedo)
{
    m_canUndo = canUndo;
    m_canRedo = canRedo;
    emit updateUndoRedo(canUndo, canRedo);
}
