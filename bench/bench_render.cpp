// Throughput of BuildPage on placeholder-dense item code of 1 MB and 10 MB, beside a plain copy
// of the same text. Page building must cost time linear in the size of the text: the figure per
// MB of the 10 MB page must stay within 1.2 times that of the 1 MB page. A 100 MB page shows the
// scaling where neither size fits the processor's caches.

#include "database/model.h"
#include "render/page_builder.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <malloc.h>

#include <time.h>

using namespace lexora;

namespace {

// Code of about `bytes` bytes with one placeholder (of every form in turn) per 100 bytes.
Text denseCode(qsizetype bytes)
{
    static const char *const pieces[] = {
        "%headline%", "%css%", "%xcss%Stil>", "%>xhtml%.Box>Inhalt %level%%<xhtml%",
        "%created%", "%modifiedby%", "%level%", "%parents%0>", "%children%", "%filename%",
        "%filepath%", "%apppath%", "%file%bild.png>", "%type%", "%<%b%>%", "\r\n   ",
        "\t  x", "_\r\n", "%parents%-1>", "%xcss%>",
    };
    Text code;
    code.reserve(bytes + 200);
    for (std::size_t i = 0; code.size() < bytes; ++i) {
        const qsizetype start = code.size();
        code += pieces[i % std::size(pieces)];
        code += " Text eines Eintrags ";
        while (code.size() - start < 100)
            code += 'x';
    }
    return code;
}

struct Fixture {
    Database db;
    Node *node = nullptr;
    Fixture()
    {
        db.HTMLTemplates.push_back(std::make_unique<TTemplate>(
            TTemplate{"HTML #1", "<html><head><style>%css%</style></head><body><h3>%headline%"
                                 "</h3>%text%</body></html>", {}}));
        db.HTMLTemplates.push_back(std::make_unique<TTemplate>(
            TTemplate{".Box", "<div class=\"box\">%text%</div>", {}}));
        db.CSSTemplates.push_back(
            std::make_unique<TTemplate>(TTemplate{"Stil", "body {margin:6}", {}}));
        db.DefaultHTMLTemplate = db.HTMLTemplates.front().get();
        db.DefaultCSSTemplate = db.CSSTemplates.front().get();
        db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{"bild.png", "P"}));
        db.IncludedFilesFolder = QStringLiteral("/tmp/lexora-bench/1/");
        db.CurrentFileName = QStringLiteral("/home/benutzer/Wissen.lxd");
        Node *parent = db.topLevel().appendChild("Oben")->appendChild("Mitte");
        node = parent->appendChild("Eintrag");
        auto item = std::make_unique<TTipItem>();
        item->Created = 45000;
        item->Modified = 45100;
        item->CreatedBy = "anna";
        item->ModifiedBy = "bernd";
        node->setItem(std::move(item));
    }
};

// The best of several runs, in seconds of this thread's processor time: the machine may be busy
// with other work, which would count in wall-clock time.
double bestSeconds(const std::function<void()> &work)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    double best = 1e300;
    for (int run = 0; run < 15; ++run) {
        const double start = now();
        work();
        best = std::min(best, now() - start);
    }
    return best;
}

double megabytes(qsizetype bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main()
{
    // Large blocks stay with the program once freed instead of going back to the system: the
    // figures are to show the cost of the work, not of the kernel clearing fresh pages, which
    // would otherwise hit the 10 MB page (above the allocator's threshold) but not the 1 MB page.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    Fixture f;
    const TTipItem *item = f.node->item();
    const PageTemplates templates{f.db.DefaultHTMLTemplate, f.db.DefaultCSSTemplate};
    double perMb[3] = {};
    const qsizetype sizes[3] = {qsizetype(1) << 20, qsizetype(10) << 20, qsizetype(100) << 20};
    for (int i = 0; i < 3; ++i) {
        const Text code = denseCode(sizes[i]);
        qsizetype pageSize = 0;
        const double build = bestSeconds([&] {
            pageSize = BuildPage(f.db, code, templates, *f.node, item, true).size();
        });
        qsizetype copySize = 0;
        const double copy = bestSeconds([&] {
            const Text copied(code.constData(), code.size());
            copySize = copied.size();
        });
        const double mb = megabytes(code.size());
        perMb[i] = build / mb;
        std::printf("BuildPage  %5.1f MB code, %6lld placeholders: %8.1f ms  %8.1f MB/s  "
                    "(page %.1f MB)\n",
                    mb, static_cast<long long>(code.size() / 100), build * 1e3, mb / build,
                    megabytes(pageSize));
        std::printf("plain copy %5.1f MB:                          %8.2f ms  %8.1f MB/s  "
                    "(BuildPage takes %.1f times as long)\n",
                    megabytes(copySize), copy * 1e3, mb / copy, build / copy);
    }
    // Pages are rebuilt on every selection change and, in a search of the rendered texts, for
    // every item: the time of one item-sized page.
    const Text small = denseCode(2000);
    const int pages = 1000;
    const double smallBuild = bestSeconds([&] {
        for (int i = 0; i < pages; ++i)
            BuildPage(f.db, small, templates, *f.node, item, true);
    });
    std::printf("BuildPage  2 KB item code, 20 placeholders: %.1f us per page\n",
                smallBuild / pages * 1e6);
    const double ratio = perMb[1] / perMb[0];
    std::printf("time per MB, 10 MB against 1 MB: %.2fx (target: at most 1.20x) %s\n", ratio,
                ratio <= 1.2 ? "ok" : "MISSED");
    std::printf("time per MB, 100 MB against 10 MB: %.2fx\n", perMb[2] / perMb[1]);
    return 0;
}
