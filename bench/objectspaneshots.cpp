// Pictures of the objects pane as a user sees it, 1600 pixels wide, in every view mode, to
// compare its look before and after a change to how its rows are drawn:
//   objectspaneshots shoot <folder>      writes one PNG per view mode and category
//   objectspaneshots compare <a> <b>     counts the differing pixels of same-named PNGs and
//                                        writes a picture of the differences into <b>
// The pane runs with the program's style sheet and type icons over real SQLite storages that
// hold documents with and without previews, excerpts of every length, child documents, files
// and coloured categories.
#include "commonsresources.h"
#include "mainmoduleresources.h"
#include "managersfixture.h"
#include "objectslistcontroller.h"
#include "objectstree.h"
#include "offscreenbenchapp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>

namespace {

constexpr int paneWidth = 1600;
constexpr int paneHeight = 1200;

// A test preview in one colour. The diagonal and the border make scaling or cropping of the
// picture show up in a comparison. The border is drawn with a 2 pixel pen centred on its line, so
// the rectangle is moved in by 1 on each side; otherwise half of the line would fall outside the
// pixmap.
QPixmap picture(const QSize &size, const QColor &color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(0, 0, size.width(), size.height());
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1));
    return pixmap;
}

// The filled storages and the pane shown over them, built in one go by the constructor. It needs a
// running QApplication, because it makes pixmaps and widgets and sets the application's style
// sheet.
struct Scene
{
    Scene()
    {
        // Comes first because the style sheet and the icons below are read from resource paths.
        registerMainModuleResources();
        registerCommonsResources();
        QFile style(QStringLiteral(":/velmeditor/style.qss"));
        if (style.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
        // The keys are document type numbers: the documents below are of type 1 by default, and
        // the bookmark is of type 5.
        fixture.types.documentIcons.insert(
            1, QPixmap(QStringLiteral(":/velmeditor/style/objects_types/common_document.png")));
        fixture.types.documentIcons.insert(
            5, QPixmap(QStringLiteral(":/velmeditor/style/objects_types/inet_bookmark.png")));

        // The value -1 stands for the root, both as a category's parent and in a document's list
        // of categories. Parents are added before their children, whose descriptions need the
        // parent's id.
        projects = category(QStringLiteral("Projects"), -1, QColor(200, 220, 255));
        const qint64 drafts = category(QStringLiteral("Drafts"), projects, QColor(Qt::transparent));
        const qint64 archive = category(QStringLiteral("Archive"), -1, QColor(40, 40, 90));
        category(QStringLiteral("Empty"), -1, QColor(Qt::transparent));

        const QString longText = QStringLiteral(
            "Figures for the year with the charts the board asked for, and a sentence long "
            "enough to wrap over several lines of the row, so that the excerpt shows how it "
            "wraps and where it is cut at the bottom of the row when there is more of it than "
            "fits. ");
        // Three times the long text, to overfill the row. The id is kept because the child
        // document, the file and the last opened list below refer to it.
        const qint64 report = document(QStringLiteral("Annual report"), {projects},
                                       longText + longText + longText,
                                       picture(QSize(48, 48), QColor(240, 180, 60)));
        // No description but a pretext, so the row has only words from the content to show as its
        // excerpt.
        document(QStringLiteral("Notes from the meeting"), {projects}, QString(),
                 picture(QSize(80, 30), QColor(120, 200, 120)), -1, 1,
                 QStringLiteral("First words of the content, taken from the document itself"));
        document(QStringLiteral("A title long enough to run past the width of the pane when "
                                "the pane is narrow, and it goes on and on and on and on and "
                                "on and on and on and on and on and on and on and on and on "
                                "and on and on and on and on and on and on and on"),
                 {-1}, QStringLiteral("Short excerpt."), QPixmap());
        // Tags in both the title and the description, so that a change which starts to read them
        // as markup alters the picture.
        document(QStringLiteral("<b>Markup</b> stays text"), {drafts},
                 QStringLiteral("<img src=\"x.png\"> neither is this a picture"),
                 picture(QSize(64, 64), QColor(200, 120, 200)));
        document(QStringLiteral("In two places"), {projects, archive}, QStringLiteral("Twice."),
                 picture(QSize(32, 20), QColor(90, 160, 220)));
        // The last argument makes this a child of the report, although its own category is the
        // root.
        document(QStringLiteral("Comment on the report"), {-1}, QStringLiteral("A child."),
                 QPixmap(), report);
        document(QStringLiteral("Bookmark"), {projects}, QString(), QPixmap(), -1, 5);
        for (int i = 1; i <= 6; ++i) {
            // Odd numbers go to Projects and even ones to the root, so both categories that
            // shoot() visits get three of these rows.
            document(QStringLiteral("Document %1").arg(i), {i % 2 ? projects : qint64(-1)},
                     QStringLiteral("Excerpt of document %1.").arg(i), QPixmap());
        }
        BaseFileDescr file;
        file.title = QStringLiteral("scan.pdf");
        file.documentId = report;
        fixture.files.addObject(file);
        // Has no document set, unlike the file above, which belongs to the report.
        BaseFileDescr loose;
        loose.title = QStringLiteral("loose.txt");
        fixture.files.addObject(loose);

        ObjectsListControllerSettings s;
        s.treeSettings.storages = fixture.storages();
        s.treeSettings.documentTypes = {0, 1, 5, 7};
        s.treeSettings.categoryTypes = {0, 2};
        s.treeSettings.rootTitle = QStringLiteral("Userspace");
        s.treeSettings.pathRootTitle = QStringLiteral("Userspace");
        s.treeSettings.rootIcon =
            QPixmap(QStringLiteral(":/velmeditor/style/objects_list/root_icon.png"));
        s.treeSettings.categoryIcon =
            QIcon(QStringLiteral(":/velmeditor/style/objects_list/category.png"));
        s.treeSettings.lastOpened = {report};
        s.viewMode = ObjectsTreeView;
        s.toolbarMargins = QMargins(2, 2, 2, 2);
        s.toolbarSpacing = 2;
        s.categoriesPanelMargins = QMargins(4, 8, 4, 4);
        s.documentsPanelMargins = QMargins(4, 8, 4, 4);
        // Built once the storages are full and the settings complete, then told to load its list.
        controller.reset(new ObjectsListController(s));
        controller->reloadObjectsList();
        widget = controller->mainWidget();
        // Sized before it is shown, so that the first layout already has the final width. Pictures
        // can only be compared pixel by pixel when both runs use the same size.
        widget->resize(paneWidth, paneHeight);
        widget->show();
        QApplication::processEvents();
    }

    // Returns the new category's id, which addObject() leaves in the description, or -1 if it
    // could not be added.
    qint64 category(const QString &title, qint64 parent, const QColor &background)
    {
        BaseCategoryDescr d;
        d.title = title;
        d.parentId = parent;
        d.background = background;
        d.description = title + QStringLiteral(" described");
        return fixture.categories.addObject(d) ? d.id : -1;
    }

    qint64 document(const QString &title, const QList<qint64> &categories,
                    const QString &description, const QPixmap &preview, qint64 parent = -1,
                    qint64 type = 1, const QString &pretext = QString())
    {
        BaseDocumentDescr d;
        d.title = title;
        d.type = type;
        d.parentId = parent;
        d.categories = categories;
        d.description = description;
        if (!fixture.documents.addObject(d))
            return -1;
        // Set before the content is stored, and on every call, even to a null pixmap or an empty
        // text. Otherwise the values of the document before would still stand here.
        fixture.types.nextPreview = preview;
        fixture.types.nextPretext = pretext;
        RawData data(QByteArray("content"));
        fixture.documents.setObjectData(d, &data);
        return d.id;
    }

    // The first document row in the documents tree whose tool tip starts with the text.
    void selectRow(const QString &toolTip)
    {
        // Looked up by object name, so renaming the tree widget leaves the pictures without a
        // selected row and gives no error.
        auto *tree = widget->findChild<QTreeWidget *>(QStringLiteral("ObjectsControllerDocumentsTree"));
        if (!tree)
            return;
        // A row selected for an earlier picture must not stay selected when no row matches this
        // time.
        tree->clearSelection();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->toolTip(0).startsWith(toolTip)) {
                (*it)->setSelected(true);
                return;
            }
        }
    }

    // Declared before the controller so that it is destroyed after it: the controller works on the
    // fixture's storages until its end.
    ManagersFixture fixture;
    qint64 projects = -1;
    std::unique_ptr<ObjectsListController> controller;
    // Plain pointer to the controller's main widget, valid only while the controller lives;
    // nothing here deletes it.
    QWidget *widget = nullptr;
};

