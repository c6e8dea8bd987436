#include "mathedititem.h"

MathEditItem::MathEditItem(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
}
