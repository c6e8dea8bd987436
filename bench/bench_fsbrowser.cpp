// The file-system browser's listing: a 10,000-entry folder into the list view against the
// same fill with one shared icon, and the listings a burst of 1,000 new files causes.
#include "fsbrowser.h"
#include "offscreenbenchapp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each QFile closes at the end of its pass, so the files stay empty and only their directory
// entries matter. The suffix cycles through the table: i = 17 with the prefix "entry-" gives
// entry-17.png. The 16 is the table's length and has to change with it.
void makeFiles(const QString &folder, int count, const QString &prefix)
{
    static const char *const kinds[] = {"txt", "png", "jpg", "pdf", "cpp", "h", "html", "zip",
                                        "odt", "csv", "xml", "mp3", "ogg", "svg", "json", "md"};
    for (int i = 0; i < count; ++i) {
        QFile file(QString("%1/%2%3.%4").arg(folder, prefix).arg(i).arg(kinds[i % 16]));
        file.open(QIODevice::WriteOnly);
    }
}

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value; five runs
// give index 2, the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    QTemporaryDir dir;
    makeFiles(dir.path(), 10000, "entry-");
    const QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Unsorted);

    std::vector<double> browserMs;
    std::vector<double> sharedMs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QBrows::FSBrowser browser({}, dir.path());
        browserMs.push_back(timer.nsecsElapsed() / 1e6);
        // Read straight after the constructor with no event loop in between, so the listing has to
        // be complete by then. The expected count is one above the number of files.
        if (browser.listWidget()->count() != 10001)
            std::fprintf(stderr, "the browser listed %d items\n", browser.listWidget()->count());

        timer.restart();
        QListWidget list;
        list.setViewMode(QListView::ListMode);
        list.setResizeMode(QListView::Adjust);
        list.setUniformItemSizes(true);
        // Looked up once and shared by all items, so the baseline pays for reading the folder and
        // making items, but not for an icon per file.
        const QIcon icon = QFileIconProvider().icon(QFileIconProvider::File);
        const QFileInfoList infos = QDir(dir.path()).entryInfoList(QDir::Files, QDir::Unsorted);
        for (const QFileInfo &info : infos) {
            auto *item = new QListWidgetItem(icon, info.fileName());
            item->setToolTip(info.fileName());
            list.addItem(item);
        }
        sharedMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double ours = median(browserMs);
    const double base = median(sharedMs);
    std::printf("%-34s %12s %12s %8s %8s\n", "measure", "browser", "baseline", "ratio", "target");
    std::printf("%-34s %10.1fms %10.1fms %8.2f %8s\n", "10,000 entries into the list", ours, base,
                ours / base, "<= 2");

    QTemporaryDir burst;
    QBrows::FSBrowser browser({}, burst.path());
    // Subtracted below, so that listings made on opening the empty folder do not count.
    const int before = browser.listingCount();
    makeFiles(burst.path(), 1000, "burst-");
    QElapsedTimer wait;
    wait.start();
    // qWait keeps the event loop running while the browser catches up. The loop ends at 1,001
    // entries or after ten seconds.
    while (browser.entries().size() < 1001 && wait.elapsed() < 10000)
        QTest::qWait(20);
    // Half a second more, so that listings arriving after the last entry are counted too.
    QTest::qWait(500);
    std::printf("%-34s %12d %12s %8s %8s\n", "listings after 1,000 new files",
                browser.listingCount() - before, "-", "-", "<= 5");
    return 0;
}
