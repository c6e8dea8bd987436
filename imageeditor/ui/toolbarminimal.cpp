/*
 * Shows one checkable button per tool and keeps the current tool's settings widget in a group box
 * that is made on demand. A click makes its tool current, replaces the settings widget, places it
 * and only then tells listeners. The button's object name carries the tool's id, which links a
 * click back to the tool map. The settings widget can exist before the box does, in which case it
 * waits hidden.
 */
#include "toolbarminimal.h"

#include "iconchangingbutton.h"
#include "imageeditortranslator.h"
#include "statepixmaps.h"
#include "toolregistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

ToolbarMinimal::ToolbarMinimal(ToolRegistry *registry, QWidget *parent)
    : QWidget(parent), m_tools(registry->tools()), m_currentToolId(registry->currentToolId())
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The map is walked in key order, which fixes the order of the buttons.
    for (CommandTool *tool : qAsConst(m_tools)) {
        const QPixmap icon = tool->icons.value(0);
        auto *button = new IconChangingButton(StatePixmaps(icon), this);
        button->setObjectName(tool->id());
        button->setCheckable(true);
        button->setChecked(tool->id() == m_currentToolId);
        button->setToolTip(tool->name());
        // Without a picture the button shows the tool's name.
        button->setButtonText(tool->name());
        layout->addWidget(button);
        m_buttons.insert(tool->id(), button);
        connect(button, &IconChangingButton::clicked, this, &ToolbarMinimal::onToolSelected);
        connect(tool, &CommandTool::cursorChanged, this, &ToolbarMinimal::cursorChanged);
    }
    layout->addStretch();
}

QGroupBox *ToolbarMinimal::attributesBox()
{
    // Made once and then handed out again; the guarded pointer turns null if the box's owner
    // deletes it.
    if (m_box)
        return m_box;
    m_box = new QGroupBox(ImageEditorTranslator::text("ToolbarMinimal",
                                                      "Selected tool parameters:"));
    new QVBoxLayout(m_box);
    // The flag, not the pointer, is tested: a tool may have no settings widget, and an earlier
    // click may already have made one.
    if (!m_settingsWidgetMade)
        makeSettingsWidget();
    placeSettingsWidget();
    return m_box;
}

void ToolbarMinimal::onToolSelected()
{
    // Null when the slot is called directly instead of by a button's signal; nothing changes then.
    auto *clicked = qobject_cast<IconChangingButton *>(sender());
    if (!clicked)
        return;
    // Sets the state of each button explicitly, so clicking the current tool again leaves it
    // checked.
    for (IconChangingButton *button : qAsConst(m_buttons))
        button->setChecked(button == clicked);
    m_currentToolId = clicked->objectName();
    // The guarded pointer becomes null by itself, and deleting null does nothing. Choosing the
    // same tool again also gets a fresh widget.
    delete m_settingsWidget;
    makeSettingsWidget();
    placeSettingsWidget();
    emit toolChanged();
    emit cursorChanged();
}

ToolbarMinimal::~ToolbarMinimal()
{
    // A box nobody placed in a window goes with the tool bar.
    if (m_box && !m_box->parent())
        delete m_box;
}

void ToolbarMinimal::placeSettingsWidget()
{
    if (!m_box) {
        // Kept out of sight until the box holds it.
        if (m_settingsWidget)
            m_settingsWidget->hide();
        return;
    }
    if (m_settingsWidget) {
        // Adding it to the layout also moves it from the tool bar to the box as its parent.
        m_box->layout()->addWidget(m_settingsWidget);
        m_settingsWidget->show();
    }
    m_box->setVisible(bool(m_settingsWidget));
}

void ToolbarMinimal::makeSettingsWidget()
{
    m_settingsWidgetMade = true;
    CommandTool *tool = currentTool();
    // An id that is not in the map gives a null tool and so no widget.
    m_settingsWidget = tool ? tool->attributesWidget(this) : nullptr;
}
