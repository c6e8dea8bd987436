#pragma once

#include "helppageinfo.h"

#include <QDialog>
#include <QUrl>

class HelpDatabase;
class QCheckBox;
class QWebEngineView;

// One help page in a web view, with a "Don't show again" box for that page.
class HelpDialog : public QDialog
{
    Q_OBJECT
public:
    HelpDialog(HelpDatabase *db, QWidget *parent = nullptr);

    void showPage(const QString &id);
    HelpPageInfo page() const { return m_page; }
    QCheckBox *dontShowBox() const { return m_dontShow; }
    QWebEngineView *view() const { return m_view; }
    QUrl shownBaseUrl() const { return m_baseUrl; }

    // Where the page's relative links and pictures are resolved: resource files (":/...")
    // through qrc:, files on disk as local files.
    static QUrl baseUrlFor(const QString &filePath);

public slots:
    void onCheckClicked(bool checked);

protected:
    bool event(QEvent *event) override;

private:
    void setTexts();

    HelpPageInfo m_page;
    HelpDatabase *m_db;
    QWebEngineView *m_view;
    QCheckBox *m_dontShow;
    QUrl m_baseUrl;
    bool m_pageChosen = false;
};
