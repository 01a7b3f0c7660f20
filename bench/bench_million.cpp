// How the costs grow from the 100,000-item sample database to one of 1,000,000 items (about
// 1 GB): open, search over names and codes, search over item texts with a warm cache, save and
// HTML export, each as the program runs it (with the program's allocator). Target: every cost
// grows linearly, within 12x for the ten times as many items. Meaningful in a Release build
// only; takes about ten minutes and 5 GB of memory.
#include "support/bench_prompt.h"
#include "support/sample_databases.h"

#include "document/document.h"
#include "heap/huge_pages.h"
#include "exchange/html_export.h"
#include "search/search_engine.h"
#include "support/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using namespace lexora;

namespace {

constexpr double kTarget = 12.0;
constexpr int kRounds = 3;

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One database of the sample's shape, open in a document of its own, with a search engine.
struct Sample {
    Sample(int items, const QTemporaryDir &dir)
        : file(dir.filePath(QStringLiteral("items-%1.lxd").arg(items))),
          folder(dir.filePath(QStringLiteral("files-%1/").arg(items))),
          exported(dir.filePath(QStringLiteral("export-%1.htm").arg(items)))
    {
        std::printf("writing %d items...\n", items);
        std::fflush(stdout);
        bench::writeItemDatabase(file, {}, items);
        size = QFileInfo(file).size();
        QDir().mkpath(folder);
        document.emplace(folder, "Anna", prompt, progress);
    }

    QString file, folder, exported;
    qint64 size = 0;
    bench::BenchPrompt prompt{UserPrompt::Answer::Yes, {}};
    NoProgress progress;
    std::optional<Document> document;
    std::optional<SearchEngine> engine;
};

SearchQuery searchQuery(bool itemTexts)
{
    SearchQuery query;
    query.keywordText = "Ausnahme";
    query.scope = {nullptr};
    query.places.itemTexts = itemTexts;
    return query;
}

} // namespace

int main(int argc, char *argv[])
{
    useHugePagesForTheHeap();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Sample small(100'000, dir), large(1'000'000, dir);
    Sample *const samples[] = {&small, &large};

    // Each step alternately on the two databases, kRounds times; the medians are compared.
    const auto step = [&](const std::function<void(Sample &)> &work, int rounds = kRounds) {
        std::vector<double> times[2];
        for (int round = 0; round < rounds; ++round)
            for (int s = 0; s < 2; ++s)
                times[s].push_back(secondsOf([&] { work(*samples[s]); }));
        return std::pair{median(times[0]), median(times[1])};
    };
    std::vector<SearchResult> results;
    const auto open = step([](Sample &s) { s.document->open(s.file); });
    for (Sample *s : samples)
        s->engine.emplace(s->document->database());
    const auto names = step([&](Sample &s) {
        SearchQuery query = searchQuery(false);
        s.engine->RunSearch(query, results);
    });
    const auto first = step([&](Sample &s) {
        SearchQuery query = searchQuery(true);
        s.engine->RunSearch(query, results);
    }, 1);
    const auto warm = step([&](Sample &s) {
        SearchQuery query = searchQuery(true);
        s.engine->RunSearch(query, results);
    });
    const auto save = step([](Sample &s) {
        s.document->setModified();
        s.document->save([] { return std::nullopt; });
    });
    const auto exportHtml = step([](Sample &s) {
        HtmlExportOptions options;
        options.fileName = s.exported;
        options.title = QStringLiteral("Beispieldatenbank");
        options.fontFamily = QStringLiteral("Tahoma");
        ExportDatabaseHTML(s.document->database(), options, s.prompt, s.progress);
        QFile::remove(s.exported);
    });

    std::printf("\nmedians of %d interleaved runs (the first text search: one run)\n", kRounds);
    std::printf("%-34s %10s %10s %8s\n", "", "100,000", "1,000,000", "growth");
    std::printf("%-34s %8.1f MB %8.1f MB %7.1fx\n", "file", double(small.size) / 1e6,
                double(large.size) / 1e6, double(large.size) / double(small.size));
    bool linear = true;
    const auto row = [&](const char *what, std::pair<double, double> t) {
        const double growth = t.second / t.first;
        std::printf("%-34s %8.3f s %8.3f s %7.1fx%s\n", what, t.first, t.second, growth,
                    growth <= kTarget ? "" : "  MISSED");
        linear = linear && growth <= kTarget;
    };
    row("open", open);
    row("search names and codes", names);
    row("search item texts, first", first);
    row("search item texts, warm cache", warm);
    row("save", save);
    row("HTML export", exportHtml);
    std::printf("target: every cost within %.0fx for ten times the items: %s\n", kTarget,
                linear ? "met" : "MISSED");
    return linear ? 0 : 1;
}
