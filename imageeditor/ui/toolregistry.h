#pragma once

#include "commandtool.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class ILinkSelector;

// The tools of one image editor by id, the current tool, and the widths and colours they
// share. The settings live as long as the registry and are not saved anywhere.
class ToolRegistry : public QObject
{
    Q_OBJECT
public:
    // Makes the pen, brush, line, rectangle, arrow, eraser and text tools with their icons.
    // The tools' parent is the registry's parent (the editor's controller), else the registry.
    explicit ToolRegistry(QObject *parent = nullptr);

    // What the editor window adds: the Linker over the host's link selectors (not owned) and
    // the crop tool, which has no icon.
    void addWindowTools(const QList<ILinkSelector *> &selectors);
    // Registers a tool under its id and puts the picture at `iconPath` into its icon slot.
    void addTool(CommandTool *tool, const QString &iconPath = QString());

    QMap<QString, CommandTool *> tools() const { return m_tools; }
    // Null for an id not registered.
    CommandTool *tool(const QString &id) const { return m_tools.value(id); }
    template <class Tool> Tool *find() const
    {
        for (CommandTool *tool : m_tools) {
            if (auto *found = qobject_cast<Tool *>(tool))
                return found;
        }
        return nullptr;
    }

    QString currentToolId() const { return m_currentToolId; }
    void setCurrentToolId(const QString &id) { m_currentToolId = id; }
    CommandTool *currentTool() const { return tool(m_currentToolId); }

    ToolSettings *settings() { return &m_settings; }

private:
    QObject *toolsParent();

    QMap<QString, CommandTool *> m_tools;
    QString m_currentToolId;
    ToolSettings m_settings;
};
