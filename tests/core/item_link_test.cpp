// Links from one item's page to another by name: the address survives any name, whatever the
// engine does to its encoding, and leads to the item rather than a key of the same name.
#include "database/model.h"
#include "database/win1252.h"
#include "render/item_link.h"

#include <gtest/gtest.h>

using namespace lexora;

namespace {

Node *addItem(Node &parent, const Text &name)
{
    Node *node = parent.appendChild(name);
    node->setItem(std::make_unique<TTipItem>());
    return node;
}

} // namespace

TEST(ItemLink, EveryNameComesBackFromItsAddress)
{
    const Text names[] = {
        "Ziel",
        win1252::fromUnicode(u"Größe & Maße"),
        "say \"hi\" <b>",
        "%file%bild.png>",
        "a#b?c=d",
        "Pfad/zu\\etwas",
        "&#8364; as a reference",
        "",
    };
    for (const Text &name : names) {
        const Text address = itemLinkAddress(name);
        for (const char c : address)
            EXPECT_TRUE(c > ' ' && c < 0x7F && c != '"' && c != '>' && c != '<') << address.constData();
        EXPECT_EQ(linkedItemName(QUrl::fromEncoded(address)), name) << address.constData();
    }
}

TEST(ItemLink, OtherAddressesAndTheEnginesSpellingsOfOne)
{
    const struct {
        const char *address;
        std::optional<Text> name;
    } cases[] = {
        {"https://example.org/Ziel", std::nullopt},
        {"file:///tmp/Ziel", std::nullopt},
        {"lexora-items:Ziel", std::nullopt},
        {"LEXORA-ITEM:Ziel", Text("Ziel")},                           // schemes ignore case
        {"lexora-item:Gr%C3%B6%C3%9Fe", win1252::fromUnicode(u"Größe")},
        {"lexora-item:Gr\xC3\xB6\xC3\x9F" "e", win1252::fromUnicode(u"Größe")}, // left unencoded
        {"lexora-item:Ziel#Abschnitt", Text("Ziel")},                 // the page's own anchor
        {"lexora-item:a%23b", Text("a#b")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linkedItemName(QUrl::fromEncoded(c.address)), c.name) << c.address;
}

TEST(ItemLink, TheFirstItemOfTheNameInTreeOrder)
{
    Database db;
    Node &top = db.topLevel();
    Node *key = top.appendChild("Projekt");          // a key named like the item below it
    Node *own = addItem(*key, "Projekt");
    addItem(top, "Projekt");
    Node *other = addItem(*key, "Notiz");
    EXPECT_EQ(findLinkedItem(db, "Projekt"), own);
    EXPECT_EQ(findLinkedItem(db, "Notiz"), other);
    EXPECT_EQ(findLinkedItem(db, "notiz"), nullptr) << "names are matched exactly";
    EXPECT_EQ(findLinkedItem(db, "Fehlt"), nullptr);
}
