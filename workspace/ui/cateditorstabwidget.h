#pragma once

#include <QMap>
#include <QWidget>

class CatEditorsControllersFactory;
class CommonCatEditorsController;
class ICatEditorsController;
class IconChangingButton;
class IStoragesFactory;
class QMdiSubWindow;
class QTabBar;
class XXXMdiArea;

// The page meant for category editors and the owner of the category controller sets of the
// user's own storage, the local buffer and each opened knowledge database. Categories are
// edited in their properties dialog, so no tab is ever added here; its "Create category"
// button starts the creation of one.
class CatEditorsTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CatEditorsTabWidget(IStoragesFactory *storagesFactory, QWidget *parent = nullptr);
    ~CatEditorsTabWidget() override;

    void initControllers();
    void initBufferControllers();
    void initKnowDbControllers(qint64 knowDbId);
    void removeKnowDbControllers();

    CatEditorsControllersFactory *localFactory() const { return m_localFactory; }
    CatEditorsControllersFactory *bufferFactory() const { return m_bufferFactory; }
    CatEditorsControllersFactory *knowDbFactory(qint64 knowDbId) const
    {
        return m_knowDbFactories.value(knowDbId, nullptr);
    }
    QList<qint64> knowDbIds() const { return m_knowDbFactories.keys(); }
    ICatEditorsController *localController() const;
    ICatEditorsController *bufferController() const;
    ICatEditorsController *controllerForType(qint64 type, qint64 knowDbId = -1) const;
    ICatEditorsController *bufferControllerForType(qint64 type) const
    {
        return m_bufferTypeMap.value(type, nullptr);
    }

    QTabBar *tabBar() const { return m_tabBar; }
    XXXMdiArea *mdiArea() const { return m_mdiArea; }
    IconChangingButton *tileButton() const { return m_tileButton; }
    IconChangingButton *createButton() const { return m_createButton; }

signals:
    void showMe();
    void noMoreTabs();
    void createCat();

public slots:
    void onEditorTitleChanged(const QString &title);
    void onActiveSubwindowChanged(QMdiSubWindow *subWindow);
    void onSubWindowDestroying();
    void onCloseTab(int index);
    void onTabDClicked(int index);
    void onTabActivated(int index);
    void onTileClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QMdiSubWindow *subWindowOfTab(int index) const;

    CatEditorsControllersFactory *m_localFactory;
    QMap<qint64, ICatEditorsController *> m_localTypeMap;
    CatEditorsControllersFactory *m_bufferFactory;
    QMap<qint64, ICatEditorsController *> m_bufferTypeMap;
    QMap<qint64, CatEditorsControllersFactory *> m_knowDbFactories;
    QMap<qint64, QMap<qint64, ICatEditorsController *>> m_knowDbTypeMaps;
    CommonCatEditorsController *m_localController = nullptr;
    CommonCatEditorsController *m_bufferController = nullptr;
    IconChangingButton *m_tileButton;
    IconChangingButton *m_createButton;
    IStoragesFactory *m_storagesFactory;
    QWidget *m_container;
    XXXMdiArea *m_mdiArea;
    QTabBar *m_tabBar;
};
