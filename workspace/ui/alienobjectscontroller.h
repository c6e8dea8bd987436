#pragma once

#include "alienobjectscontrollersettings.h"
#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "iconchangingbutton.h"

#include <QMap>
#include <QMenu>
#include <QTreeWidget>
#include <QObject>
#include <QPointer>

class QAction;
class QLabel;
class QMovie;
class QStackedWidget;

namespace OSMaps {
class IMapsController;
}

// The pane of other users' public documents: the engine's search form over the page of
// results with page buttons and a save button, and a map with a mark for each result that has
// a position. It opens results in the browser and hands saved ones to the application; it
// makes no requests of its own.
class AlienObjectsController : public QObject
{
    Q_OBJECT
public:
    enum Kind { DocumentKind = 0, CategoryKind = 1 };
    static constexpr int idRole = Qt::UserRole;
    static constexpr int kindRole = Qt::UserRole + 1;

    explicit AlienObjectsController(const AlienObjectsControllerSettings &settings,
                                    QObject *parent = nullptr);
    ~AlienObjectsController() override;

    QWidget *resultsWidget();
    QWidget *contentWidget();
    void showMap();

    // Called by the engine around a new search.
    void showLoading();
    void showResults();
    void showFirstPage();

    int currentPage() const { return m_page; }
    OSMaps::IMapsController *mapsController() const { return m_maps; }
    int markType() const { return m_markType; }
    QMap<qint64, qint64> markDocuments() const { return m_markDocuments; }
    QTreeWidget *tree() const { return m_tree; }
    IconChangingButton *saveButton() const { return m_saveButton; }
    IconChangingButton *nextButton() const { return m_nextButton; }
    IconChangingButton *prevButton() const { return m_prevButton; }
    QMenu *menu() const { return m_menu; }
    QList<QAction *> menuActions() const { return m_actions; }

signals:
    void customContextMenuActionTriggered(MenuAction *action, const BaseDescr &descr);
    void saveDocument(qint64 id);
    void saveCategory(qint64 id);
    void mapShown();
    void openLink(const QString &url);

public slots:
    void onSaveClicked();
    void onMapMarkClicked(qint64 markId);
    void onPrevPageClicked();
    void onNextPageClicked();
    void onTreeItemDClicked(QTreeWidgetItem *item);
    void onTreeSelectionChanged();
    void onContextMenuRequested(const QPoint &pos);

protected:
    bool event(QEvent *event) override;

private:
    void showCurrentPage();
    void clearPage();
    void updatePageButtons();
    void applyTexts();
    // The current result: false without a current item.
    bool currentResult(int &kind, qint64 &id) const;
    static QString text(const char *source);

    AlienObjectsControllerSettings m_settings;
    IAlienStoriesSearchEngine *m_engine;
    OSMaps::IMapsController *m_maps = nullptr;
    int m_markType = 0;
    QMap<qint64, BaseDocumentDescr> m_documents;
    QMap<qint64, BaseCategoryDescr> m_categories;
    QMap<qint64, qint64> m_markDocuments;   // mark id -> document id
    int m_page = 1;
    bool m_hasPages = false;
    QList<QAction *> m_actions;

    QPointer<QStackedWidget> m_results;
    QPointer<QStackedWidget> m_content;
    QPointer<QTreeWidget> m_tree;
    QPointer<IconChangingButton> m_saveButton;
    QPointer<IconChangingButton> m_nextButton;
    QPointer<IconChangingButton> m_prevButton;
    QPointer<QLabel> m_loadingLabel;
    QPointer<QMovie> m_movie;
    QPointer<QMenu> m_menu;
};
