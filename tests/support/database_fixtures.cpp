/*
 * Fills a Database with sample templates, nodes, tray entries and included files, and turns any
 * Database into a text listing that tests compare. It also reads and writes whole files, reporting
 * problems as test failures, and records Progress calls. buildVariedDatabase builds its tree
 * through addTemplate and addItem, which return raw pointers into lists the Database owns. Later
 * template, default and tray references point at those objects. describeDatabase turns such
 * pointers back into indexes, so two databases describe alike when their contents match even
 * though their addresses differ.
 */
#include "support/database_fixtures.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace lexora::test {
namespace {

// The new template's address stays valid while its unique_ptr stays in the Database's list, even
// when the list itself reallocates. The TTemplate aggregate takes name, code and description in
// that order, which differs from the parameter order.
TTemplate *addTemplate(Database &db, int list, Text name, Text description, Text code)
{
    db.templates(list).push_back(std::make_unique<TTemplate>(
        TTemplate{std::move(name), std::move(code), std::move(description)}));
    return db.templates(list).back().get();
}

// Every item gets the same Created and Modified values, a CreatedBy holding a byte above 0x7F and
// an empty ModifiedBy. This way each item covers both kinds of text in those fields.
Node *addItem(Node &parent, Text name, Text code, TTemplate *html, TTemplate *css,
              bool autoFormat = true)
{
    Node *node = parent.appendChild(std::move(name));
    auto item = std::make_unique<TTipItem>();
    item->Code = std::move(code);
    item->Created = 45000.0;
    item->Modified = 45123.75;
    item->CreatedBy = "M\xFCller";
    item->ModifiedBy = "";
    item->HTMLTemplate = html;
    item->CSSTemplate = css;
    item->AutoFormat = autoFormat;
    node->setItem(std::move(item));
    return node;
}

} // namespace

void addIncludedFile(Database &db, Text name, const QByteArray &bytes)
{
    db.IncludedFiles.push_back(std::make_unique<TInclFile>(TInclFile{std::move(name), bytes}));
}

void buildVariedDatabase(Database &db)
{
    TTemplate *page = addTemplate(db, HtmlTemplates, "Seite", "HTML-Vorlage mit \xDC" "berschrift",
                                  "<html><body>%text%</body></html>");
    // Together with the empty template below, this gives the template lists a code longer than 255
    // bytes and one of zero length.
    TTemplate *code = addTemplate(db, HtmlTemplates, ".Code", "", QByteArray(300, 'c'));
    addTemplate(db, HtmlTemplates, "leer", "", "");
    TTemplate *css = addTemplate(db, CssTemplates, "CSS \x80", "Tahoma", "body {margin:6}\r\n\th1 {}");
    db.DefaultHTMLTemplate = page;
    db.DefaultCSSTemplate = css;

    Node &top = db.topLevel();
    Node *key = top.appendChild("Schl\xFC" "ssel");
    // Codes of exactly 255 and 256 bytes. The first item has both templates; the second has
    // neither and has AutoFormat off.
    Node *first = addItem(*key, "ASCII 255", QByteArray(255, 'a'), code, css);
    addItem(*key, "ASCII 256", QByteArray(256, 'b'), nullptr, nullptr, false);
    Node *inner = key->appendChild("Ebene 2");
    Node *deep = addItem(*inner, "Tief", QByteArray("\x81\x8D\x8F\x90\x9D\0x\xFF", 8), page, nullptr);
    addItem(*deep, "", "", nullptr, css); // an item below an item, with an empty name
    // Two top-level siblings share a name but differ in code and HTML template, so
    // describeDatabase separates them only by order and content.
    addItem(top, "Gleich", "erster", page, css);
    addItem(top, "Gleich", "zweiter", code, css);
    top.appendChild("Leerer Schl\xFC" "ssel");

    // The tray holds nodes from three depths, in an order other than the tree's, so a reader that
    // re-sorted them would change the description.
    db.TrayNodes = {deep, first, top.child(2)};

    // Each byte is i*7+3 cut to a char; for example, i = 36 gives 255. Because 7 is odd, the first
    // 256 bytes take every value from 0 to 255, zero included.
    QByteArray pattern(1000, Qt::Uninitialized);
    for (int i = 0; i < pattern.size(); ++i)
        pattern[i] = char(i * 7 + 3);
    addIncludedFile(db, "bild.png", pattern);
    addIncludedFile(db, "leer.txt", {});
    addIncludedFile(db, "B\xE4r \x81.bin", QByteArray(17, '\xA5'));
}

// Every text is written as hex in brackets, so empty texts, NULs and high bytes stay visible and
// cannot run together. Templates and tray nodes are written as indexes from templateIndex and
// absoluteIndex. Doubles use 17 significant digits, so any change to a stored value shows.
std::string describeDatabase(const Database &db)
{
    QByteArray out;
    auto text = [](const Text &t) { return "[" + t.toHex() + "]"; };
    for (int list : {HtmlTemplates, CssTemplates}) {
        out += list == HtmlTemplates ? "html\n" : "css\n";
        for (const auto &t : db.templates(list))
            out += "  " + text(t->Name) + text(t->Description) + text(t->Code) + "\n";
        out += "  default " + QByteArray::number(db.templateIndex(list, db.defaultTemplate(list))) + "\n";
    }
    out += "tree\n";
    for (const Node *node : db.preorder()) {
        // Indentation is two spaces per level plus two, so a level 0 node gets 2 spaces and a
        // level 2 node gets 6, each below the "tree" heading.
        out += QByteArray(2 * node->level() + 2, ' ') + text(node->name());
        if (const TTipItem *item = node->item()) {
            out += " item" + text(item->Code) + " " + QByteArray::number(item->Created, 'g', 17) + " "
                   + QByteArray::number(item->Modified, 'g', 17) + text(item->CreatedBy)
                   + text(item->ModifiedBy) + " html "
                   + QByteArray::number(db.templateIndex(HtmlTemplates, item->HTMLTemplate)) + " css "
                   + QByteArray::number(db.templateIndex(CssTemplates, item->CSSTemplate))
                   + (item->AutoFormat ? " auto" : " manual");
        }
        out += "\n";
    }
    out += "tray";
    for (const Node *node : db.TrayNodes)
        out += " " + QByteArray::number(db.absoluteIndex(node));
    out += "\nfiles\n";
    // Only the size and a SHA-256 of each file's bytes are written, which keeps the 1000-byte file
    // on one line but still shows any changed byte.
    for (const auto &f : db.IncludedFiles) {
        out += "  " + text(f->Name) + " " + QByteArray::number(f->size()) + " "
               + QCryptographicHash::hash(f->Bytes, QCryptographicHash::Sha256).toHex() + "\n";
    }
    // The mode and the password appear only when Encrypted is set; the password is hex-encoded
    // like every other text.
    const char *mode = db.Encryption == EncryptionMode::Strong ? "strong " : "compatible ";
    out += db.Encrypted ? "encrypted " + QByteArray(mode) + text(db.Password.exposed()) + "\n"
                        : "plain\n";
    return out.toStdString();
}

// A file that cannot be opened records a non-fatal gtest failure and returns an empty array, so
// the test continues rather than aborting.
QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write is reported the same way as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// Each begin appends to three parallel lists, so entry n of captions, texts and totals belongs to
// the n-th begin. steps gathers the done values of all runs into one list.
void RecordingProgress::begin(const QString &caption, const QString &text, qint64 total)
{
    captions.append(caption);
    texts.append(text);
    totals.append(total);
}

void RecordingProgress::step(qint64 done)
{
    steps.append(done);
}

} // namespace lexora::test
