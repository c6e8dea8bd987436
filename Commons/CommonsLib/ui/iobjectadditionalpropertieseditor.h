#pragma once

#include <QWidget>

class BaseDescr;

// A page through which a module adds fields of its own to the document, category and file
// property forms. The descriptor handed in is of the kind the holding form edits.
class IObjectAdditionalPropertiesEditor : public QWidget
{
    Q_OBJECT
public:
    explicit IObjectAdditionalPropertiesEditor(QWidget *parent = nullptr) : QWidget(parent) {}

    virtual void setDescr(BaseDescr &descr) = 0;
    virtual void saveToDescr(BaseDescr &descr) = 0;
    virtual void setReadOnly(bool readOnly) = 0;
};
