#include "mainwindow.h"

#include "doceditorstabwidget.h"
#include "editorcontroller.h"
#include "graphicscontroller.h"
#include "menuaction.h"
#include "zadeeditorsettings.h"

void MainWindow::connectGraphicsSignals()
{
    // The numbers are those of the window's wiring table.
    if (auto *graphics = qobject_cast<GraphicsController *>(m_docEditors->graphicsController())) {
        connect(graphics, &GraphicsController::copyLinkToDocument, this,
                &MainWindow::onCopyLinkToDocument);                                     // 11
        connect(graphics, &GraphicsController::makeQrCodeToDocument, this,
                &MainWindow::onMakeQrCodeToDocument);                                   // 12
        connect(graphics, &GraphicsController::showDocInTree, this,
                &MainWindow::onShowDocInTree);                                          // 13
        connect(graphics, &GraphicsController::customEditorSourceActionTriggered, this,
                &MainWindow::onCustomEditorSourcesAction);                              // 42
        connect(graphics, &GraphicsController::customEditorSystemActionTriggered, this,
                &MainWindow::onCustomEditorSystemAction);                               // 43
    }
    if (ZADEEditorSettings *settings = ZADEEditorSettings::instance())
        connect(settings, &ZADEEditorSettings::octaveServerChanged, this,
                &MainWindow::onOctaveServerChanged);                                    // 49
}

void MainWindow::onOctaveServerChanged()
{
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    if (!settings)
        return;
    // Every storage context's controller: the own, the buffer's and the knowledge databases'.
    for (GraphicsController *graphics : m_docEditors->findChildren<GraphicsController *>())
        graphics->setOctaveServer(settings->octaveServerHost(),
                                  quint16(settings->octaveServerPort()));
}
