#include "exchange/cherrytree_html.h"

#include "database/win1252.h"
#include "render/item_link.h"

#include <QRegularExpression>
#include <QUrl>

namespace lexora::cherrytree {

namespace {

// Text as HTML that shows it exactly. "%" becomes a reference too, so that no text of the source
// is taken for a placeholder when the page is built.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'%': out += u"&#37;"; break;
        default: out += c;
        }
    }
    return out;
}

// Running text: escaped, its line breaks shown as "<br>" (the items are not auto-formatted, so
// that code boxes keep their line breaks as they are).
QString runningText(QStringView text)
{
    QString out = escaped(text);
    out.remove(u'\r');
    out.replace(u'\n', QStringLiteral("<br>\n"));
    return out;
}

// "#rrggbb" from CherryTree's "#rrggbb" or "#rrrrggggbbbb"; empty for anything else.
QString cssColour(const QString &colour)
{
    static const QRegularExpression form(QStringLiteral("^#([0-9a-fA-F]{6}|[0-9a-fA-F]{12})$"));
    if (!form.match(colour).hasMatch())
        return {};
    if (colour.size() == 7)
        return colour;
    return u'#' + colour.mid(1, 2) + colour.mid(5, 2) + colour.mid(9, 2);
}

// The address of a web link; empty for addresses that are no web or mail addresses (a script
// address must not come in by a link).
QString webAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty())
        return QStringLiteral("http://") + address;
    for (const char *allowed : {"http", "https", "ftp", "mailto", "news"})
        if (scheme == QLatin1StringView(allowed))
            return address;
    return {};
}

class PageWriter {
public:
    PageWriter(Node &node, const PageTargets &targets) : m_node(node), m_targets(targets) {}

    QString richText()
    {
        std::size_t next = 0;
        qint64 position = 0;
        for (const TextRun &run : m_node.runs) {
            qsizetype start = 0;
            for (qsizetype i = 0; i < run.text.size(); ++position) {
                if (next < m_node.embedded.size() && m_node.embedded[next].offset <= position) {
                    appendRun(run, QStringView(run.text).sliced(start, i - start));
                    appendEmbedded(m_node.embedded[next++]);
                    start = i;
                    continue;
                }
                // A character is what CherryTree counts: a surrogate pair is one.
                i += run.text[i].isHighSurrogate() && i + 1 < run.text.size() ? 2 : 1;
            }
            appendRun(run, QStringView(run.text).sliced(start));
        }
        while (next < m_node.embedded.size())
            appendEmbedded(m_node.embedded[next++]);
        return std::move(m_out);
    }

    QString code()
    {
        QString text;
        for (const TextRun &run : m_node.runs)
            text += run.text;
        appendPre(m_node.syntax, text);
        return std::move(m_out);
    }

private:
    void appendRun(const TextRun &run, QStringView text)
    {
        if (text.isEmpty())
            return;
        QString open, close;
        const auto wrap = [&](const QString &tag, const QString &attributes = {}) {
            open += u'<' + tag + attributes + u'>';
            close.prepend(QStringLiteral("</") + tag + u'>');
        };
        const auto &a = run.attributes;
        const QString scale = a.value(QStringLiteral("scale"));
        const bool heading = scale.size() == 2 && scale[0] == u'h' && scale[1] >= u'1' && scale[1] <= u'6';
        // A heading is a block of its own: the line break that ends it in CherryTree would add
        // an empty line after it.
        const bool endsLine = heading && text.endsWith(u'\n');
        if (endsLine)
            text.chop(1);
        if (endsLine && text.isEmpty()) {
            m_out += u'\n';
            return;
        }
        if (heading)
            wrap(scale);
        appendLink(a.value(QStringLiteral("link")), wrap);
        QString style;
        if (const QString colour = cssColour(a.value(QStringLiteral("foreground"))); !colour.isEmpty())
            style += QStringLiteral("color:") + colour + u';';
        if (const QString colour = cssColour(a.value(QStringLiteral("background"))); !colour.isEmpty())
            style += QStringLiteral("background-color:") + colour + u';';
        if (!style.isEmpty())
            wrap(QStringLiteral("span"), QStringLiteral(" style=\"") + style + u'"');
        if (a.value(QStringLiteral("weight")) == u"heavy")
            wrap(QStringLiteral("b"));
        if (a.value(QStringLiteral("style")) == u"italic")
            wrap(QStringLiteral("i"));
        if (!a.value(QStringLiteral("underline")).isEmpty())
            wrap(QStringLiteral("u"));
        if (a.value(QStringLiteral("strikethrough")) == u"true")
            wrap(QStringLiteral("s"));
        if (a.value(QStringLiteral("family")) == u"monospace")
            wrap(QStringLiteral("code"));
        if (scale == u"sup" || scale == u"sub" || scale == u"small")
            wrap(scale);
        m_out += open + runningText(text) + close;
        if (endsLine)
            m_out += u'\n';
    }

