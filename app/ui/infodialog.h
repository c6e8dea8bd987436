#pragma once

#include <QDialog>

class ApplicationContext;
class QLabel;

// The About box: the application record's About text and the actions behind its links.
class InfoDialog : public QDialog
{
    Q_OBJECT
public:
    InfoDialog(ApplicationContext *app, QWidget *parent = nullptr);

    // Set when the user activated the update link; the dialog is then accepted.
    bool isUpdateRequested() const { return m_updateRequested; }
    QLabel *textLabel() const { return m_label; }

public slots:
    void onLinkActivated(const QString &link);

private:
    QLabel *m_label;
    bool m_updateRequested = false;
};
