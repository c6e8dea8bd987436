/*
 * Gives internal pages their back and forward steps through a history of their own, calling the
 * page's stop() before each step.
 */
#include "icustomwidget.h"

#include "simpleelementhistory.h"

namespace QBrows {

ICustomWidget::ICustomWidget(QWidget *parent)
    : QWidget(parent), m_history(new SimpleElementHistory(this, this))
{
}

ICustomWidget::~ICustomWidget() = default;

void ICustomWidget::goBack()
{
    stop();
    m_history->back();
}

void ICustomWidget::goForward()
{
    stop();
    m_history->forward();
}

} // namespace QBrows