    // "webs URL" becomes a link, "node ID [anchor]" a link to that node's item; file and folder
    // links point into the other computer's file system and keep only their text.
    template <class Wrap>
    void appendLink(const QString &link, const Wrap &wrap)
    {
        const qsizetype space = link.indexOf(u' ');
        const QStringView kind = QStringView(link).left(space);
        const QString target = space < 0 ? QString() : link.mid(space + 1);
        QString href;
        if (kind == u"webs") {
            href = escaped(webAddress(target));
            if (href.isEmpty())
                m_targets.note(QStringLiteral("»%1«: Der Link »%2« ist keine Web-Adresse und wurde "
                                              "weggelassen, sein Text blieb.")
                                   .arg(m_node.name, target));
        } else if (kind == u"file" || kind == u"fold") {
            m_targets.note(QStringLiteral("»%1«: Der Link auf eine Datei oder einen Ordner wurde "
                                          "weggelassen, sein Text blieb.")
                               .arg(m_node.name));
        } else if (kind == u"node") {
            // The item's address is percent-encoded ASCII, as every item link is written.
            const QString name = m_targets.itemName(target.section(u' ', 0, 0).toLongLong());
            if (!name.isEmpty())
                href = QString::fromLatin1(itemLinkAddress(win1252::fromUnicode(name)));
        }
        if (!href.isEmpty())
            wrap(QStringLiteral("a"), QStringLiteral(" href=\"") + href + u'"');
    }

    void appendEmbedded(Embedded &embedded)
    {
        std::visit([this](auto &object) { append(object); }, embedded.object);
    }

    void append(const CodeBox &box) { appendPre(box.language, box.text); }

    void append(const Table &table)
    {
        if (table.rows.empty())
            return;
        m_out += u"<table>\n";
        // CherryTree keeps the header row last.
        appendRow(table.rows.back(), u"th");
        for (std::size_t r = 0; r + 1 < table.rows.size(); ++r)
            appendRow(table.rows[r], u"td");
        m_out += u"</table>\n";
    }

    void appendRow(const std::vector<QString> &cells, QStringView tag)
    {
        m_out += u"<tr>";
        for (const QString &cell : cells)
            m_out += QStringLiteral("<%1>%2</%1>").arg(tag, runningText(cell));
        m_out += u"</tr>\n";
    }

    void append(Picture &picture)
    {
        const QString name = m_targets.includeFile(m_node.name + QStringLiteral(".png"), std::move(picture.png));
        m_out += QStringLiteral("<img src=\"%file%") + name + QStringLiteral(">\">");
    }

    void append(AttachedFile &file)
    {
        const QString name = m_targets.includeFile(file.name, std::move(file.bytes));
        m_out += QStringLiteral("<a href=\"%file%") + name + QStringLiteral(">\">") + escaped(name)
                 + QStringLiteral("</a>");
    }

    // A page has no places within it to jump to.
    void append(const Anchor &anchor)
    {
        m_targets.note(QStringLiteral("»%1«: Der Anker »%2« wurde weggelassen.").arg(m_node.name, anchor.name));
    }

    void appendPre(const QString &language, const QString &text)
    {
        static const QRegularExpression notInClass(QStringLiteral("[^A-Za-z0-9_+-]"));
        const QString cssClass = QString(language).remove(notInClass);
        m_out += cssClass.isEmpty() ? QStringLiteral("<pre>")
                                    : QStringLiteral("<pre class=\"") + cssClass + QStringLiteral("\">");
        m_out += escaped(text) + QStringLiteral("</pre>\n");
    }

    Node &m_node;
    const PageTargets &m_targets;
    QString m_out;
};

} // namespace

QString pageHtml(Node &node, const PageTargets &targets)
{
    PageWriter writer(node, targets);
    return node.syntax == RichTextSyntax ? writer.richText() : writer.code();
}

} // namespace lexora::cherrytree
