#pragma once

#include <QString>

// One help page as its page file describes it.
struct HelpPageInfo
{
    QString id;
    QString parent;     // empty for a top-level page
    QString fileName;   // base name of the page's files
    QString title;
};
