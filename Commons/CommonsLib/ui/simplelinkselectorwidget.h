#pragma once

#include "ilinkselectorwidget.h"

class ILinkSelector;
class QLineEdit;
class QVBoxLayout;

// The base of every selector widget: a title, a "Link" row with the current link (and an
// optional button), and the selector's own content area below.
class SimpleLinkSelectorWidget : public ILinkSelectorWidget
{
    Q_OBJECT
public:
    SimpleLinkSelectorWidget(ILinkSelector *selector, bool editable, const QString &buttonText,
                             const QString &title, QWidget *parent = nullptr);
    SimpleLinkSelectorWidget(ILinkSelector *selector, bool editable, const QString &title,
                             QWidget *parent = nullptr);

    // Shown only when the selector accepts it.
    void setLink(const QString &link) override;
    QString link() override;
    void onButtonClicked() override {}

    ILinkSelector *selector() const { return m_selector; }
    QLineEdit *linkEdit() const { return m_linkEdit; }
    QWidget *contentWidget() const { return m_contentWidget; }

protected:
    void setLinkText(const QString &text);
    // Takes ownership; the previous content goes.
    void setContentWidget(QWidget *widget);

private:
    void build(bool editable, const QString *buttonText, const QString &title);

    ILinkSelector *m_selector;
    QWidget *m_contentWidget = nullptr;
    QLineEdit *m_linkEdit = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
