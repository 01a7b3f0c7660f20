#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// One Markdown file as the HTML of an item.
namespace lexora {

// How a page names a file: by a path from the page's own folder (links and images), or by the
// name in a wiki link ("[[Plan.pdf]]", "![[bild.png]]"), which may be anywhere in the folder.
enum class PathKind { FromPage, WikiName };

// Asked for each link and image address of a page that is a path (no web address, no anchor of
// the page itself), percent-decoded, as the file wrote it, and for each wiki link's name that
// has an extension other than ".md". Returns the address to write instead (UTF-8, safe inside
// a quoted attribute), or nullopt to keep the address (a wiki link then links to the item of
// that name).
using PathRewrite = std::function<std::optional<QByteArray>(const QString &path, PathKind kind)>;

// The byte offset of the first byte that is not valid UTF-8 (a cut sequence, an overlong form,
// a surrogate, a code point beyond U+10FFFF), or -1 when there is none.
qsizetype firstInvalidUtf8(QByteArrayView bytes);

// The HTML, in UTF-8, of a Markdown text in valid UTF-8: CommonMark with tables, strikethrough
// and task lists; the code of a fenced block keeps its tabs. A byte order mark and front matter
// (a first line "---" up to the next line "---") are left out; "[[Name]]" and "[[Name|Text]]"
// link to the item Name (the last part of a path, without ".md" and without a heading after
// "#"). Paths of links and images pass through rewrite; what follows a "#" or "?" in them stays
// behind the new address. A wiki link's name with another extension passes through rewrite too:
// when that gives an address, the link leads there, and an embedding ("![[bild.png]]",
// "![[bild.png|200]]" or "|200x100" for the size in pixels) of a picture shows it. A code
// block's "<code>" takes its white space from the "<pre>" around it, whatever the style sheet.
QByteArray markdownToHtml(QByteArrayView markdown, const PathRewrite &rewrite);

// The name of the item a Markdown file becomes, as Unicode: the file name without ".md".
QString itemNameOfMarkdownFile(const QString &fileName);

} // namespace lexora
