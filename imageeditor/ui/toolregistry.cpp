/*
 * Builds an image editor's tools and files each under the id it reports. The tools made here all
 * get a pointer to the one settings member, so a width or colour set there reaches them together.
 * The constructor makes those that need nothing from a window; addWindowTools() is a separate step
 * because the linker needs selectors from the host.
 */
#include "toolregistry.h"

#include "croptool.h"
#include "imageeditorresources.h"
#include "toolarrow.h"
#include "toolbrush.h"
#include "tooleraser.h"
#include "toolline.h"
#include "toollinker.h"
#include "toolpen.h"
#include "toolrect.h"
#include "tooltext.h"

ToolRegistry::ToolRegistry(QObject *parent) : QObject(parent)
{
    // Must come before the addTool() calls, which load their icons from resource paths at once.
    registerImageEditorResources();
    ToolSettings *shared = &m_settings;
    addTool(new ToolPen(shared, toolsParent()), QStringLiteral(":/imageeditor/pencil.png"));
    auto *brush = new ToolBrush(shared, toolsParent());
    addTool(brush, QStringLiteral(":/imageeditor/brush.png"));
    addTool(new ToolLine(shared, toolsParent()), QStringLiteral(":/imageeditor/line.png"));
    addTool(new ToolRect(shared, toolsParent()), QStringLiteral(":/imageeditor/rectangle.png"));
    addTool(new ToolArrow(shared, toolsParent()), QStringLiteral(":/imageeditor/arrow.png"));
    addTool(new ToolEraser(shared, toolsParent()), QStringLiteral(":/imageeditor/eraser.png"));
    addTool(new ToolText(shared, toolsParent()), QStringLiteral(":/imageeditor/type.png"));
    m_currentToolId = brush->id();
}

void ToolRegistry::addWindowTools(const QList<ILinkSelector *> &selectors)
{
    addTool(new ToolLinker(selectors, &m_settings, toolsParent()),
            QStringLiteral(":/imageeditor/linker.png"));
    addTool(new CropTool(&m_settings, toolsParent()));
}

void ToolRegistry::addTool(CommandTool *tool, const QString &iconPath)
{
    if (!iconPath.isEmpty())
        tool->icons[0] = QPixmap(iconPath);
    // An id already present has its entry replaced; the earlier tool is not deleted here and stays
    // with its parent.
    m_tools.insert(tool->id(), tool);
}

QObject *ToolRegistry::toolsParent()
{
    return parent() ? parent() : this;
}