// Takes two pictures per view mode, one at the root and one in Projects, all from a single scene.
// Each picture therefore starts from the state the one before it left, and mode, category and
// selection are set anew each time.
int shoot(const QString &folder)
{
    QDir().mkpath(folder);
    Scene scene;
    int written = 0;
    for (int mode = ObjectsListView; mode <= ObjectsSimple2PanelView; ++mode) {
        for (const qint64 current : {qint64(-1), scene.projects}) {
            scene.controller->setViewMode(ObjectsViewMode(mode));
            scene.controller->tree()->setCurrentCategory(current);
            // Comes after the mode and the category, as it searches the rows the tree has at that
            // moment. The text is the start of the report's description.
            scene.selectRow(QStringLiteral("Figures"));
            // Laid out as after the event loop's turns: a layout may ask for another one.
            for (int round = 0; round < 3; ++round) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QApplication::processEvents();
            }
            // The name depends only on mode and category, which lets compare() pair the pictures
            // of two runs: mode 3 in Projects gives mode3-projects.png.
            const QString name = QStringLiteral("mode%1-%2.png")
                                     .arg(mode)
                                     .arg(current == -1 ? QStringLiteral("root")
                                                        : QStringLiteral("projects"));
            if (scene.widget->grab().save(QDir(folder).filePath(name)))
                ++written;
            else
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(folder));
    // Two categories times six view modes. If the range of modes in the loop changes, this number
    // has to change with it, or a complete run reports failure.
    return written == 12 ? 0 : 1;
}

