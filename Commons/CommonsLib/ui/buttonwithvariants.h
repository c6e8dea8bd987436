#pragma once

#include <QFrame>
#include <QPixmap>

class QAction;
class QPushButton;

// A split button: the main button repeats the current command, the arrow button opens a menu
// of all commands (the widget's own actions); the last command used becomes the current one.
class ButtonWithVariants : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QPixmap downArrow READ downArrow WRITE setDownArrow)
public:
    explicit ButtonWithVariants(QWidget *parent = nullptr);
    ~ButtonWithVariants() override;

    void addVariant(QAction *action);
    QAction *currentAction() const { return m_current; }
    // An action of this widget, or null; any other action is ignored.
    void setCurrentAction(QAction *action);

    QPixmap downArrow() const { return m_downArrow; }
    void setDownArrow(const QPixmap &arrow);

    QPushButton *mainButton() const { return m_mainButton; }
    QPushButton *arrowButton() const { return m_arrowButton; }

    QSize sizeHint() const override;

signals:
    void actionTriggered(QAction *action);
    void currentActionChangedManually(QAction *action);

public slots:
    void onActionDeleted();
    void onActionChanged();
    void onActionTriggered();
    void onMainBtnClicked();
    void onArrowBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyArrow();
    void updateMainButton();

    QPushButton *m_mainButton;
    QPushButton *m_arrowButton;
    QPixmap m_downArrow;
    // Compared with senders of destroyed(), so a plain pointer: a guarded one is already null
    // by the time that signal arrives.
    QAction *m_current = nullptr;
};
