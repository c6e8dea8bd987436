#pragma once

#include "toolbarsdata.h"

#include <QObject>

namespace QBrows {

// The fast-access toolbars kept on disk: one folder per toolbar under ".QBrows/Toolbars" in
// the user's home folder, with a config.xml and one .tbitem file per button. Only read here;
// whatever is broken (not a regular file, not XML or UTF-8, too large) is left out.
class ToolbarsFSDataProvider final : public QObject, public IToolbarsDataProvider
{
    Q_OBJECT
public:
    // Larger config.xml files are no toolbar descriptions.
    static constexpr qint64 MaxConfigSize = 64 * 1024;
    // Longest line of a .tbitem file; a longer title or address gives no button.
    static constexpr qint64 MaxItemLineLength = 16 * 1024;

    explicit ToolbarsFSDataProvider(QObject *parent = nullptr);

    // "<home>/.QBrows/Toolbars"
    static QString toolbarsFolder();

    bool toolbars(QList<ToolbarInfo> &out) override;
    bool toolbarItems(const QString &name, QList<ToolbarItem> &out) override;

private:
    static bool readConfig(const QString &path, ToolbarInfo &info);
    static bool readItem(const QString &path, ToolbarItem &item);
};

} // namespace QBrows
