// lexora-cli dump FILE [--sort C:M,...]: the whole database as JSON, the tree sorted if asked.
// The JSON is written as it goes: a file of millions of keys needs no second copy in memory.
#include "cli_document.h"
#include "json_stream.h"
#include "sort_option.h"
#include "verbs.h"

#include "database/win1252.h"
#include "support/error.h"
#include "support/system_error.h"

#include <QCryptographicHash>

#include <cerrno>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace lexora::cli {
namespace {

// Text is held in Windows-1252 and is converted to Unicode here, so the JSON output is Unicode.
void writeText(JsonStream &json, const Text &t)
{
    json.value(win1252::toUnicode(t));
}

// The keys of every object in the order QJsonObject keeps them: sorted.
void writeTemplates(JsonStream &json, const Database &db, int list)
{
    json.beginArray();
    for (const auto &t : db.templates(list)) {
        json.beginObject();
        json.key("code");
        writeText(json, t->Code);
        json.key("description");
        writeText(json, t->Description);
        json.key("name");
        writeText(json, t->Name);
        json.endObject();
    }
    json.endArray();
}

// A node without an item is written as null. The templates are written as their indexes in the
// template lists rather than by name, in the same alphabetical key order as the other objects.
void writeItem(JsonStream &json, const Database &db, const TTipItem *item)
{
    if (!item) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("autoFormat");
    json.value(item->AutoFormat);
    json.key("code");
    writeText(json, item->Code);
    json.key("created");
    json.value(item->Created);
    json.key("createdBy");
    writeText(json, item->CreatedBy);
    json.key("cssTemplate");
    json.value(db.templateIndex(CssTemplates, item->CSSTemplate));
    json.key("htmlTemplate");
    json.value(db.templateIndex(HtmlTemplates, item->HTMLTemplate));
    json.key("modified");
    json.value(item->Modified);
    json.key("modifiedBy");
    writeText(json, item->ModifiedBy);
    json.endObject();
}

// The node list of container in the tree's current order: a sorted tree gives a sorted dump.
void writeTree(JsonStream &json, const Database &db, const Node &container)
{
    json.beginArray();
    for (const Node &node : container.children()) {
        json.beginObject();
        json.key("children");
        // Children come first because the keys are alphabetical. The recursion is as deep as the
        // tree.
        writeTree(json, db, node);
        json.key("item");
        writeItem(json, db, node.item());
        json.key("name");
        writeText(json, node.name());
        json.endObject();
    }
    json.endArray();
}

// The tray as absolute indexes of the current tree.
void writeTray(JsonStream &json, const Database &db)
{
    // Each node is mapped to its position in preorder. For example, with the preorder A, A1, B and
    // the tray holding B, the tray is written as [2].
    std::unordered_map<const Node *, int> index;
    const std::vector<const Node *> all = db.preorder();
    for (std::size_t i = 0; i < all.size(); ++i)
        index.emplace(all[i], int(i));
    json.beginArray();
    for (const Node *node : db.TrayNodes)
        json.value(index.at(node));
    json.endArray();
}

void writeIncludedFiles(JsonStream &json, const Database &db)
{
    json.beginArray();
    for (const auto &file : db.IncludedFiles) {
        const TInclFile &f = *file;
        json.beginObject();
        json.key("name");
        writeText(json, f.Name);
        json.key("sha256");
        // Only a lowercase hex SHA-256 of the contents is written, so two dumps show whether the
        // files differ without carrying their bytes.
        json.value(QString::fromLatin1(
            QCryptographicHash::hash(f.Bytes, QCryptographicHash::Sha256).toHex()));
        json.key("size");
        json.value(int(f.size()));
        json.endObject();
    }
    json.endArray();
}

void writeDatabase(JsonStream &json, const Database &db)
{
    // The keys are written in alphabetical order, as in every other object of the dump.
    json.beginObject();
    json.key("cssTemplates");
    writeTemplates(json, db, CssTemplates);
    json.key("defaultCssTemplate");
    json.value(db.templateIndex(CssTemplates, db.DefaultCSSTemplate));
    json.key("defaultHtmlTemplate");
    json.value(db.templateIndex(HtmlTemplates, db.DefaultHTMLTemplate));
    json.key("encrypted");
    json.value(db.Encrypted);
    json.key("htmlTemplates");
    writeTemplates(json, db, HtmlTemplates);
    json.key("includedFiles");
    writeIncludedFiles(json, db);
    json.key("tray");
    writeTray(json, db);
    json.key("tree");
    writeTree(json, db, db.topLevel());
    json.endObject();
}

int runDump(const QStringList &arguments)
{
    QStringList args = arguments;
    // Options are taken out of args before requireArguments runs, so only FILE is left; any
    // leftover argument starting with "--" is rejected there.
    const DocumentOptions options = takeDocumentOptions(args);
    const std::optional<SortCriteria> sort = takeSortOption(args);
    requireArguments(args, 1, QStringLiteral("dump FILE [--sort K:M,...] [--password-file DATEI]"));
    CliDocument opened(options);
    opened.open(args.first());
    // The sort must happen before writing, because both writeTree and the tray indexes follow the
    // tree's current order.
    if (sort) {
        opened.document().setSortCriteria(*sort);
        opened.document().sortTree();
    }
    JsonStream json(stdout);
    writeDatabase(json, opened.db());
    // The stream reports a failed write only at the end; the message takes its text from errno at
    // that point.
    if (!json.finish())
        throw Error(Error::Kind::IoError, QStringLiteral("Die Ausgabe konnte nicht geschrieben werden: %1")
                        .arg(systemErrorText(errno)));
    return 0;
}

} // namespace

// Registers the verb under the name "dump" with its usage line, which printUsage shows.
LEXORA_CLI_VERB("dump", "FILE [--sort C:M,...|default] [--password-file FILE]", runDump)

} // namespace lexora::cli
