#include "exchange/markdown_page.h"

#include "database/win1252.h"
#include "render/item_link.h"
#include "support/error.h"

#include <algorithm>
#include <cctype>

#include <QStringList>

#include <md4c-html.h>

namespace lexora {
namespace {

constexpr unsigned kParserFlags = MD_DIALECT_GITHUB | MD_FLAG_WIKILINKS;

// The start of a line "---" (trailing blanks and a CR allowed) at or after from, and the start
// of the line after it; nullopt when there is none.
struct Line {
    qsizetype start;
    qsizetype next;
};
std::optional<Line> findRuleLine(QByteArrayView text, qsizetype from)
{
    for (qsizetype start = from; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(start, end - start);
        while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.chop(1);
        if (line == "---")
            return Line{start, next};
        start = next;
    }
    return std::nullopt;
}

// The text without a byte order mark and without front matter.
QByteArrayView body(QByteArrayView markdown)
{
    if (markdown.startsWith("\xEF\xBB\xBF"))
        markdown = markdown.sliced(3);
    const std::optional<Line> opening = findRuleLine(markdown, 0);
    if (!opening || opening->start != 0)
        return markdown;
    const std::optional<Line> closing = findRuleLine(markdown, opening->next);
    return closing ? markdown.sliced(closing->next) : markdown;
}

// md4c writes the tabs that indent a line of code as spaces. A fenced block keeps its code as
// written: md4c gets its tabs as a private-use character, which the HTML then turns back.
constexpr QByteArrayView kTabStandIn = "\xEE\x80\x80"; // U+E000

// The fence a line opens or closes: its character and length, or nothing.
struct Fence {
    char mark = 0;
    qsizetype length = 0;
};
Fence fenceOf(QByteArrayView line)
{
    qsizetype at = 0;
    while (at < 3 && at < line.size() && line[at] == ' ')
        ++at;
    if (at == line.size() || (line[at] != '`' && line[at] != '~'))
        return {};
    const char mark = line[at];
    qsizetype end = at;
    while (end < line.size() && line[end] == mark)
        ++end;
    if (end - at < 3 || (mark == '`' && line.sliced(end).contains('`')))
        return {};
    return {mark, end - at};
}

// The length of the block quote markers a line begins with ("> > "), which md4c takes away
// before it looks at the line's content.
qsizetype quoteMarkersLength(QByteArrayView line)
{
    qsizetype length = 0;
    for (;;) {
        qsizetype at = length;
        while (at - length < 3 && at < line.size() && line[at] == ' ')
            ++at;
        if (at == line.size() || line[at] != '>')
            return length;
        length = at + 1;
        if (length < line.size() && line[length] == ' ')
            ++length;
    }
}

QByteArray standInForCodeTabs(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + 64);
    Fence open;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype newline = text.indexOf('\n', start);
        const qsizetype next = newline < 0 ? text.size() : newline + 1;
        const QByteArrayView line = text.sliced(start, next - start);
        const qsizetype markers = quoteMarkersLength(line);
        const QByteArrayView content = line.sliced(markers);
        const Fence fence = fenceOf(content);
        if (open.mark == 0) {
            open = fence;
            out += line;
        } else if (fence.mark == open.mark && fence.length >= open.length
                   && content.trimmed().size() == fence.length) {
            open = {};
            out += line;
        } else {
            out += line.first(markers);
            out += content.toByteArray().replace('\t', kTabStandIn);
        }
        start = next;
    }
    return out;
}

// md4c reads "![[" as the start of an image, not as an embedding wiki link: it gets the "!" as a
// private-use character, which marks the link as embedding and, where no link follows (in code),
// turns back into "!".
constexpr QByteArrayView kEmbedStandIn = "\xEE\x80\x81"; // U+E001

// md4c writes '&' in attributes as "&amp;" and, in a wiki link's target, also '<', '>' and '"'.
QByteArray unescapeAttribute(QByteArrayView value)
{
    QByteArray text = value.toByteArray();
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    return text;
}

