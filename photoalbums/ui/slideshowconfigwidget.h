#pragma once

#include "slideshowconfig.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace PhotoAlbums {

// The slide show's settings: the delay in seconds and the mode.
class SlideShowConfigWidget final : public QDialog
{
    Q_OBJECT
public:
    explicit SlideShowConfigWidget(const SlideShowConfig &configuration,
                                   QWidget *parent = nullptr);

    SlideShowConfig configuration() const { return m_config; }
    QDoubleSpinBox *delayBox() const { return m_delay; }
    QComboBox *modeBox() const { return m_mode; }

public slots:
    void onOkClicked();

private:
    SlideShowConfig m_config;
    QDoubleSpinBox *m_delay;
    QComboBox *m_mode;
};

} // namespace PhotoAlbums
