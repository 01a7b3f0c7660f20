// The displayed texts built in the background after the 100,000-item sample database is opened:
// how long until they are ready, how long the GUI thread is held up at most meanwhile (target:
// under 16 ms, one frame, so that the program stays responsive), and the user's first search over
// item texts then, beside a first search on an engine without them. Target: the first search after
// the background work as fast as a repeated one (within 1.5x). Meaningful in a Release build only.
#include "support/bench_prompt.h"
#include "support/sample_databases.h"

#include "document/document.h"
#include "search/displayed_text_prefill.h"
#include "search/search_engine.h"
#include "support/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace lexora;
using namespace std::chrono_literals;

namespace {

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("items.lxd"));
    bench::writeItemDatabase(file);
    bench::BenchPrompt prompt(UserPrompt::Answer::Cancel, {});
    NoProgress progress;
    const QString folder = dir.filePath(QStringLiteral("files/"));
    QDir().mkpath(folder);
    Document document(folder, "Anna", prompt, progress);
    SearchEngine engine(document.database());
    DisplayedTextPrefill prefill(document, engine, 0ms);

    SearchQuery query;
    query.keywordText = "Ausnahme";
    query.scope = {nullptr};
    query.places.itemTexts = true;
    std::vector<SearchResult> results;

    // A search on an engine of its own, before the background work has begun.
    document.open(file);
    SearchEngine cold(document.database());
    const double coldSearch = secondsOf([&] { cold.RunSearch(query, results); });
    const double repeatedSearch = secondsOf([&] { cold.RunSearch(query, results); });

    // The GUI thread's event loop, ticking as often as it can while the work goes on: the
    // longest gap between two ticks is the longest the program would not answer.
    QElapsedTimer sinceTick, total;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    qsizetype handed = -1;
    QEventLoop loop;
    QObject::connect(&prefill, &DisplayedTextPrefill::handedOver, [&](qsizetype n) {
        handed = n;
        loop.quit();
    });
    // The open above was a change; the work starts after it.
    total.start();
    sinceTick.start();
    tick.start();
    loop.exec();
    tick.stop();
    const double ready = double(total.nsecsElapsed()) / 1e9;
    const double firstSearch = secondsOf([&] { engine.RunSearch(query, results); });

    std::printf("background texts of %d items: %lld handed over after %.2f s; GUI thread held up "
                "at most %.1f ms (target 16 ms: %s)\n",
                bench::kItemCount, static_cast<long long>(handed), ready, double(longestGap) / 1e6,
                longestGap <= 16'000'000 ? "met" : "MISSED");
    std::printf("first search over item texts: %.3f s without the background texts, %.3f s with "
                "them; a repeated search %.3f s (target within 1.5x of it: %s)\n",
                coldSearch, firstSearch, repeatedSearch,
                firstSearch <= 1.5 * repeatedSearch ? "met" : "MISSED");
    return 0;
}
