#pragma once

#include "iconchangingbutton.h"

#include <QWidget>

// Switches the main window between the user's own objects, the service's public objects and
// the local buffer; exactly one of its three buttons is checked.
class ModeSwitchToolbar final : public QWidget
{
    Q_OBJECT
public:
    explicit ModeSwitchToolbar(QWidget *parent = nullptr);

    IconChangingButton *personalButton() const { return m_personal; }
    IconChangingButton *serviceButton() const { return m_service; }
    IconChangingButton *bufferButton() const { return m_buffer; }

    // Check that button only, without a signal.
    void selectPersonal() { check(m_personal); }
    void selectBuffer() { check(m_buffer); }

signals:
    void showStories();
    void showAlienStories();
    void showBuffer();

public slots:
    void onSelfStoriesClicked();
    void onAlienStoriesClicked();
    void onBufferClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void check(IconChangingButton *button);
    void setTexts();

    IconChangingButton *m_personal;
    IconChangingButton *m_service;
    IconChangingButton *m_buffer;
};
