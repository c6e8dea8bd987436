#include "docfragmentviewer.h"

DocFragmentViewer::DocFragmentViewer(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
}

void DocFragmentViewer::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    emit focusCaptured();
}