// Walks the names found in the first folder and looks for each in the second. Returns 0 when no
// pair differs and 1 otherwise, so a script can use the result.
int compare(const QString &before, const QString &after)
{
    int differing = 0;
    const QStringList names = QDir(before).entryList({QStringLiteral("mode*.png")}, QDir::Files);
    for (const QString &name : names) {
        // The file pattern also matches difference pictures, which are there when this folder was
        // the second one in an earlier comparison.
        if (name.contains(QLatin1String("-diff")))
            continue;
        // One format for both sides, with 32 bits per pixel, so that a scan line can be read as an
        // array of QRgb and compared value by value.
        const QImage a = QImage(QDir(before).filePath(name)).convertToFormat(QImage::Format_RGB32);
        const QImage b = QImage(QDir(after).filePath(name)).convertToFormat(QImage::Format_RGB32);
        // A picture missing from the second folder loads as a null image of size 0 by 0, so it
        // ends up here and counts as differing.
        if (a.size() != b.size()) {
            std::printf("%-22s sizes differ\n", qPrintable(name));
            ++differing;
            continue;
        }
        QImage diff(a.size(), QImage::Format_RGB32);
        diff.fill(Qt::white);
        int count = 0;
        // Grows to the smallest rectangle around the differing pixels. It starts null, and uniting
        // a null rectangle with another gives the other: pixels at 10,20 and 14,22 are reported as
        // 10,20 5x3.
        QRect box;
        for (int y = 0; y < a.height(); ++y) {
            const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                if (lineA[x] != lineB[x]) {
                    ++count;
                    box |= QRect(x, y, 1, 1);
                    diff.setPixel(x, y, qRgb(255, 0, 0));
                }
            }
        }
        std::printf("%-22s %8d pixels differ", qPrintable(name), count);
        if (count) {
            std::printf(" in %d,%d %dx%d", box.x(), box.y(), box.width(), box.height());
            // replace() changes the string it is called on, hence the copy of the name. For
            // example, mode3-projects.png gives mode3-projects-diff.png.
            diff.save(QDir(after).filePath(QString(name).replace(QLatin1String(".png"),
                                                                 QLatin1String("-diff.png"))));
            ++differing;
        }
        std::printf("\n");
    }
    return differing == 0 ? 0 : 1;
}

} // namespace

// The exit code is 0 for success, 1 when pictures differ or were not all written, and 2 for wrong
// arguments. The program's name counts as an argument, so shoot with its folder makes three.
int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("shoot"))
        return shoot(args.at(2));
    if (args.size() == 4 && args.at(1) == QLatin1String("compare"))
        return compare(args.at(2), args.at(3));
    std::fprintf(stderr, "usage: objectspaneshots shoot <folder> | compare <before> <after>\n");
    return 2;
}
