#pragma once

#include <QWidget>

class IconChangingButton;
class ManualShowingLayoutItem;
class QLabel;
class QVBoxLayout;

// A titled box whose content stays folded away until its arrow button is checked.
class HidingBox : public QWidget
{
    Q_OBJECT
public:
    explicit HidingBox(QWidget *parent = nullptr);
    ~HidingBox() override;

    // Takes the widget (null for none) and deletes the previous content; the new content starts
    // folded.
    void setWidget(QWidget *widget);
    QWidget *widget() const { return m_content; }
    void setTitle(const QString &title);
    QString title() const;

    bool isContentShown() const;
    IconChangingButton *toggleButton() const { return m_toggleButton; }

signals:
    void widgetVisibilityChanged();

public slots:
    void onUpdateVisibility();

private:
    QWidget *m_content = nullptr;
    ManualShowingLayoutItem *m_contentItem = nullptr;
    QLabel *m_titleLabel;
    QVBoxLayout *m_layout;
    IconChangingButton *m_toggleButton;
};
