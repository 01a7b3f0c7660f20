// The displayed texts built in the background after a database is opened: they reach the search
// engine, equal to what a search would build, only while nothing has changed since the work
// began; a change throws the work away and it starts again after a pause; a search about to
// begin takes what is done so far.
#include "search/displayed_text_prefill.h"

#include "render/displayed_text.h"
#include "render/page_builder.h"
#include "search/search_engine.h"
#include "support/test_document.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace lexora;
using namespace lexora::test;
using namespace std::chrono_literals;

namespace {

class DisplayedTextPrefillTest : public ::testing::Test {
protected:
    // A key of count items, each page naming its title.
    Node *addItems(int count, const char *keyTitle = "Viele")
    {
        Node *key = doc->appendNode(nullptr, keyTitle, nullptr);
        for (int i = 0; i < count; ++i) {
            auto item = doc->newTipItem();
            item->Code = "<p>Eintrag " + QByteArray::number(i) + " über <b>Suche</b></p>";
            doc->appendNode(key, "Eintrag " + QByteArray::number(i), std::move(item));
        }
        return key;
    }
    std::vector<const Node *> items()
    {
        std::vector<const Node *> out;
        for (const Node *node : doc->database().preorder())
            if (node->isItem())
                out.push_back(node);
        return out;
    }
    // Runs the event loop until the texts are handed over or ms have passed; the number handed
    // over, or -1.
    qsizetype waitForHandOver(int ms = 20000)
    {
        QEventLoop loop;
        qsizetype handed = -1;
        QObject::connect(&prefill, &DisplayedTextPrefill::handedOver, &loop, [&](qsizetype n) {
            handed = n;
            loop.quit();
        });
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return handed;
    }
    void processEventsUntil(const std::function<bool()> &done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // Every text the engine keeps is the text of the item's page as it is now.
    void expectTextsOfTheDatabaseAsItIs()
    {
        for (const Node *node : items())
            ASSERT_EQ(engine.DisplayedText(*node), DisplayedText(BuildNodePage(doc->database(), *node)))
                << node->name().constData();
    }

    int argc = 1;
    char name[30] = "displayed_text_prefill_test";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    TestDocument doc;
    SearchEngine engine{doc->database()};
    DisplayedTextPrefill prefill{*doc, engine, 20ms};
};

TEST_F(DisplayedTextPrefillTest, AfterAPauseEveryMissingTextReachesTheEngine)
{
    addItems(300);
    ASSERT_EQ(waitForHandOver(), 300);
    EXPECT_TRUE(engine.missingTexts(items()).empty());
    expectTextsOfTheDatabaseAsItIs();
    EXPECT_EQ(waitForHandOver(300), -1) << "nothing more to do until the next change";
}

TEST_F(DisplayedTextPrefillTest, AFewMissingTextsAreLeftToTheSearch)
{
    addItems(300);
    ASSERT_EQ(waitForHandOver(), 300);
    addItems(10, "Wenige");
    EXPECT_EQ(waitForHandOver(500), -1);
    EXPECT_EQ(engine.missingTexts(items()).size(), 10u);
}

TEST_F(DisplayedTextPrefillTest, AChangeThrowsTheWorkAwayAndItStartsAgainAfterAPause)
{
    struct Case {
        const char *what;
        std::function<void(Node *key)> change;
    };
    const Case cases[] = {
        {"rename", [&](Node *key) { doc->renameNode(key->child(0), "Umbenannt"); }},
        {"remove", [&](Node *key) { doc->removeNode(key->child(1)); }},
        {"edit", [&](Node *key) {
             TTipItem values = *key->child(2)->item();
             values.Code = "<p>Neu</p>";
             doc->setItem(key->child(2), values);
         }},
        {"save and open again", [&](Node *) {
             doc->saveAs(doc.folder() + QStringLiteral("wissen.lxd"));
             ASSERT_EQ(doc->open(doc.folder() + QStringLiteral("wissen.lxd")), Document::OpenResult::Opened);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine.clear();
        Node *key = addItems(1500, c.what);
        processEventsUntil([&] { return prefill.isBuilding(); });
        ASSERT_TRUE(prefill.isBuilding());
        c.change(key);
        EXPECT_FALSE(prefill.isWorking()) << "thrown away at once";
        ASSERT_GT(waitForHandOver(), 0);
        EXPECT_TRUE(engine.missingTexts(items()).empty());
        expectTextsOfTheDatabaseAsItIs();
    }
}

TEST_F(DisplayedTextPrefillTest, ASearchAboutToBeginTakesWhatIsDone)
{
    addItems(5000);
    processEventsUntil([&] { return prefill.isBuilding(); });
    ASSERT_TRUE(prefill.isBuilding());
    qsizetype handed = -1;
    QObject::connect(&prefill, &DisplayedTextPrefill::handedOver, [&](qsizetype n) { handed = n; });
    prefill.stopAndHandOver();
    EXPECT_FALSE(prefill.isWorking());
    ASSERT_GE(handed, 0);
    EXPECT_EQ(engine.missingTexts(items()).size(), items().size() - std::size_t(handed));
    expectTextsOfTheDatabaseAsItIs();
}

} // namespace