bool hasScheme(QByteArrayView address)
{
    // RFC 3986: a letter, then letters, digits, "+", "-" or ".", then ":".
    if (address.isEmpty() || !std::isalpha(static_cast<unsigned char>(address.front())))
        return false;
    for (const char c : address) {
        if (c == ':')
            return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

// The attribute value for a link's or image's address as md4c wrote it.
QByteArray rewrittenAddress(QByteArrayView written, const PathRewrite &rewrite)
{
    // Web addresses, addresses on the same server ("//host") and anchors of the page stay.
    if (written.isEmpty() || written.front() == '#' || written.startsWith("//") || hasScheme(written))
        return written.toByteArray();
    qsizetype suffix = written.size();
    for (const char mark : {'#', '?'})
        if (const qsizetype at = written.indexOf(mark); at >= 0)
            suffix = std::min(suffix, at);
    const QByteArray path = QByteArray::fromPercentEncoding(unescapeAttribute(written.first(suffix)));
    const std::optional<QByteArray> replaced = rewrite(QString::fromUtf8(path), PathKind::FromPage);
    return replaced ? *replaced + written.sliced(suffix).toByteArray() : written.toByteArray();
}

// A wiki link's target as the page wrote it, without a heading after "#".
QString wikiTarget(QByteArrayView written)
{
    QString target = QString::fromUtf8(unescapeAttribute(written));
    if (const qsizetype heading = target.indexOf(QLatin1Char('#')); heading >= 0)
        target.truncate(heading);
    return target;
}

QByteArray wikiItemAddress(const QString &target)
{
    const QString name = target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
    return win1252::toUtf8(itemLinkAddress(win1252::fromUnicode(itemNameOfMarkdownFile(name))));
}

// The extension of a wiki link's target in lower case, when it names a file other than a page.
QString fileExtension(const QString &target)
{
    const QString name = target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    const QString extension = name.mid(dot + 1).toLower();
    return extension == QLatin1String("md") ? QString() : extension;
}

bool isPicture(const QString &extension)
{
    static const QStringList kPictures{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                       QStringLiteral("gif"),  QStringLiteral("svg"), QStringLiteral("webp"),
                                       QStringLiteral("bmp"),  QStringLiteral("avif")};
    return kPictures.contains(extension);
}

// The size attributes of an embedded picture whose label is "200" or "200x100"; else none.
QByteArray pictureSize(QByteArrayView label)
{
    const qsizetype x = label.indexOf('x');
    const QByteArrayView width = x < 0 ? label : label.first(x);
    const QByteArrayView height = x < 0 ? QByteArrayView() : label.sliced(x + 1);
    const auto isNumber = [](QByteArrayView digits) {
        return !digits.isEmpty() && digits.size() <= 5
               && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!isNumber(width) || (x >= 0 && !isNumber(height)))
        return {};
    QByteArray size = " width=\"" + width.toByteArray() + '"';
    if (x >= 0)
        size += " height=\"" + height.toByteArray() + '"';
    return size;
}

// Rewrites the addresses of the tags md4c writes for links, images and wiki links; the text
// between tags is escaped by md4c, so these openings can only be tags.
QByteArray rewriteTags(const QByteArray &html, const PathRewrite &rewrite)
{
    static constexpr QByteArrayView kLink = "<a href=\"";
    static constexpr QByteArrayView kImage = "<img src=\"";
    static constexpr QByteArrayView kWikiLink = "<x-wikilink data-target=\"";
    static constexpr QByteArrayView kWikiLinkEnd = "</x-wikilink>";
    QByteArray out;
    out.reserve(html.size() + html.size() / 8);
    const QByteArrayView text(html);
    qsizetype copied = 0;
    for (qsizetype lt = text.indexOf('<'); lt >= 0; lt = text.indexOf('<', lt + 1)) {
        const QByteArrayView tag = text.sliced(lt);
        if (tag.startsWith(kLink) || tag.startsWith(kImage) || tag.startsWith(kWikiLink)) {
            const bool wiki = tag.startsWith(kWikiLink);
            const qsizetype valueStart =
                lt + (wiki ? kWikiLink.size() : tag.startsWith(kLink) ? kLink.size() : kImage.size());
            const qsizetype quote = text.indexOf('"', valueStart);
            if (quote < 0)
                break;
            const QByteArrayView value = text.sliced(valueStart, quote - valueStart);
            if (wiki) {
                const QString target = wikiTarget(value);
                const QString extension = fileExtension(target);
                const std::optional<QByteArray> file =
                    extension.isEmpty() ? std::nullopt : rewrite(target, PathKind::WikiName);
                // An embedding shows a picture; what cannot be shown in the page is linked.
                const bool embedded = lt - copied >= kEmbedStandIn.size()
                                      && text.sliced(lt - kEmbedStandIn.size()).startsWith(kEmbedStandIn);
                out += text.sliced(copied, lt - copied - (embedded ? kEmbedStandIn.size() : 0));
                const qsizetype labelStart = text.indexOf('>', quote) + 1;
                const qsizetype labelEnd = text.indexOf(kWikiLinkEnd, labelStart);
                if (file && embedded && isPicture(extension) && labelStart > 0 && labelEnd >= 0) {
                    out += "<img src=\"" + *file + "\" alt=\"" + value.toByteArray() + '"'
                           + pictureSize(text.sliced(labelStart, labelEnd - labelStart)) + '>';
                    copied = labelEnd + kWikiLinkEnd.size();
                    lt = copied - 1;
                    continue;
                }
                out += kLink;
                out += file ? *file : wikiItemAddress(target);
            } else {
                out += text.sliced(copied, valueStart - copied);
                out += rewrittenAddress(value, rewrite);
            }
            copied = quote;
            lt = quote;
        } else if (tag.startsWith(kWikiLinkEnd)) {
            out += text.sliced(copied, lt - copied);
            out += "</a>";
            copied = lt + kWikiLinkEnd.size();
        }
    }
    out += text.sliced(copied);
    return out;
}

} // namespace

qsizetype firstInvalidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07, least = 0x10000;
        } else {
            return i;
        }
        if (n - i < length)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return i;
            cp = cp << 6 | (data[i + k] & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

QByteArray markdownToHtml(QByteArrayView markdown, const PathRewrite &rewrite)
{
    QByteArrayView text = body(markdown);
    // A text that holds a stand-in itself keeps it, and md4c's spaces for its tabs or its "!"
    // before a wiki link as text.
    const bool tabStandIn = text.contains('\t') && !text.contains(kTabStandIn);
    const bool embedStandIn = text.contains("![[") && !text.contains(kEmbedStandIn);
    QByteArray withStandIns;
    if (tabStandIn)
        text = withStandIns = standInForCodeTabs(text);
    if (embedStandIn)
        text = withStandIns = text.toByteArray().replace("![[", kEmbedStandIn.toByteArray() + "[[");
    QByteArray html;
    html.reserve(text.size() + text.size() / 4);
    const auto append = [](const MD_CHAR *data, MD_SIZE size, void *target) {
        static_cast<QByteArray *>(target)->append(data, qsizetype(size));
    };
    // md4c 0.4.8 was seen by fuzzing to emit a few bytes from beyond the end of its input, as
    // what its own buffers held before decided: it gets the text with line breaks behind it, so
    // that such bytes are harmless line breaks rather than a read past the text.
    constexpr qsizetype kPadding = 64;
    QByteArray padded;
    padded.reserve(text.size() + kPadding);
    padded.append(text).append(kPadding, '\n');
    if (md_html(padded.constData(), MD_SIZE(text.size()), append, &html, kParserFlags, 0) != 0)
        throw Error(Error::Kind::IoError,
                    QStringLiteral("Für die Umwandlung des Markdown-Textes reicht der Speicher nicht."));
    if (tabStandIn)
        html.replace(kTabStandIn, "\t");
    QByteArray rewritten = rewriteTags(html, rewrite);
    if (embedStandIn)
        rewritten.replace(kEmbedStandIn, "!");
    // A code block's lines stay lines whatever the page's style sheet says of "code": the
    // program's default one keeps inline code on one line ("white-space:nowrap").
    rewritten.replace("<pre><code", "<pre><code style=\"white-space:inherit\"");
    return rewritten;
}

QString itemNameOfMarkdownFile(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".md"), Qt::CaseInsensitive) ? fileName.chopped(3)
                                                                         : fileName;
}

} // namespace lexora
