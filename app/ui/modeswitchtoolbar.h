#pragma once

#include "iconchangingbutton.h"

#include <QWidget>

// Switches the main window between the user's own objects, the service's public objects, the
// local buffer and the connected knowledge databases; exactly one of its buttons is checked.
class ModeSwitchToolbar final : public QWidget
{
    Q_OBJECT
public:
    explicit ModeSwitchToolbar(QWidget *parent = nullptr);

    IconChangingButton *personalButton() const { return m_personal; }
    IconChangingButton *serviceButton() const { return m_service; }
    IconChangingButton *bufferButton() const { return m_buffer; }
    IconChangingButton *knowDbButton() const { return m_knowDb; }

    // Check that button only, without a signal.
    void selectPersonal() { check(m_personal); }
    void selectBuffer() { check(m_buffer); }
    void selectKnowDb() { check(m_knowDb); }

signals:
    void showStories();
    void showAlienStories();
    void showBuffer();
    void showKnowDb();

public slots:
    void onSelfStoriesClicked();
    void onAlienStoriesClicked();
    void onBufferClicked();
    void onKnowDbClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void check(IconChangingButton *button);
    void setTexts();

    IconChangingButton *m_personal;
    IconChangingButton *m_service;
    IconChangingButton *m_buffer;
    IconChangingButton *m_knowDb;
};
