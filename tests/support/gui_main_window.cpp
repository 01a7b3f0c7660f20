/*
 * Provides test doubles and a gtest fixture that drive the real main window. The scripted dialogs
 * answer from queues the test fills beforehand. MainWindowTest creates a WindowManager in a
 * temporary home, with the XDG state and data folders redirected into it. A test calls start and
 * then works through doc, addKey, addItem and select. TearDown calls finish and then checks that
 * every queued prompt and dialog answer was taken, so an answer never used fails the test just
 * like an unexpected dialog does.
 */
#include "support/gui_main_window.h"

#include "database/win1252.h"
#include "mainwindow/tree_model.h"
#include "mainwindow/tree_view.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <QWebEnginePage>

namespace lexora::test {

// Each dialog pops its oldest queued answer. With none queued, it records a non-fatal failure and
// returns nullopt.
std::optional<QString> ScriptedFileDialogs::openDatabase(QWidget *)
{
    if (opens.isEmpty()) {
        ADD_FAILURE() << "unexpected open dialog";
        return std::nullopt;
    }
    return opens.dequeue();
}

std::optional<QStringList> ScriptedFileDialogs::openDatabases(QWidget *)
{
    if (openMany.isEmpty()) {
        ADD_FAILURE() << "unexpected open dialog for several files";
        return std::nullopt;
    }
    return openMany.dequeue();
}

std::optional<QString> ScriptedFileDialogs::openMarkdownFolder(QWidget *)
{
    if (folders.isEmpty()) {
        ADD_FAILURE() << "unexpected folder dialog";
        return std::nullopt;
    }
    return folders.dequeue();
}

// The start folder is recorded before the queue is checked, so saveFolders gets an entry even for
// an unexpected dialog; saveHtml does the same with htmlOverwrites.
std::optional<QString> ScriptedFileDialogs::saveDatabase(QWidget *, const QString &folder)
{
    saveFolders.append(folder);
    if (saves.isEmpty()) {
        ADD_FAILURE() << "unexpected save dialog";
        return std::nullopt;
    }
    return saves.dequeue();
}

QStringList ScriptedFileDialogs::openIncludedFiles(QWidget *)
{
    if (includedFiles.isEmpty()) {
        ADD_FAILURE() << "unexpected dialog for included files";
        return {};
    }
    return includedFiles.dequeue();
}

std::optional<QString> ScriptedFileDialogs::saveHtml(QWidget *, Overwrite overwrite)
{
    htmlOverwrites.append(overwrite);
    if (htmlSaves.isEmpty()) {
        ADD_FAILURE() << "unexpected save dialog for an HTML file";
        return std::nullopt;
    }
    return htmlSaves.dequeue();
}

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(homeDir.isValid());
    home = homeDir.path() + QLatin1Char('/');
    // emplace creates the environment overrides only here, after homeDir has been confirmed valid.
    stateHome.emplace("XDG_STATE_HOME", home + QStringLiteral("state"));
    dataHome.emplace("XDG_DATA_HOME", home + QStringLiteral("data"));
}

void MainWindowTest::TearDown()
{
    // Closing first lets any prompts shown while the windows shut down take their answers before
    // the queues are checked.
    finish();
    EXPECT_TRUE(prompt.allAnswersUsed());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

MainWindow &MainWindowTest::start(const QString &startFile)
{
    // prompt and dialogs are fixture members declared before app, so they are destroyed after it.
    app = std::make_unique<WindowManager>(home, prompt, dialogs);
    app->setStartFile(startFile);
    window = &app->mainWindow();
    // Every change of the tree's shape is checked against the model's contract as it happens.
    new QAbstractItemModelTester(window->treeModel(),
                                 QAbstractItemModelTester::FailureReportingMode::Fatal, window);
    window->show();
    return *window;
}

void MainWindowTest::finish()
{
    // Does nothing before start or after an earlier finish, because app is then null.
    if (!app)
        return;
    // Clearing the modified flag keeps close from asking about unsaved changes, which would need a
    // queued answer.
    doc().setModified(false);
    window->close();
    window = nullptr;
    app.reset();
}

namespace {

// The flag is saved before appendNode and restored afterwards, so a test can build a tree that
// still looks freshly loaded. Titles arrive as UTF-8 and are converted with win1252::fromUnicode.
Node *addNode(Document &doc, Node *parent, const char *title, std::unique_ptr<TTipItem> item)
{
    const bool modified = doc.isModified();
    Node *node = doc.appendNode(parent, win1252::fromUnicode(QString::fromUtf8(title)), std::move(item));
    doc.setModified(modified);
    return node;
}

} // namespace

Node *MainWindowTest::addKey(Node *parent, const char *title)
{
    return addNode(doc(), parent, title, nullptr);
}

Node *MainWindowTest::addItem(Node *parent, const char *title, const char *code)
{
    auto item = std::make_unique<TTipItem>();
    item->Code = code;
    // New items take whatever default templates the database has at the moment of the call.
    item->HTMLTemplate = db().DefaultHTMLTemplate;
    item->CSSTemplate = db().DefaultCSSTemplate;
    return addNode(doc(), parent, title, std::move(item));
}

void MainWindowTest::select(const QList<const Node *> &nodes)
{
    QItemSelectionModel *selection = window->treeView()->selectionModel();
    // The selection is cleared first, then each node is added with Select, so the last node in the
    // list ends up as the current index.
    selection->clearSelection();
    for (const Node *node : nodes) {
        const QModelIndex index = window->treeModel()->indexOf(node);
        window->treeView()->scrollTo(index);
        selection->setCurrentIndex(index, QItemSelectionModel::Select);
    }
}

QVariant runJavaScript(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    // The callback writes result and done through references. qWaitFor keeps the event loop
    // running for up to 15 seconds; on timeout the test fails and an empty QVariant is returned.
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000)) << script.toStdString();
    return result;
}

QStringList childTitles(const Database &db, const Node *parent)
{
    QStringList titles;
    // Names are converted back to Unicode so that tests can compare them with plain QString
    // literals.
    for (const Node &child : (parent ? *parent : db.topLevel()).children())
        titles.append(win1252::toUnicode(child.name()));
    return titles;
}

} // namespace lexora::test
