#pragma once

#include <QDialog>
#include <QList>

class ILinkSelector;
class ILinkSelectorWidget;
class QTabWidget;

// Lets the user pick or type a link: one tab per link selector, in the list's order, which is
// also the order in which a typed link is offered to the selectors.
class AddLinkDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddLinkDialog(const QList<ILinkSelector *> &selectors, QWidget *parent = nullptr);

    // The current tab's link; empty without tabs.
    QString link();
    // Shows the link on the tab of the first selector that accepts it; else nothing changes.
    void setLink(const QString &link);

    QTabWidget *tabWidget() const { return m_tabs; }
    ILinkSelectorWidget *selectorWidget(int index) const { return m_widgets.value(index); }

public slots:
    void onOkBtnClicked();

private:
    QList<ILinkSelector *> m_selectors;
    QList<ILinkSelectorWidget *> m_widgets;
    QTabWidget *m_tabs;
};
