#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTextEdit;
class QToolButton;

// The keys of a dashboard view's configuration map and how their values read. The sensor data
// view and its configuration dialog read them alike, so the dialog shows what the view shows.
namespace SensorViewConfig {

using Map = QMap<QByteArray, QByteArray>;

inline const QByteArray viewModeKey = QByteArrayLiteral("cm_viewmode");
inline const QByteArray showValueKey = QByteArrayLiteral("cm_show_value_on_element");
inline const QByteArray dialMinKey = QByteArrayLiteral("cm_dial_min");
inline const QByteArray dialMaxKey = QByteArrayLiteral("cm_dial_max");
inline const QByteArray ledsValuesKey = QByteArrayLiteral("cm_leds_values");
inline const QByteArray ledsSizeKey = QByteArrayLiteral("cm_leds_size");
inline const QByteArray ledsReversedKey = QByteArrayLiteral("cm_leds_reversed");
inline const QByteArray ledsVerticalKey = QByteArrayLiteral("cm_leds_vertical");
inline const QByteArray indicatorMinKey = QByteArrayLiteral("cm_indicator_min");
inline const QByteArray indicatorMaxKey = QByteArrayLiteral("cm_indicator_max");
inline const QByteArray indicatorVerticalKey = QByteArrayLiteral("cm_indicator_vertical");
inline const QByteArray lastNumPrefixKey = QByteArrayLiteral("cm_lastnum_prefix");
inline const QByteArray lastNumSuffixKey = QByteArrayLiteral("cm_lastnum_suffix");
inline const QByteArray graphicSimpleKey = QByteArrayLiteral("cm_graphic_simple");
inline const QByteArray graphicDimAsXKey = QByteArrayLiteral("cm_graphic_dim_as_x");
inline const QByteArray graphicLegendKey = QByteArrayLiteral("cm_graphic_legend");

// A key that is "1".
bool flag(const Map &config, const QByteArray &key);
// A decimal number; 0 when absent, unreadable or not finite.
double number(const Map &config, const QByteArray &key);
// A min/max pair as stored: the smaller first, an empty range widened to one.
void orderedRange(double &min, double &max);
// The LED thresholds in their written order; parts that are no number are dropped.
QList<double> ledsValues(const Map &config);
// The LED width, 16 .. 128 pixels (16 when absent).
int ledsSize(const Map &config);
// The value dimension used as X, -1 for none.
int dimAsX(const Map &config);
// One curve title per line, empty lines kept; none when absent.
QStringList legend(const Map &config);
// Numbers as the map stores them: format g, precision 6.
QByteArray formatNumber(double v);

} // namespace SensorViewConfig

// Edits the configuration map of a dashboard's sensor view: the view mode and the options of
// each mode.
class SensorViewConfigDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SensorViewConfigDialog(QWidget *parent = nullptr);

    void setConfig(const QMap<QByteArray, QByteArray> &config);
    QMap<QByteArray, QByteArray> config() const;

    // The LED thresholds in the order the list shows them.
    const QList<double> &ledsValues() const { return m_ledsValues; }

public slots:
    void onRadioBtnClicked();
    void onAddLedsValueClicked();
    void onRemoveLedsValueClicked();
    void onGraphicSimpleCheckClicked();
    void onLedsReversedClicked();

private:
    void buildForm();
    void refreshLedsList();
    void setRange(QDoubleSpinBox *minEdit, QDoubleSpinBox *maxEdit, double min, double max);
    static void storeRange(QMap<QByteArray, QByteArray> &config, const QByteArray &minKey,
                           const QByteArray &maxKey, const QDoubleSpinBox *minEdit,
                           const QDoubleSpinBox *maxEdit);

    QList<double> m_ledsValues;
    bool m_ledsReversed = false;

    QGroupBox *m_viewModeGroup = nullptr;
    QRadioButton *m_viewGraphicBtn = nullptr;
    QRadioButton *m_viewDialBtn = nullptr;
    QRadioButton *m_viewIndicatorBtn = nullptr;
    QRadioButton *m_viewLedsBtn = nullptr;
    QRadioButton *m_viewLastNumberBtn = nullptr;
    QRadioButton *m_viewTableBtn = nullptr;
    QStackedWidget *m_configWidget = nullptr;

    QCheckBox *m_graphicSimpleCheck = nullptr;
    QCheckBox *m_graphicSimpleWithGridCheck = nullptr;
    QSpinBox *m_graphicUseDimAsXEdit = nullptr;
    QTextEdit *m_graphicLegendEdit = nullptr;

    QDoubleSpinBox *m_dialMinEdit = nullptr;
    QDoubleSpinBox *m_dialMaxEdit = nullptr;
    QCheckBox *m_dialShowValueCheck = nullptr;

    QDoubleSpinBox *m_indicatorMinEdit = nullptr;
    QDoubleSpinBox *m_indicatorMaxEdit = nullptr;
    QCheckBox *m_indicatorVerticalCheck = nullptr;
    QCheckBox *m_indicatorShowValueCheck = nullptr;

    QDoubleSpinBox *m_addLedValueSelect = nullptr;
    QToolButton *m_addLedValueBtn = nullptr;
    QToolButton *m_removeLedsValueBtn = nullptr;
    QListWidget *m_ledsValuesList = nullptr;
    QComboBox *m_ledsSizeSelect = nullptr;
    QCheckBox *m_ledsReversedCheck = nullptr;
    QCheckBox *m_ledsShowValueCheck = nullptr;
    QCheckBox *m_ledsVerticalCheck = nullptr;

    QLineEdit *m_lastNumberPrefixEdit = nullptr;
    QLineEdit *m_lastNumberSuffixEdit = nullptr;
};
