#pragma once

#include "basedata.h"
#include "controlsgroup.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QImage>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>

class IotDocumentEditorItem;
class IotDocumentDataItemControl;
class IotDocumentDataItemCommand;
class IotDocumentDataItemUserCommand;
class IotDocumentDataItemView;
class IotDocumentDataItemGroup;
class IotDocumentDataItemText;
class IotDocumentDataItemLabel;

// One item of an IoT dashboard: a device control, a command, a sensor view, a text, a label or
// a group of items. Items are owned by the group that holds them; a copy (clone) is deep and
// belongs to no group.
class IotDocumentDataItemBase
{
public:
    IotDocumentDataItemBase() = default;
    IotDocumentDataItemBase &operator=(const IotDocumentDataItemBase &) = delete;
    // Leaves the parent group first.
    virtual ~IotDocumentDataItemBase();

    virtual IotDocumentDataItemBase *clone() const = 0;

    virtual bool isControl() const { return false; }
    virtual bool isCommand() const { return false; }
    virtual bool isUserCommand() const { return false; }
    virtual bool isView() const { return false; }
    virtual bool isGroup() const { return false; }
    virtual bool isText() const { return false; }
    virtual bool isLabel() const { return false; }

    virtual const IotDocumentDataItemControl *asControl() const { return nullptr; }
    virtual IotDocumentDataItemControl *asControl() { return nullptr; }
    virtual const IotDocumentDataItemCommand *asCommand() const { return nullptr; }
    virtual IotDocumentDataItemCommand *asCommand() { return nullptr; }
    virtual const IotDocumentDataItemUserCommand *asUserCommand() const { return nullptr; }
    virtual IotDocumentDataItemUserCommand *asUserCommand() { return nullptr; }
    virtual const IotDocumentDataItemView *asView() const { return nullptr; }
    virtual IotDocumentDataItemView *asView() { return nullptr; }
    virtual const IotDocumentDataItemGroup *asGroup() const { return nullptr; }
    virtual IotDocumentDataItemGroup *asGroup() { return nullptr; }
    virtual const IotDocumentDataItemText *asText() const { return nullptr; }
    virtual IotDocumentDataItemText *asText() { return nullptr; }
    virtual const IotDocumentDataItemLabel *asLabel() const { return nullptr; }
    virtual IotDocumentDataItemLabel *asLabel() { return nullptr; }

    // Whether the item can be shown: by default, that it names a device.
    virtual bool isValid() const { return !deviceId.isNull(); }

    IotDocumentDataItemGroup *parentGroup() const { return m_parent; }

    QUuid deviceId;
    QByteArray deviceName; // UTF-8, as last known
    QString title;
    QRect pos = QRect(0, 0, 100, 100); // geometry inside a group with the fixed layout
    bool showTitle = true;

    // Runtime only, never copied: the editor's frame and tree index of the item.
    IotDocumentEditorItem *editorItem = nullptr;
    QModelIndex modelIndex;

protected:
    // Copies the stored fields only: the copy has no parent, frame or index.
    IotDocumentDataItemBase(const IotDocumentDataItemBase &other);

private:
    friend class IotDocumentDataItemGroup;
    IotDocumentDataItemGroup *m_parent = nullptr;
};

// A device's whole controls description.
class IotDocumentDataItemControl final : public IotDocumentDataItemBase
{
public:
    IotDocumentDataItemControl() = default;
    IotDocumentDataItemControl(const IotDocumentDataItemControl &other) = default;

    IotDocumentDataItemBase *clone() const override { return new IotDocumentDataItemControl(*this); }
    bool isControl() const override { return true; }
    const IotDocumentDataItemControl *asControl() const override { return this; }
    IotDocumentDataItemControl *asControl() override { return this; }

    ControlsGroup controls;
};

// One command of a device.
class IotDocumentDataItemCommand final : public IotDocumentDataItemBase
{
public:
    IotDocumentDataItemCommand() = default;
    IotDocumentDataItemCommand(const IotDocumentDataItemCommand &other) = default;

    IotDocumentDataItemBase *clone() const override { return new IotDocumentDataItemCommand(*this); }
    bool isCommand() const override { return true; }
    const IotDocumentDataItemCommand *asCommand() const override { return this; }
    IotDocumentDataItemCommand *asCommand() override { return this; }
    bool isValid() const override { return !deviceId.isNull() && !control.command.isEmpty(); }

    CommandControl control;
};

// A command typed by the user, sent with fixed arguments by one button.
class IotDocumentDataItemUserCommand final : public IotDocumentDataItemBase
{
public:
    IotDocumentDataItemUserCommand() = default;
    IotDocumentDataItemUserCommand(const IotDocumentDataItemUserCommand &other) = default;

    IotDocumentDataItemBase *clone() const override
    {
        return new IotDocumentDataItemUserCommand(*this);
    }
    bool isUserCommand() const override { return true; }
    const IotDocumentDataItemUserCommand *asUserCommand() const override { return this; }
    IotDocumentDataItemUserCommand *asUserCommand() override { return this; }
    bool isValid() const override { return !deviceId.isNull() && !command.isEmpty(); }

    QByteArray buttonText;
    QByteArray command;
    QByteArrayList args;
};

