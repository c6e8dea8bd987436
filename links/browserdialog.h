#pragma once

#include <QBoxLayout>
#include <QDialog>

class QAction;
class QWidget;
namespace QBrows {
class BrowserController;
struct BrowserParams;
}

// A modal dialog around a whole browser with a row of action buttons under it, each of which
// closes the dialog; the host sets the address through the controller.
class BrowserDialog : public QDialog
{
    Q_OBJECT
public:
    BrowserDialog(QBoxLayout::Direction direction, const QBrows::BrowserParams &params,
                  QWidget *parent = nullptr);
    ~BrowserDialog() override;

    // A child action with a button in the row; its triggering accepts the dialog.
    QAction *addAction(const QString &text, const QString &toolTip);
    QBrows::BrowserController *browserController() const { return m_controller; }
    QWidget *buttonsWidget() const { return m_buttons; }

public slots:
    void onActionTriggered();

private:
    QBrows::BrowserController *m_controller;
    QWidget *m_buttons;
    QBoxLayout *m_buttonsLayout;
};
