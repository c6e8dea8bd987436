/*
 * A dialog that edits a copy of the slide show settings. The constructor fills the controls from
 * the copy, and only Ok writes them back to it, so after Cancel configuration() still answers the
 * values passed in.
 */
#include "slideshowconfigwidget.h"

#include "photoalbumstranslator.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace PhotoAlbums {

namespace {

QString translated(const char *source)
{
    return PhotoAlbumsTranslator::text("SlideShowConfigWidget", source);
}

} // namespace

SlideShowConfigWidget::SlideShowConfigWidget(const SlideShowConfig &configuration,
                                             QWidget *parent)
    : QDialog(parent), m_config(configuration), m_delay(new QDoubleSpinBox(this)),
      m_mode(new QComboBox(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(translated("Delay"), this));
    // Range and decimals come before setValue, which clamps and rounds to them: under the spin
    // box's default maximum of 99.99, a delay of 250000 ms (250 s) would be cut.
    m_delay->setRange(0.1, 100000);
    m_delay->setDecimals(1);
    m_delay->setSingleStep(0.1);
    m_delay->setValue(m_config.delay / 1000.0);
    layout->addWidget(m_delay);
    layout->addWidget(new QLabel(translated("Slideshow mode"), this));
    m_mode->addItem(translated("Consecutively"), int(SlideShowConfig::Consecutively));
    m_mode->addItem(translated("Repeat"), int(SlideShowConfig::Repeat));
    m_mode->addItem(translated("Random"), int(SlideShowConfig::Random));
    // findData answers -1 for a mode that isn't in the list; the first entry, Consecutively, is
    // then chosen.
    m_mode->setCurrentIndex(qMax(0, m_mode->findData(m_config.mode)));
    layout->addWidget(m_mode);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(translated("Ok"), this);
    auto *cancel = new QPushButton(translated("Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SlideShowConfigWidget::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SlideShowConfigWidget::onOkClicked()
{
    // The spin box keeps one decimal; the product is taken to the nearest millisecond so that
    // 0.1 s is 100 ms and not 99.
    m_config.delay = int(std::floor(m_delay->value() * 1000.0 + 1e-6));
    // The mode is read from the item's data, so it depends neither on the entry's position nor on
    // its translated text.
    m_config.mode = m_mode->currentData().toInt();
    accept();
}

} // namespace PhotoAlbums
