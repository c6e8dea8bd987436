/*
 * Gives the controls tree its value behaviour and maps parameter types to their names and back. An
 * element copies and compares its member by a static cast chosen from its kind tag, so tag and
 * member must agree. Copying a group copies its element list, which comes back here for the next
 * level.
 */
#include "controlsgroup.h"

namespace {

// Indexed by ControlParam::Type, so the order must follow that enum. The empty first entry stands
// for BAD and is skipped by the lookup.
const char *const paramTypeNames[] = {"", "checkbox", "text_edit", "select",
                                      "slider", "dial", "radio", "hidden"};

ControlsElement *copyMember(int type, const ControlsElement *member)
{
    if (!member)
        return nullptr;
    if (type == ControlsGroup::Element::GROUP)
        return new ControlsGroup(*static_cast<const ControlsGroup *>(member));
    return new CommandControl(*static_cast<const CommandControl *>(member));
}

} // namespace

ControlParam::Type ControlParam::typeFromString(const QByteArray &text)
{
    for (int i = CHECKBOX; i <= HIDDEN; ++i) {
        if (text == paramTypeNames[i])
            return Type(i);
    }
    return BAD;
}

QByteArray ControlParam::typeToString(Type type)
{
    if (type < CHECKBOX || type > HIDDEN)
        return QByteArray();
    return paramTypeNames[type];
}

ControlsGroup::Element::Element(const Element &other)
    : type(other.type), member(copyMember(other.type, other.member))
{
}

ControlsGroup::Element &ControlsGroup::Element::operator=(const Element &other)
{
    if (this != &other) {
        ControlsElement *copy = copyMember(other.type, other.member);
        delete member;
        member = copy;
        type = other.type;
    }
    return *this;
}

bool ControlsGroup::Element::operator==(const Element &o) const
{
    if (type != o.type)
        return false;
    // With a null on either side the pointers are compared, so two nulls are equal.
    if (isGroup())
        return group() && o.group() ? *group() == *o.group() : group() == o.group();
    return control() && o.control() ? *control() == *o.control() : control() == o.control();
}
