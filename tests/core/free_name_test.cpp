// Free names for names that must be unique: numbered where the number belongs, never a name
// twice, also when a wanted name looks like a numbered one.
#include "database/free_name.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

using namespace lexora;

namespace {

TEST(UniqueNames, EachWantedNameGetsTheFirstFreeNumberedName)
{
    const struct {
        const char *what;
        NumberPlace place;
        std::vector<Text> wanted;
        std::vector<Text> given;
    } cases[] = {
        {"equal names are numbered from 2", NumberPlace::AtEnd, {"a", "a", "a"}, {"a", "a (2)", "a (3)"}},
        {"a numbered name taken first is skipped", NumberPlace::AtEnd,
         {"a (2)", "a", "a", "a"}, {"a (2)", "a", "a (3)", "a (4)"}},
        {"a numbered name taken in between is skipped", NumberPlace::AtEnd,
         {"a", "a", "a (3)", "a"}, {"a", "a (2)", "a (3)", "a (4)"}},
        {"a wanted numbered name already given is numbered itself", NumberPlace::AtEnd,
         {"a", "a", "a (2)"}, {"a", "a (2)", "a (2) (2)"}},
        {"a node name's dot is just a dot", NumberPlace::AtEnd, {"v1.2", "v1.2"}, {"v1.2", "v1.2 (2)"}},
        {"file names are numbered before the extension", NumberPlace::BeforeExtension,
         {"b.png", "b.png", "b.tar.gz", "b.tar.gz"}, {"b.png", "b (2).png", "b.tar.gz", "b.tar (2).gz"}},
        {"a leading dot is no extension", NumberPlace::BeforeExtension,
         {".profil", ".profil", "ohne", "ohne"}, {".profil", ".profil (2)", "ohne", "ohne (2)"}},
        {"empty names are numbered too", NumberPlace::AtEnd, {"", "", ""}, {"", " (2)", " (3)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh UniqueNames per case, so names taken in one case never block another. Trace of
        // the second case: "a (2)" is taken as asked, the first "a" stays "a", and the next "a"
        // finds "a (2)" taken and gets "a (3)".
        UniqueNames names(c.place);
        std::vector<Text> given;
        // A wanted name that was already given is numbered as a whole, as the fourth case shows:
        // "a (2)" becomes "a (2) (2)", not a higher number of "a".
        for (const Text &name : c.wanted)
            given.push_back(names.take(name));
        EXPECT_EQ(given, c.given);
    }
}

// Many equal names (a flat file of nodes all called alike) stay unique all the way.
TEST(UniqueNames, ThousandsOfEqualNamesAreAllDifferent)
{
    // Every third call asks for "k (n)" with n = i/3 + 2, a name the plain "k" calls also reach:
    // i=0 takes "k (2)", i=1 gets "k", i=2 skips "k (2)" and gets "k (3)", and i=3 then asks for
    // the given "k (3)" and gets "k (3) (2)".
    UniqueNames names(NumberPlace::AtEnd);
    QSet<Text> given;
    for (int i = 0; i < 5000; ++i)
        given.insert(names.take(i % 3 == 0 ? Text("k (") + Text::number(i / 3 + 2) + ")" : Text("k")));
    // The set drops duplicates, so a size of 5000 means all 5000 names given differ.
    EXPECT_EQ(given.size(), 5000);
}

TEST(FreeName, AsksWhetherEachCandidateIsTaken)
{
    const QSet<Text> taken{"bild.png", "bild (2).png", "Notiz"};
    // freeName asks this predicate about each candidate it tries; the lambda reads the set by
    // reference.
    const auto isTaken = [&](const Text &name) { return taken.contains(name); };
    // "bild.png" and "bild (2).png" are both taken, so the count runs on to 3, the number going
    // before the extension; a name that is not taken comes back unchanged.
    EXPECT_EQ(freeName("bild.png", NumberPlace::BeforeExtension, isTaken), "bild (3).png");
    EXPECT_EQ(freeName("Notiz", NumberPlace::AtEnd, isTaken), "Notiz (2)");
    EXPECT_EQ(freeName("neu", NumberPlace::AtEnd, isTaken), "neu");
}

} // namespace
