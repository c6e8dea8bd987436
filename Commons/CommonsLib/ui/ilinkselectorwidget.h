#pragma once

#include <QString>
#include <QWidget>

// The area in which the user picks a link of one selector's kind.
class ILinkSelectorWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows an existing link.
    virtual void setLink(const QString &link) = 0;
    virtual QString link() = 0;
    // The widget's optional button was pressed.
    virtual void onButtonClicked() = 0;

signals:
    // Asks the dialog to finish with the widget's link.
    void accept();
};
