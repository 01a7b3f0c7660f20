// Runs over the whole database (the HTML export, a search over the displayed texts) have one
// budget for all their pages, and the displayed texts kept between searches have a bound.
#include "render/run_budget.h"

#include "exchange/html_export.h"
#include "search/displayed_text_cache.h"
#include "search/search_engine.h"
#include "support/database_fixtures.h"
#include "support/scripted_prompt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lexora;
using namespace lexora::test;

namespace {

Node *addItem(Database &db, const Text &name, const Text &code)
{
    Node *node = db.topLevel().appendChild(name);
    auto item = std::make_unique<TTipItem>();
    item->Code = code;
    node->setItem(std::move(item));
    return node;
}

// Eight items whose template repeats "%css%" 3,000 times: each page stays within its own
// budget (12 MB), and all of them would come to 96 MB from a database of 20 KB. The repetition sits in a
// comment, which the displayed text leaves out. With two repetitions the same database is an
// ordinary one.
void buildRepeatingTemplate(Database &db, int repetitions)
{
    Text repeated;
    for (int i = 0; i < repetitions; ++i)
        repeated += "%css%";
    db.HTMLTemplates.push_back(std::make_unique<TTemplate>(
        TTemplate{"Wiederholung", "<!--" + repeated + "-->%text%", ""}));
    db.CSSTemplates.push_back(std::make_unique<TTemplate>(TTemplate{"Stil", Text(4096, 'c'), ""}));
    db.DefaultHTMLTemplate = db.HTMLTemplates[0].get();
    db.DefaultCSSTemplate = db.CSSTemplates[0].get();
    for (int i = 0; i < 8; ++i) {
        TTipItem *item = addItem(db, "Eintrag " + Text::number(i), "Seite " + Text::number(i))->item();
        item->HTMLTemplate = db.DefaultHTMLTemplate;
        item->CSSTemplate = db.DefaultCSSTemplate;
    }
}

TEST(RunBudget, AWholeRunStopsCleanlyWhenItsPagesWouldComeToTooMuch)
{
    for (const int repetitions : {3000, 2}) {
        SCOPED_TRACE(repetitions);
        const bool stops = repetitions > 2;
        Database db;
        buildRepeatingTemplate(db, repetitions);

        // The export: a message, and an existing file stays as it was.
        QTemporaryDir dir;
        HtmlExportOptions options;
        options.fileName = dir.filePath(QStringLiteral("export.html"));
        writeFileBytes(options.fileName, "vorher");
        ScriptedPrompt prompt;
        prompt.answer(UserPrompt::Answer::Yes); // overwrite
        NoProgress progress;
        const HtmlExportResult result = ExportDatabaseHTML(db, options, prompt, progress);
        EXPECT_EQ(result.outcome, stops ? HtmlExportResult::Failed : HtmlExportResult::Exported);
        if (stops) {
            EXPECT_EQ(readFileBytes(options.fileName), "vorher");
            ASSERT_FALSE(prompt.shown().isEmpty());
            EXPECT_EQ(prompt.shown().last().caption, QStringLiteral("Export abgebrochen"));
            EXPECT_TRUE(prompt.shown().last().text.startsWith(
                QStringLiteral("Der Export wurde abgebrochen: Die Seiten der Datenbank ergäben "
                               "zusammen mehr als 64 MB.")))
                << prompt.shown().last().text.toStdString();
        }

        // A search over the displayed texts: an error, with what was found until then.
        SearchEngine engine(db);
        SearchQuery query;
        query.keywordText = "Seite";
        query.scope = {nullptr};
        query.places.itemTexts = true;
        std::vector<SearchResult> results;
        const std::optional<Error> error = thrownError([&] { engine.RunSearch(query, results); });
        EXPECT_EQ(error.has_value(), stops);
        if (error) {
            EXPECT_EQ(error->kind(), Error::Kind::InvalidInput);
            EXPECT_TRUE(error->message().startsWith(QStringLiteral("Die Suche wurde abgebrochen")));
            EXPECT_LT(results.size(), 8u);
        } else {
            EXPECT_EQ(results.size(), 8u);
        }
    }
}

// The texts kept come to at most the bound: the least recently used go first, the text just
// handed out never.
TEST(DisplayedTextCacheBound, TheLeastRecentlyUsedTextsGo)
{
    Database db;
    std::vector<Node *> nodes;
    for (const char *name : {"A", "B", "C", "D"})
        nodes.push_back(addItem(db, name, Text(30, name[0])));
    DisplayedTextCache cache(db, 100);
    DisplayedTextCache::Lookup lookup = cache.lookup();
    for (int i : {0, 1, 2, 0}) // A, B, C, then A again
        EXPECT_EQ(lookup.text(*nodes[std::size_t(i)]), Text(30, "ABCD"[i]));
    EXPECT_EQ(cache.keptBytes(), 90);
    EXPECT_EQ(lookup.text(*nodes[3]), Text(30, 'D')); // 120 bytes: B and C go
    EXPECT_EQ(cache.keptBytes(), 60);
    EXPECT_TRUE(cache.isFresh(*nodes[0]));
    EXPECT_FALSE(cache.isFresh(*nodes[1]));
    EXPECT_FALSE(cache.isFresh(*nodes[2]));
    EXPECT_TRUE(cache.isFresh(*nodes[3]));

    // A text larger than the bound alone is still handed out whole, and kept until the next.
    Node *big = addItem(db, "E", Text(500, 'E'));
    DisplayedTextCache::Lookup again = cache.lookup();
    const Text &text = again.text(*big);
    EXPECT_EQ(text, Text(500, 'E'));
    EXPECT_TRUE(cache.isFresh(*big));
    EXPECT_EQ(cache.keptBytes(), 500);
}

// A search reads every text in turn: with a bound below what they come to, each would be gone
// before the next search reads it again. A search's budget lifts the bound to twice the
// database's text, and it stays there for the lookups that follow without one.
TEST(DisplayedTextCacheBound, ASearchKeepsEveryTextOfTheDatabase)
{
    Database db;
    std::vector<Node *> nodes;
    for (const char *name : {"A", "B", "C", "D"})
        nodes.push_back(addItem(db, name, Text(30, name[0])));
    DisplayedTextCache cache(db, 100);
    RunBudget budget(db);
    EXPECT_EQ(budget.databaseBytes(), 4 * (1 + 30));
    DisplayedTextCache::Lookup lookup = cache.lookup(&budget);
    for (Node *node : nodes)
        lookup.text(*node);
    EXPECT_EQ(cache.keptBytes(), 120);
    DisplayedTextCache::Lookup later = cache.lookup();
    later.text(*nodes[0]);
    for (Node *node : nodes)
        EXPECT_TRUE(cache.isFresh(*node)) << node->name().constData();
}

} // namespace
