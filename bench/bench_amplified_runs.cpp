// Whole runs over a small database whose every page is huge: 400 items whose HTML template repeats
// "%css%" 3,000 times around a 5.7 KB CSS template. Each page stays within its own budget
// (17 MB), so without a budget for the run an HTML export writes 6.9 GB and a search over the
// displayed texts fills the memory. With it, both stop with a message after about 100 MB at most.
// Each run is measured in a process of its own, so that its peak memory is its own. An ordinary
// database of the same shape (the template naming "%css%" once) is run beside it.

#include "database/file_format.h"
#include "exchange/html_export.h"
#include "search/search_engine.h"
#include "support/bench_prompt.h"
#include "support/error.h"
#include "support/progress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace lexora;

namespace {

constexpr int kItems = 400;

double seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void fill(Database &db, int repetitions)
{
    db.HTMLTemplates.push_back(std::make_unique<TTemplate>(
        TTemplate{"Vorlage", "<html><body>" + Text("%css% ").repeated(repetitions) + "%text%</body></html>", {}}));
    db.CSSTemplates.push_back(std::make_unique<TTemplate>(
        TTemplate{"Stil", Text("p { margin: 0 } ").repeated(5800 / 16), {}}));
    db.DefaultHTMLTemplate = db.HTMLTemplates[0].get();
    db.DefaultCSSTemplate = db.CSSTemplates[0].get();
    for (int i = 0; i < kItems; ++i) {
        auto item = std::make_unique<TTipItem>();
        item->Code = "Eintrag " + Text::number(i);
        item->HTMLTemplate = db.DefaultHTMLTemplate;
        item->CSSTemplate = db.DefaultCSSTemplate;
        db.topLevel().appendChild("Eintrag " + Text::number(i))->setItem(std::move(item));
    }
}

// Runs work in a child process; prints its line with the time and the peak memory.
void measured(const char *name, const std::function<QString()> &work)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const double start = seconds();
        const QString outcome = work();
        std::printf("  %-30s %8.2f s  peak %6ld MB  %s\n", name, seconds() - start, peakMegabytes(),
                    qPrintable(outcome));
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("  %-30s failed\n", name);
}

void report(const char *what, int repetitions, const QString &folder)
{
    Database db;
    fill(db, repetitions);
    const QString file = folder + QStringLiteral("/datenbank-%1.lxd").arg(repetitions);
    NoProgress progress;
    SaveDatabase(db, file, false, progress);
    std::printf("%s: %d items, %.0f KB file\n", what, kItems, double(QFileInfo(file).size()) / 1024);

    measured("export-html", [&] {
        HtmlExportOptions options;
        options.fileName = folder + QStringLiteral("/export-%1.html").arg(repetitions);
        bench::BenchPrompt prompt;
        const HtmlExportResult result = ExportDatabaseHTML(db, options, prompt, progress);
        const qint64 size = QFileInfo(options.fileName).size();
        return result.outcome == HtmlExportResult::Exported
                   ? QStringLiteral("exported, %1 MB").arg(double(size) / (1 << 20), 0, 'f', 1)
                   : QStringLiteral("stopped with a message, nothing written");
    });
    measured("search over displayed texts", [&] {
        SearchEngine engine(db);
        SearchQuery query;
        query.keywordText = "Eintrag";
        query.scope = {nullptr};
        query.places.itemTexts = true;
        std::vector<SearchResult> results;
        try {
            engine.RunSearch(query, results);
            return QStringLiteral("%1 found").arg(results.size());
        } catch (const Error &e) {
            return QStringLiteral("stopped after %1 found: %2").arg(results.size()).arg(e.message().left(60));
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    report("Ordinary (%css% once)", 1, dir.path());
    report("Amplified (%css% 3,000 times)", 3000, dir.path());
    return 0;
}
