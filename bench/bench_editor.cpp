// Typing into the item editor: the time from a key press to the character being painted in a
// code of 1 MB (target: under 16 ms, median and worst of 200 keys), while the preview is rebuilt
// in the pauses between bursts of typing. Run it with a display (xvfb-run) in a Release build.

#include "codefield/code_field.h"
#include "codefield/code_field_settings.h"
#include "codefield/code_tool_bar.h"
#include "database/node_path.h"
#include "document/document.h"
#include "editor/editor_preview.h"
#include "editor/item_editor.h"
#include "support/gui/gui_application.h"
#include "support/gui_prompt.h"
#include "support/progress.h"
#include "support/sample_databases.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <ctime>

using namespace lexora;

namespace {

constexpr int kCodeSize = 1024 * 1024;
constexpr int kKeys = 200;
constexpr int kBurst = 10;          // keys typed without a pause
constexpr int kKeyGapMs = 40;       // between two keys of a burst: a fast typist
constexpr int kPauseMs = 700;       // after a burst: long enough for the preview to be rebuilt

// Notes when the field's viewport is painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void idle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Processor time of the calling thread, in milliseconds.
double threadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct KeyTime {
    double wall = -1; // from the key press until the field has been painted with its effect
    double own = 0;   // the user-interface thread's processor time meanwhile
};

KeyTime typeKey(CodeField &field, PaintWatch &watch, int key, const QString &text)
{
    watch.painted = false;
    const double ownStart = threadMs();
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &press);
    while (!watch.painted && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    KeyTime time;
    time.wall = watch.painted ? double(t.nsecsElapsed()) / 1e6 : -1;
    time.own = threadMs() - ownStart;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &release);
    return time;
}

struct Figures {
    double median = 0;
    double p95 = 0;
    double worst = 0;
};

Figures summarize(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 95 / 100], v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = bench::startGuiApplication(argc, argv);
    QTemporaryDir home;
    GuiPrompt prompt;
    NoProgress progress;
    QDir().mkpath(home.path() + QStringLiteral("/files"));
    Document document(home.path() + QStringLiteral("/files/"), "bench", prompt, progress);
    const QString file = home.path() + QStringLiteral("/editor.lxd");
    bench::writeItemDatabase(file, {}, 1, kCodeSize);
    document.open(file);
    // The document hands out changeable nodes by path only.
    Node *item = nullptr;
    for (const Node *n : document.database().preorder())
        if (n->isItem())
            item = document.findNode(NodePath(*n));
    if (!item) {
        std::printf("error: no item in the benchmark database\n");
        return 1;
    }

    CodeMenus menus([&document]() -> const Database & { return document.database(); });
    CodeFieldSettings look;
    ItemEditor editor(document, menus, look);
    std::vector<double> wall, own;
    int previews = 0;
    double openMs = 0;
    QElapsedTimer opening;
    QTimer::singleShot(0, [&] {
        openMs = double(opening.nsecsElapsed()) / 1e6;
        auto *field = editor.findChild<CodeField *>(QStringLiteral("Memo_Content"));
        auto *preview = editor.findChild<EditorPreview *>();
        QObject::connect(preview, &EditorPreview::pageWritten, [&] { ++previews; });
        PaintWatch watch;
        field->viewport()->installEventFilter(&watch);
        idle(1500); // the first page of the preview
        previews = 0;
        field->setSelection(Selection::caret(field->document()->characterCount() / 2));
        for (int i = 0; i < kKeys; ++i) {
            const bool enter = i % 25 == 24;
            const QChar c = QChar(u'a' + i % 26);
            const KeyTime time = enter ? typeKey(*field, watch, Qt::Key_Return, QStringLiteral("\r"))
                                       : typeKey(*field, watch, Qt::Key_A + i % 26, QString(c));
            wall.push_back(time.wall);
            own.push_back(time.own);
            idle(i % kBurst == kBurst - 1 ? kPauseMs : kKeyGapMs);
        }
        field->viewport()->removeEventFilter(&watch);
        editor.reject();
    });
    opening.start();
    editor.EditItem(item);

    const Figures w = summarize(wall);
    const Figures o = summarize(own);
    const bool met = *std::min_element(wall.begin(), wall.end()) >= 0 && w.median < 16 && w.worst < 16;
    std::printf("open the editor with a %d KB item: %.1f ms\n", kCodeSize / 1024, openMs);
    std::printf("key press to paint while typing into a %d KB code (%d keys in bursts of %d, "
                "%d previews rebuilt meanwhile): median %5.2f ms, 95th percentile %5.2f ms, "
                "worst %5.2f ms (target under 16 ms) %s\n",
                kCodeSize / 1024, kKeys, kBurst, previews, w.median, w.p95, w.worst,
                met ? "ok" : "TOO SLOW");
    std::printf("  processor time of the user-interface thread per key: median %5.2f ms, "
                "95th percentile %5.2f ms, worst %5.2f ms (the rest of the wall time is waiting "
                "for a processor)\n",
                o.median, o.p95, o.worst);
    return 0;
}
