#pragma once

#include "controlsgroup.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDial;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QWidget;

// One command parameter of a control panel: its widget and the argument it gives. activated
// tells that the user finished a change; setValue (a device state) never emits it.
class IParamElement : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QByteArray value() const = 0;
    virtual QWidget *widget() = 0;   // null for parameters without one
    virtual void setValue(const QByteArray &value) = 0;

signals:
    void activated();
};

// Makes the parameter element of param's type; the caller owns it.
IParamElement *makeParamElement(const ControlParam &param);

// Texts from a device shown on buttons and group titles, where "&" would mark a shortcut.
QString controlsDisplayText(const QByteArray &utf8);

class ParamCheckbox : public IParamElement
{
    Q_OBJECT
public:
    explicit ParamCheckbox(const ControlParam &param);
    ~ParamCheckbox() override;
    QByteArray value() const override;
    QWidget *widget() override;
    void setValue(const QByteArray &value) override;

private:
    QPointer<QCheckBox> checkBox;
    QByteArray onValue = "1";
    QByteArray offValue = "0";
};

class ParamTextEdit : public IParamElement
{
    Q_OBJECT
public:
    explicit ParamTextEdit(const ControlParam &param);
    ~ParamTextEdit() override;
    QByteArray value() const override;
    QWidget *widget() override;
    void setValue(const QByteArray &value) override;

private:
    QPointer<QWidget> container;
    QLineEdit *lineEdit;
};

class ParamSelect : public IParamElement
{
    Q_OBJECT
public:
    explicit ParamSelect(const ControlParam &param);
    ~ParamSelect() override;
    QByteArray value() const override;
    QWidget *widget() override;
    void setValue(const QByteArray &value) override;

private:
    QPointer<QWidget> container;
    QComboBox *comboBox;
};

class ParamSlider : public IParamElement
{
    Q_OBJECT
public:
    explicit ParamSlider(const ControlParam &param);
    ~ParamSlider() override;
    QByteArray value() const override;
    QWidget *widget() override;
    void setValue(const QByteArray &value) override;

private:
    QPointer<QWidget> container;
    QSlider *slider;
};

class ParamDial : public IParamElement
{
    Q_OBJECT
public:
    explicit ParamDial(const ControlParam &param);
    ~ParamDial() override;
    QByteArray value() const override;
    QWidget *widget() override;
    void setValue(const QByteArray &value) override;

private:
    QPointer<QWidget> container;
    QDial *dial;
};

class ParamRadio : public IParamElement
{
    Q_OBJECT
public:
    explicit ParamRadio(const ControlParam &param);
    ~ParamRadio() override;
    QByteArray value() const override;
    QWidget *widget() override;
    void setValue(const QByteArray &value) override;

private:
    QPointer<QGroupBox> groupBox;
    QList<QRadioButton *> buttons;
    QList<QByteArray> texts;   // the button texts as the device gave them
};

// A value the device wants back unchanged; no widget.
class ParamHidden : public IParamElement
{
public:
    explicit ParamHidden(const ControlParam &param);
    QByteArray value() const override { return m_value; }
    QWidget *widget() override { return nullptr; }
    void setValue(const QByteArray &value) override { m_value = value; }

private:
    QByteArray m_value;
};

// A parameter of a type this client does not know: it sends "null" until a state says else.
class ParamNull : public IParamElement
{
    Q_OBJECT
public:
    ParamNull() = default;
    QByteArray value() const override { return m_value; }
    QWidget *widget() override { return nullptr; }
    void setValue(const QByteArray &value) override { m_value = value; }

private:
    QByteArray m_value = "null";
};
