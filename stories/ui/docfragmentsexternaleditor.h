#pragma once

#include "iexternaleditor.h"
#include "statepixmaps.h"

#include <QPointer>

class DocFragmentsController;
#include "docfragmentspaster.h"
class QAction;

// The "Quotes" side panel of a story: the saved quotes, inserted at the editor's cursor.
class DocFragmentsExternalEditor : public IExternalEditor
{
    Q_OBJECT
public:
    DocFragmentsExternalEditor(DocFragmentsController *quotes, const StatePixmaps &icon,
                               QObject *parent = nullptr);
    ~DocFragmentsExternalEditor() override;

    QWidget *widget() override;
    QAction *action() override { return m_action; }
    StatePixmaps icon() override { return m_icon; }
    bool isModified() override { return false; }
    void resetModified() override {}
    void setReadOnly(bool readOnly) override;
    void setDocId(qint64) {}

    DocFragmentsPaster *paster() const { return m_paster; }

public slots:
    void onInsertHtml(const QString &html);

private:
    void applyReadOnly();

    QPointer<DocFragmentsPaster> m_paster;
    DocFragmentsController *m_docFragmentsController;
    QAction *m_action;
    StatePixmaps m_icon;
    bool m_readOnly = false;
};
