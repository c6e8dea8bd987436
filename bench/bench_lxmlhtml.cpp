// The hot path of every document save, upload and download: parse a 1 MB document with 500
// pictures, rewrite the "src" of every img and serialise it, through the HTML wrapper and
// beside it the same work done directly with libxml2. Target: the wrapper within 1.3x.
// Run: bench_lxmlhtml
#include "lxmlhtmldocument.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xmlerror.h>

#include <cstdio>
#include <unistd.h>
#include <map>
#include <string>

namespace {

// sampleDocument() writes exactly this many img elements, and both benchmarks fail a run whose
// count of rewritten images differs.
constexpr int pictures = 500;
constexpr int documentSize = 1024 * 1024;
const QByteArray newSource = "https://service.invalid/images/";

// Has the variadic signature that xmlSetGenericErrorFunc() expects and drops the message, so
// parser reports do not mix with the results.
void quietXmlErrors(void *, const char *, ...) {}

// Paragraphs of text with an image after every few of them, as a long illustrated document.
const QByteArray &sampleDocument()
{
    static const QByteArray html = [] {
        QByteArray text = "<html><head><title>Report</title></head><body>";
        const QByteArray paragraph =
            "<p class=\"body\">Measurements of the <b>north</b> station &amp; its <i>sensors</i>, "
            "with notes on calibration, drift and the weather of the week.</p>\n";
        // With a 46-byte head and 149-byte paragraphs: 1048530 / 500 = 2097, / 209 = 10, + 1 = 11
        // paragraphs per picture. The 500 groups come to about 858,000 bytes, so the loop after
        // them fills the rest with text that has no pictures.
        const int paragraphsPerPicture =
            (documentSize - int(text.size())) / pictures / (paragraph.size() + 60) + 1;
        for (int i = 0; i < pictures; ++i) {
            for (int p = 0; p < paragraphsPerPicture; ++p)
                text += paragraph;
            text += "<p><img src=\"file:///pictures/picture_" + QByteArray::number(i)
                + ".png\" alt=\"picture\" width=\"320\"></p>\n";
        }
        while (text.size() < documentSize)
            text += paragraph;
        text += "</body></html>";
        return text;
    }();
    return html;
}

QByteArray rewrittenSource(const QByteArray &old)
{
    return newSource + old.mid(old.lastIndexOf('/') + 1);
}

void wrapper(benchmark::State &state)
{
    const QByteArray &html = sampleDocument();
    for (auto _ : state) {
        // Made anew in each iteration, so its construction and destruction are timed, as
        // htmlReadDoc() and xmlFreeDoc() are in rawLibxml2().
        LXmlHtmlDocument doc;
        if (!doc.parse(html)) {
            state.SkipWithError("parse failed");
            break;
        }
        int rewritten = 0;
        doc.forEachElement("img", [&rewritten](LXmlHtmlNode *img) {
            img->setAttr("src", rewrittenSource(img->attr("src")));
            ++rewritten;
        });
        const QByteArray out = doc.toHtml();
        // The new prefix has 31 bytes against 17, so 500 pictures add 7,000 bytes; output shorter
        // than the input means lost content.
        if (rewritten != pictures || out.size() < html.size()) {
            state.SkipWithError("wrong result");
            break;
        }
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * html.size());
}

void rawLibxml2(benchmark::State &state)
{
    const QByteArray &html = sampleDocument();
    const xmlChar *src = reinterpret_cast<const xmlChar *>("src");
    for (auto _ : state) {
        htmlDocPtr doc = htmlReadDoc(reinterpret_cast<const xmlChar *>(html.constData()), nullptr,
                                     "utf-8", HTML_PARSE_RECOVER | HTML_PARSE_NODEFDTD | HTML_PARSE_PEDANTIC);
        if (!doc) {
            state.SkipWithError("parse failed");
            break;
        }
        int rewritten = 0;
        xmlNodePtr node = xmlDocGetRootElement(doc);
        // Walks the tree in document order without recursion: first child, else next sibling, else
        // the next sibling of the nearest ancestor that has one.
        while (node) {
            if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar *>("img"))) {
                xmlChar *old = xmlGetProp(node, src);
                // xmlGetProp() returns an allocated string that the caller must free; value holds
                // its own bytes, so it outlives xmlFree().
                const QByteArray value = rewrittenSource(QByteArray(reinterpret_cast<const char *>(old)));
                xmlFree(old);
                xmlSetProp(node, src, reinterpret_cast<const xmlChar *>(value.constData()));
                ++rewritten;
            }
            if (node->children) {
                node = node->children;
                continue;
            }
            // An img that ends its paragraph climbs to the p and goes on from there. The climb
            // stops below the document node, so after the last node it gives null and ends the
            // outer loop.
            while (node && !node->next)
                node = node->parent && node->parent->type != XML_HTML_DOCUMENT_NODE ? node->parent : nullptr;
            if (node)
                node = node->next;
        }
        xmlBufferPtr buffer = xmlBufferCreate();
        htmlNodeDump(buffer, doc, xmlDocGetRootElement(doc));
        // A deep copy, so the buffer and the document can be freed before the check and its break
        // leaks neither.
        const QByteArray out(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
        xmlBufferFree(buffer);
        xmlFreeDoc(doc);
        if (rewritten != pictures || out.size() < html.size()) {
            state.SkipWithError("wrong result");
            break;
        }
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * html.size());
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Leaves out failed runs and aggregates such as a mean. The adjusted time is per
            // iteration in the run's own unit, so 12,500 us becomes 12500 * 1e3 / 1e6 = 12.5 ms.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_ms[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void printSummary() const
    {
        // The names must match those registered in main(). A benchmark that was filtered out or
        // failed has no entry, and then no summary is printed.
        const auto ours = m_ms.find("html/wrapper");
        const auto raw = m_ms.find("html/libxml2");
        if (ours == m_ms.end() || raw == m_ms.end())
            return;
        const double ratio = ours->second / raw->second;
        std::printf("\n%-44s %12s %12s %8s\n", "1 MB, 500 img: parse, rewrite src, serialise",
                    "wrapper ms", "libxml2 ms", "ratio");
        // The verdict uses the unrounded ratio: 1.304 prints as 1.30x but counts as over the
        // target.
        std::printf("%-44s %12.2f %12.2f %7.2fx  %s\n", "", ours->second, raw->second, ratio,
                    ratio <= 1.3 ? "(target 1.3x met)" : "(over the 1.3x target)");
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    xmlSetGenericErrorFunc(nullptr, &quietXmlErrors);
    benchmark::RegisterBenchmark("html/wrapper", wrapper)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("html/libxml2", rawLibxml2)->Unit(benchmark::kMillisecond);
    // Reads the benchmark flags from argv, so it must precede the run for a filter to apply.
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
