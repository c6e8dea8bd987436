#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <Qt>

// The tree of a device's controls description: groups of command controls, each command with
// its parameters. Groups are values: copies are deep.
class ControlsElement
{
public:
    virtual ~ControlsElement() = default;
};

// One argument of a command and the kind of widget that sets it.
class ControlParam : public ControlsElement
{
public:
    enum Type { BAD = 0, CHECKBOX, TEXT_EDIT, SELECT, SLIDER, DIAL, RADIO, HIDDEN };

    static Type typeFromString(const QByteArray &text);
    static QByteArray typeToString(Type type);

    bool operator==(const ControlParam &o) const
    {
        return title == o.title && type == o.type && layout == o.layout && attributes == o.attributes;
    }

    QByteArray title;
    Type type = CHECKBOX;
    Qt::Orientation layout = Qt::Vertical;
    QMap<QByteArray, QByteArray> attributes;
};

// One device command with its parameters.
class CommandControl : public ControlsElement
{
public:
    bool operator==(const CommandControl &o) const
    {
        return title == o.title && buttonText == o.buttonText && command == o.command
            && params == o.params && layout == o.layout && forceBtn == o.forceBtn;
    }

    QByteArray title;
    QByteArray buttonText;
    QByteArray command;
    QList<ControlParam> params;
    Qt::Orientation layout = Qt::Vertical;
    bool forceBtn = false;
};

class ControlsGroup : public ControlsElement
{
public:
    // One member: a group or a control, owned.
    class Element
    {
    public:
        enum Kind { GROUP = 0, CONTROL = 1 };

        explicit Element(ControlsGroup *group) : type(GROUP), member(group) {}
        explicit Element(CommandControl *control) : type(CONTROL), member(control) {}
        Element(const Element &other);
        Element &operator=(const Element &other);
        ~Element() { delete member; }

        bool isGroup() const { return type == GROUP; }
        bool isControl() const { return type == CONTROL; }
        ControlsGroup *group() const { return isGroup() ? static_cast<ControlsGroup *>(member) : nullptr; }
        CommandControl *control() const
        {
            return isControl() ? static_cast<CommandControl *>(member) : nullptr;
        }
        bool operator==(const Element &o) const;

        int type;
        ControlsElement *member;
    };

    bool operator==(const ControlsGroup &o) const
    {
        return title == o.title && layout == o.layout && elements == o.elements;
    }

    QByteArray title;
    Qt::Orientation layout = Qt::Vertical;
    QList<Element> elements;
};
