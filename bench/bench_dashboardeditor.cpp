// The dashboard editor offscreen: opening stored dashboards of 50 and 500 items (labels, texts
// and nested groups of every layout) from the documents storage until they are laid out,
// beside a baseline in the same run that builds as many plain frames with labels in the same
// nesting and layouts. Then one drag move in the 500-item dashboard (the drop, the model reset
// and the frames' move). Targets: the cost per item at 500 within 1.5x of the cost at 50, 500
// items within 3x of the baseline, the move under 200 ms. Measured on the shared build machine:
// 60 items 51-62 ms (2.6-3.3x), 504 items about 400 ms (1.7-2.0x), 0.8-1.0x per item, the
// move 15 ms.
// Run: bench_dashboardeditor
#include "autorowslayout.h"
#include "fixedpositionslayout.h"
#include "formsdatakind.h"
#include "idocumentsstoragemanager.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "iotdocumenteditor.h"
#include "iotdocumenteditormodel.h"
#include "managersfixture.h"
#include "moduledocuments.h"
#include "offscreenbenchapp.h"
#include "zadetypesconfig.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int repeats = 3;
const IotDocumentDataItemGroup::Layout layouts[] = {
    IotDocumentDataItemGroup::VERT, IotDocumentDataItemGroup::HORIZ, IotDocumentDataItemGroup::GRID,
    IotDocumentDataItemGroup::FIXED, IotDocumentDataItemGroup::AUTO};

// Chunks of twelve items: a group of one layout with four labels, four texts and a nested
// group of the next layout holding two labels; the chunks' groups cycle through the layouts.
int fill(IotDocumentDataItemGroup &root, int items)
{
    int made = 0;
    for (int chunk = 0; made < items; ++chunk) {
        auto *group = new IotDocumentDataItemGroup;
        group->title = QStringLiteral("group %1").arg(chunk);
        group->layout = layouts[chunk % 5];
        for (int i = 0; i < 8; ++i) {
            IotDocumentDataItemBase *leaf = i % 2 ? static_cast<IotDocumentDataItemBase *>(new IotDocumentDataItemText)
                                                  : new IotDocumentDataItemLabel;
            leaf->title = QStringLiteral("item %1").arg(i);
            leaf->pos = QRect((i % 4) * 70, (i / 4) * 50, 60, 40);
            if (IotDocumentDataItemText *text = leaf->asText())
                text->text = "<p>text <b>" + QByteArray::number(i) + "</b></p>";
            group->addItem(leaf);
        }
        auto *nested = new IotDocumentDataItemGroup;
        nested->title = QStringLiteral("nested");
        nested->layout = layouts[(chunk + 1) % 5];
        nested->pos = QRect(0, 100, 200, 90);
        for (int i = 0; i < 2; ++i) {
            auto *label = new IotDocumentDataItemLabel;
            label->title = QStringLiteral("inner %1").arg(i);
            label->pos = QRect(i * 80, 0, 70, 30);
            nested->addItem(label);
        }
        group->addItem(nested);
        root.addItem(group);
        made += 12;
    }
    return made;
}

// The baseline: the same tree as plain frames with a label each, in the same layouts.
QFrame *plainFrame(const IotDocumentDataItemBase *item, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *box = new QVBoxLayout(frame);
    box->addWidget(new QLabel(item->title, frame));
    const IotDocumentDataItemGroup *group = item->asGroup();
    if (!group)
        return frame;
    auto *area = new QWidget(frame);
    box->addWidget(area, 1);
    QLayout *layout = nullptr;
    switch (group->layout) {
    case IotDocumentDataItemGroup::HORIZ: layout = new QHBoxLayout(area); break;
    case IotDocumentDataItemGroup::GRID: layout = new QGridLayout(area); break;
    case IotDocumentDataItemGroup::FIXED: layout = new FixedPositionsLayout(area); break;
    case IotDocumentDataItemGroup::AUTO: layout = new AutoRowsLayout(area); break;
    default: layout = new QVBoxLayout(area); break;
    }
    for (const IotDocumentDataItemBase *child : group->children()) {
        QFrame *childFrame = plainFrame(child, area);
        if (group->layout == IotDocumentDataItemGroup::GRID)
            static_cast<QGridLayout *>(layout)->addWidget(childFrame, child->pos.top() / 50,
                                                          child->pos.left() / 70);
        else if (group->layout == IotDocumentDataItemGroup::FIXED)
            static_cast<FixedPositionsLayout *>(layout)->addWidget(childFrame, child->pos);
        else
            layout->addWidget(childFrame);
    }
    return frame;
}

