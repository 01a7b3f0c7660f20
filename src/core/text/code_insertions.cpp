/*
 * Builds the text edits for the tag and placeholder insertions, and the submenus that list
 * database records for the placeholders that take one. tagCaption and tagAction read TagTable by
 * row. placeholderAction reads PlaceholderTable by tagRow(tag), and chosenName looks up the record
 * that tagRecord(tag) numbers among those visitRecords walks. submenuEntries gives each record a
 * menuTag(row, index) and stops at MaxSubmenuRecords, while recordsBeyondSubmenu counts the
 * records left out. Every edit replaces selection start..end with one text and returns the
 * selection to set afterwards.
 */
#include "text/code_insertions.h"

#include "database/win1252.h"
#include "render/placeholders.h"
#include "text/file_size.h"

namespace lexora {

namespace {

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}

// The placeholder's record list as names, with a hint for each.
template <class Visit>
void visitRecords(const Database &db, int row, Visit visit)
{
    // Only the three submenu rows yield records. The hint is passed as a lambda, so a description
    // is converted or a size formatted only when a visitor calls it; chosenName never does.
    switch (row) {
    case PhXcss:
    case PhXhtml:
        for (const auto &t : db.templates(row == PhXcss ? CssTemplates : HtmlTemplates))
            visit(t->Name, [&t] { return win1252::toUnicode(t->Description); });
        break;
    case PhFile:
        for (const auto &f : db.IncludedFiles)
            visit(f->Name, [&f] { return FormatFileSize(f->size()); });
        break;
    default: break;
    }
}

int recordCount(const Database &db, int row)
{
    // Counts for the same three rows that visitRecords and hasSubmenu handle; any other row has no
    // records.
    switch (row) {
    case PhXcss: return int(db.CSSTemplates.size());
    case PhXhtml: return int(db.HTMLTemplates.size());
    case PhFile: return int(db.IncludedFiles.size());
    default: return 0;
    }
}

} // namespace

QString tagCaption(int row)
{
    const HtmlTag &tag = TagTable[std::size_t(row)];
    // A tag with attributes shows them as " ...", so "a" with attributes becomes "<a ...>" and "b"
    // without becomes "<b>".
    return u'<' + latin1(tag.name) + (tag.attributes ? QStringLiteral(" ...") : QString()) + u'>';
}

TextEdit tagAction(int row, Selection selection, QStringView selectedText)
{
    const HtmlTag &tag = TagTable[std::size_t(row)];
    const QString name = latin1(tag.name);
    const qsizetype start = selection.start();
    // A single tag replaces the selection, dropping the selected text. For example, selection 3..7
    // with "br" gives "<br>" at 3 and the caret at 7.
    if (tag.single) {
        const QString opening = u'<' + name + u'>';
        return {{{start, selection.end(), opening}}, Selection::caret(start + opening.size())};
    }
    const QString opening =
        u'<' + name + (tag.attributes ? u' ' + latin1(tag.attributes) : QString()) + u'>';
    // A paired tag wraps the selected text and keeps it selected. With start 10, "b" and "xy", the
    // text is "<b>xy</b>", inner is 13 and the selection is 13..15.
    const QString text = opening + selectedText.toString() + QStringLiteral("</") + name + u'>';
    const qsizetype inner = start + opening.size();
    return {{{start, selection.end(), text}}, Selection::range(inner, inner + selectedText.size())};
}

bool hasSubmenu(int row)
{
    return row == PhXcss || row == PhXhtml || row == PhFile;
}

std::optional<Text> chosenName(const Database &db, int tag)
{
    const int record = tagRecord(tag);
    // Record 0 means no record was chosen from the submenu.
    if (record == 0)
        return std::nullopt;
    std::optional<Text> name;
    int position = 0;
    visitRecords(db, tagRow(tag), [&](const Text &recordName, auto) {
        // Positions count from 1; a record number beyond the last record leaves name empty.
        if (++position == record)
            name = recordName;
    });
    return name;
}

TextEdit placeholderAction(const Database &db, int tag, Selection selection,
                           QStringView selectedText)
{
    const Placeholder &ph = PlaceholderTable[std::size_t(tagRow(tag))];
    const QString name = latin1(ph.name);
    const std::optional<Text> chosen = chosenName(db, tag);
    // Without a chosen record, record is empty, so a Block opening ends "%name%>".
    const QString record = chosen ? win1252::toUnicode(*chosen) : QString();
    const qsizetype start = selection.start();
    const qsizetype end = selection.end();
    switch (ph.form) {
    case PlaceholderForm::Plain: {
        // A plain placeholder replaces the selection: "X" gives "%X%" with the caret after it.
        const QString text = u'%' + name + u'%';
        return {{{start, end, text}}, Selection::caret(start + text.size())};
    }
    case PlaceholderForm::Argument: {
        const QString opening = u'%' + name + u'%';
        // With a record, the argument is filled and the caret goes after ">". Without one, the
        // selection becomes the argument and stays selected.
        if (chosen) {
            const QString text = opening + record + u'>';
            return {{{start, end, text}}, Selection::caret(start + text.size())};
        }
        const qsizetype inner = start + opening.size();
        return {{{start, end, opening + selectedText.toString() + u'>'}},
                Selection::range(inner, inner + selectedText.size())};
    }
    case PlaceholderForm::Block: {
        // A block wraps the selection between "%>name%record>" and "%<name%", keeping the selected
        // text selected.
        const QString opening = QStringLiteral("%>") + name + u'%' + record + u'>';
        const QString closing = QStringLiteral("%<") + name + u'%';
        const qsizetype inner = start + opening.size();
        return {{{start, end, opening + selectedText.toString() + closing}},
                Selection::range(inner, inner + selectedText.size())};
    }
    }
    // Reached only for a form value outside the three cases.
    return {};
}

std::vector<SubmenuEntry> submenuEntries(const Database &db, int row)
{
    std::vector<SubmenuEntry> entries;
    visitRecords(db, row, [&](const Text &name, auto hint) {
        // Records past MaxSubmenuRecords are skipped without computing their hint.
        if (entries.size() >= std::size_t(MaxSubmenuRecords))
            return;
        QString caption = win1252::toUnicode(name);
        // A single '&' would be taken as a menu shortcut marker, so it is doubled to show
        // literally.
        caption.replace(u'&', QStringLiteral("&&"));
        entries.push_back({caption, hint(), menuTag(row, int(entries.size()))});
    });
    return entries;
}

int recordsBeyondSubmenu(const Database &db, int row)
{
    // Clamped at 0 for rows with fewer records than the limit or none at all.
    return std::max(0, recordCount(db, row) - MaxSubmenuRecords);
}

} // namespace lexora
