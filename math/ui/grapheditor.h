#pragma once

#include "graphicdata.h"
#include "idoceditor.h"

class GraphicEditWidget;

// The editor of a graphic document (a data table): its plots and table, read from and written
// to the documents manager.
class GraphicEditor final : public IDocEditor
{
    Q_OBJECT
public:
    static constexpr qint64 graphicType = 6;

    GraphicEditor(const StoragesSet &storages, DocEditorsControllersFactory *factory,
                  IDocEditorsController *controller, QWidget *parent = nullptr);
    ~GraphicEditor() override;

    GraphicEditWidget *widget() const { return m_widget; }

    // Always: the table is written at every save.
    bool isModified() override { return true; }

signals:
    void exportGraphicPart(GraphicData data);

public slots:
    // "Save" or Ctrl+S in the table: stored at once, and a failure said.
    void onSaveRequested();

protected:
    bool loadDocument() override;
    bool onDescrReloaded() override { return true; }
    bool reloadData() override { return loadDocument(); }
    bool saveData() override;
    void onReadOnlyChanged(bool) override {}
    void clearDocument() override;

private:
    GraphicEditWidget *m_widget;
};
