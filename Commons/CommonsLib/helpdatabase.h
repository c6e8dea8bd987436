#pragma once

#include "helppageinfo.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QStringList>

// The help pages of a help folder: which language variants exist, the pages and their tree,
// each page's HTML in the current language, and the per-page "show again" flags.
class HelpDatabase : public QObject
{
    Q_OBJECT
public:
    explicit HelpDatabase(QObject *parent = nullptr);

    // Replaces both folders and everything read from them (the language stays). An empty
    // settings folder means every page counts as to be shown and nothing is stored.
    void setFolder(const QString &folder, const QString &settingsFolder);
    QString folder() const { return m_folder; }
    QString settingsFolder() const { return m_settingsFolder; }
    QStringList languages() const { return m_languages; }
    QString language() const { return m_language; }
    QList<HelpPageInfo> pages() const { return m_pages; }

    // Looks up page.id and fills the other fields from the stored page.
    bool findPage(HelpPageInfo &page) const;
    // The page's HTML and the file it came from; the not-found page and an empty path when
    // the page or its files are missing.
    void pageContent(const QString &id, QByteArray &content, QString &filePath) const;
    void childPages(const QString &parentId, QList<HelpPageInfo> &out) const;
    bool isShowPage(const QString &id) const;
    void setShowPage(bool show, const QString &id);

    static QByteArray notFoundPage();
    QString flagsFilePath() const;

public slots:
    void onSetLocale(QLocale locale);

private:
    void readConfig();
    void readPages();

    QStringList m_languages;
    QString m_language;
    QList<HelpPageInfo> m_pages;
    QString m_folder;
    QString m_settingsFolder;
};
