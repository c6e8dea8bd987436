#pragma once

#include "imageeditwidget.h"

#include <QDialog>
#include <QGroupBox>
#include <QRect>
#include <QScrollArea>
#include <QSet>

class QCheckBox;
class QPushButton;
class QSpinBox;

// The scroll area around the canvas; tells the size of its view and the part of the canvas
// in sight (the drawing area, in canvas coordinates) whenever either changes.
class ScrollAreaForImageWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit ScrollAreaForImageWidget(QWidget *parent = nullptr);

    QRect drawingArea() const { return m_area; }

signals:
    void resized(QSize size);
    void drawingAreaChanged(QRect area);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recomputeArea();

    QRect m_area;
    QWidget *m_watched = nullptr;
};

// The zoom bar: zoom out, original size, fit to the window, zoom in.
class ImageScaleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImageScaleWidget(QWidget *parent = nullptr);

signals:
    void scaleModeChangedSignal(ScaleMode mode, int scale);
    void scaleIncrSignal(int count);

public slots:
    void scaleModeChanged(ScaleMode mode, int scale);
    void onBnScaleIncrPressed();
    void onBnScaleDecrPressed();
    void onBnFitClicked();
    void onBnOrSizeClicked();
    void onScaleSliderValueChanged(int value);

private:
    QPushButton *addButton(const QString &icon, const QString &tip, const char *name);
    bool m_suppress = false;
};

// The support grid's settings box; checkable, checked while the grid is on.
class SupportGridWidget : public QGroupBox
{
    Q_OBJECT
public:
    explicit SupportGridWidget(const QString &title, QWidget *parent = nullptr);

    SupportGridSettings settings() const { return m_settings; }
    void setSettings(const SupportGridSettings &settings);

signals:
    void horStepChanged(int step);
    void vertStepChanged(int step);
    void parametersChanged();

public slots:
    void onHorStepChanged(int step);
    void onVertStepChanged(int step);
    void onEnabled(bool on);
    void onBindEnabled(bool on);

private:
    SupportGridSettings m_settings;
    QSpinBox *m_hor;
    QSpinBox *m_vert;
    QCheckBox *m_bind;
};

// The editor's top-level widget; knows which of its kind are alive.
class MainImageEditorWidget : public QDialog
{
    Q_OBJECT
public:
    explicit MainImageEditorWidget(QWidget *parent = nullptr);
    ~MainImageEditorWidget() override;

    static bool isAlive(const QWidget *widget);

private:
    static QSet<const QWidget *> &live();
};
