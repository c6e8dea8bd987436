#pragma once

#include "commandtool.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class IconChangingButton;
class QGroupBox;
class ToolRegistry;

// The row of tool buttons and the box with the current tool's settings widget, which is made
// anew whenever a tool is chosen and deleted when another one is.
class ToolbarMinimal : public QWidget
{
    Q_OBJECT
public:
    // Takes the registry's tools as they are now (after the window's own were added).
    explicit ToolbarMinimal(ToolRegistry *registry, QWidget *parent = nullptr);
    ~ToolbarMinimal() override;

    CommandTool *currentTool() const { return m_tools.value(m_currentToolId); }
    QString currentToolId() const { return m_currentToolId; }
    // "Selected tool parameters:", made on the first call; shown only while the current tool
    // has a settings widget.
    QGroupBox *attributesBox();
    QWidget *settingsWidget() const { return m_settingsWidget; }
    IconChangingButton *button(const QString &toolId) const { return m_buttons.value(toolId); }

signals:
    void toolChanged();
    void cursorChanged();

public slots:
    void onToolSelected();

private:
    void makeSettingsWidget();
    // Puts the settings widget into the box and shows or hides the box.
    void placeSettingsWidget();

    QMap<QString, CommandTool *> m_tools;
    QMap<QString, IconChangingButton *> m_buttons;
    QString m_currentToolId;
    QPointer<QGroupBox> m_box;
    QPointer<QWidget> m_settingsWidget;
    bool m_settingsWidgetMade = false;
};