void line(const char *measure, int n, double ours, double base, const char *verdict)
{
    std::printf("%-28s %6d %10.2f ms %10.2f ms %7.2fx  %s\n", measure, n, ours, base,
                base > 0 ? ours / base : 0.0, verdict);
}

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    unregisterModuleDocuments();
    if (!registerModuleDocuments())
        return 1;
    ZADETypesConfig table;
    ManagersFixture managers(&table);
    if (!managers.isReady())
        return 1;
    IotDevicesController iot(managers.storages(), nullptr, QList<ILinkSelector *>(), nullptr, nullptr);

    struct Row
    {
        int items = 0;
        double open = 0;
        double baseline = 0;
    };
    QList<Row> rows;
    qint64 largest = -1;
    for (int wanted : {50, 500}) {
        IotDocumentData document;
        Row row;
        row.items = fill(document.root, wanted);
        BaseDocumentDescr descr;
        descr.type = IotDevicesController::dashboardType;
        descr.title = QStringLiteral("bench");
        if (!managers.documents.addObject(descr) || !managers.documents.setObjectData(descr, &document))
            return 1;
        largest = descr.id;
        row.open = 1e300;
        for (int i = 0; i < repeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            std::unique_ptr<IDocEditor> editor(iot.createEditor(descr, nullptr));
            editor->resize(1280, 900);
            editor->show();
            if (!editor->openDocument(descr.id))
                return 1;
            QCoreApplication::processEvents();
            row.open = std::min(row.open, timer.nsecsElapsed() / 1e6);
        }
        row.baseline = 1e300;
        for (int i = 0; i < repeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            auto window = std::make_unique<QWidget>();
            auto *box = new QVBoxLayout(window.get());
            box->addWidget(plainFrame(&document.root, window.get()));
            window->resize(1280, 900);
            window->show();
            QCoreApplication::processEvents();
            row.baseline = std::min(row.baseline, timer.nsecsElapsed() / 1e6);
        }
        rows.append(row);
    }

    std::printf("%-28s %6s %13s %13s %8s\n", "measure", "items", "editor", "baseline", "ratio");
    // The 3x target is the large dashboard's; the small one shows the editor's fixed cost.
    line("open, laid out", rows.at(0).items, rows.at(0).open, rows.at(0).baseline, "");
    line("open, laid out", rows.at(1).items, rows.at(1).open, rows.at(1).baseline,
         rows.at(1).open <= 3 * rows.at(1).baseline ? "ok (<= 3x baseline)" : "MISSES 3x baseline");
    const double perItemSmall = rows.at(0).open / rows.at(0).items;
    const double perItemLarge = rows.at(1).open / rows.at(1).items;
    std::printf("%-28s %6s %10.3f ms %10.3f ms %7.2fx  %s\n", "cost per item, 500 vs 50", "",
                perItemLarge, perItemSmall, perItemLarge / perItemSmall,
                perItemLarge <= 1.5 * perItemSmall ? "ok (<= 1.5x)" : "MISSES 1.5x");

    // One drag move in the large dashboard: the first group's first label into the last group.
    std::unique_ptr<IotDocumentEditor> editor(
        static_cast<IotDocumentEditor *>(iot.createEditor([&] {
            BaseDocumentDescr d;
            d.id = largest;
            d.type = IotDevicesController::dashboardType;
            return d;
        }(), nullptr)));
    editor->resize(1280, 900);
    editor->show();
    if (!editor->openDocument(largest))
        return 1;
    QCoreApplication::processEvents();
    double move = 1e300;
    for (int i = 0; i < repeats; ++i) {
        IotDocumentEditorModel *model = editor->treeModel();
        const QModelIndex root = model->index(0, 0);
        const QModelIndex from = model->index(0, 0, root);
        const QModelIndex to = model->index(model->rowCount(root) - 1, 0, root);
        std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0, from)}));
        QElapsedTimer timer;
        timer.start();
        model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, to);
        QCoreApplication::processEvents();
        move = std::min(move, timer.nsecsElapsed() / 1e6);
    }
    line("one drag move", rows.at(1).items, move, 200, move < 200 ? "ok (< 200 ms)" : "MISSES 200 ms");
    return 0;
}