// The stored values of one sensor, from the local storages (null serverId) or a remote server's.
class IotDocumentDataItemView final : public IotDocumentDataItemBase
{
public:
    IotDocumentDataItemView() = default;
    IotDocumentDataItemView(const IotDocumentDataItemView &other) = default;

    IotDocumentDataItemBase *clone() const override { return new IotDocumentDataItemView(*this); }
    bool isView() const override { return true; }
    const IotDocumentDataItemView *asView() const override { return this; }
    IotDocumentDataItemView *asView() override { return this; }
    bool isValid() const override { return !deviceId.isNull() && !sensorName.isEmpty(); }

    QString sensorName;
    QUuid serverId;
    QMap<QByteArray, QByteArray> config; // the view configuration keys
};

// Items laid out together; owns its children.
class IotDocumentDataItemGroup final : public IotDocumentDataItemBase
{
public:
    enum Layout { VERT = 0, HORIZ = 1, GRID = 2, FIXED = 3, AUTO = 4 };

    IotDocumentDataItemGroup();
    // Deep: clones every child into the copy.
    IotDocumentDataItemGroup(const IotDocumentDataItemGroup &other);
    ~IotDocumentDataItemGroup() override;

    static QByteArray layoutToText(Layout layout);
    // "horiz", "grid", "fixed", "auto"; any other text is VERT.
    static Layout layoutFromText(const QByteArray &text);

    IotDocumentDataItemBase *clone() const override { return new IotDocumentDataItemGroup(*this); }
    bool isGroup() const override { return true; }
    const IotDocumentDataItemGroup *asGroup() const override { return this; }
    IotDocumentDataItemGroup *asGroup() override { return this; }
    bool isValid() const override { return true; }

    // -1 (and nothing changes) when the item is already a child; else its new index.
    int addItem(IotDocumentDataItemBase *item);
    // False when the item is already a child or index is outside 0..childCount().
    bool insertItem(int index, IotDocumentDataItemBase *item);
    // Takes a child out without deleting it; false when it is no child.
    bool removeItem(IotDocumentDataItemBase *item);
    int indexOf(const IotDocumentDataItemBase *item) const;
    IotDocumentDataItemBase *itemAt(int index) const;
    int childCount() const { return m_children.count(); }
    const QList<IotDocumentDataItemBase *> &children() const { return m_children; }
    // Empties title, deviceName, deviceId and pos (to 0,0 0x0) and deletes the children;
    // layout, showTitle, bgImage and fixedLayoutSize stay.
    void clear();
    // Exchanges the whole contents (fields and children) with another group, keeping each
    // child's parent link right; the runtime fields and the groups' own parents stay.
    void swapContents(IotDocumentDataItemGroup &other);

    Layout layout = VERT;
    QImage bgImage;
    QSize fixedLayoutSize = QSize(0, 0);

private:
    QList<IotDocumentDataItemBase *> m_children;
};

// Rich text as HTML in UTF-8.
class IotDocumentDataItemText final : public IotDocumentDataItemBase
{
public:
    IotDocumentDataItemText() = default;
    IotDocumentDataItemText(const IotDocumentDataItemText &other) = default;

    IotDocumentDataItemBase *clone() const override { return new IotDocumentDataItemText(*this); }
    bool isText() const override { return true; }
    const IotDocumentDataItemText *asText() const override { return this; }
    IotDocumentDataItemText *asText() override { return this; }
    bool isValid() const override { return true; }

    QByteArray text;
};

// Shows its title only.
class IotDocumentDataItemLabel final : public IotDocumentDataItemBase
{
public:
    IotDocumentDataItemLabel() = default;
    IotDocumentDataItemLabel(const IotDocumentDataItemLabel &other) = default;

    IotDocumentDataItemBase *clone() const override { return new IotDocumentDataItemLabel(*this); }
    bool isLabel() const override { return true; }
    const IotDocumentDataItemLabel *asLabel() const override { return this; }
    IotDocumentDataItemLabel *asLabel() override { return this; }
    bool isValid() const override { return true; }
};

// An IoT dashboard (document type 16): a tree of items under one root group, stored as XML and
// given to the service as HTML.
class IotDocumentData final : public BaseData
{
public:
    // Groups nested deeper than this (the root group is at depth 1) are refused on reading.
    static constexpr int maxGroupDepth = 64;
    // Background images wider or higher than this are dropped on reading, before decoding.
    static constexpr int maxImageDimension = 8192;
    // ... and so are those of more pixels than this (64 MB as 32-bit pixels).
    static constexpr qint64 maxImagePixels = qint64(4096) * 4096;

    IotDocumentData();
    ~IotDocumentData() override;

    // Replaces the root group with the dashboard read from data, only when the whole read
    // succeeded; false (and the document unchanged) on any fault.
    bool parseXml(const QByteArray &data);
    // UTF-8, one-space indentation, no declaration. Always true.
    bool toXml(QByteArray &out) const;
    // The fragment the service shows; userId prefixes every device id. Always true.
    bool toHtml(QByteArray &out, quint64 userId) const;

    // "l|t|w|h" and "w|h"; the readers drop empty parts and need exactly four (two) integers.
    static QByteArray rectToText(const QRect &rect);
    static bool rectFromText(const QByteArray &text, QRect &rect);
    static QByteArray sizeToText(const QSize &size);
    static bool sizeFromText(const QByteArray &text, QSize &size);

    IotDocumentDataItemGroup root;
};
