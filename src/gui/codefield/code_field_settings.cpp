/*
 * Holds the two code-field fonts, their stored colours and the tab-stop distance, and pushes them
 * into every attached CodeField that still exists. Values come from a Settings record through
 * load() or from the display settings window through apply(). Both overwrite all three values,
 * restyle each living field and emit changed(). attach() records a field with its role and styles
 * it at once, and store() writes the current values back into a Settings record.
 */
#include "codefield/code_field_settings.h"

#include "codefield/code_field.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>

namespace lexora {

// A Windows colour value 0x00BBGGRR; negative values are system colours, which the palette has.
QColor CodeFieldSettings::shownColour(qint32 colour)
{
    // Every negative value maps to the palette's text colour, whichever system colour it stands
    // for.
    if (colour < 0)
        return QPalette().color(QPalette::Text);
    // Unpacks 0x00BBGGRR: for example, 0x000080FF gives red 0xFF, green 0x80 and blue 0x00.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

qint32 CodeFieldSettings::storedColour(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    // Packs the other way: red 0xFF, green 0x80 and blue 0 give 0x000080FF. The result is at most
    // 0x00FFFFFF, so a chosen colour never becomes negative, which would mean a system colour.
    return qint32(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

CodeFieldSettings::CodeFieldSettings(QObject *parent) : QObject(parent)
{
    // Until load() or apply() replaces them, fonts, colours and tab stop hold whatever a
    // default-constructed Settings gives.
    load(Settings{});
}

void CodeFieldSettings::load(const Settings &settings)
{
    m_fonts = {fontOf(settings.F2_Font), fontOf(settings.F3_Font)};
    m_colours = {settings.F2_Font.Color, settings.F3_Font.Color};
    m_tabStop = settings.TabStop;
    // A destroyed field leaves a null QPointer in the list and is skipped.
    for (auto &[field, role] : m_fields)
        if (field)
            applyTo(*field, role);
    Q_EMIT changed();
}

void CodeFieldSettings::store(Settings &settings) const
{
    settings.F2_Font = settingOf(m_fonts[ItemEditorFont], m_colours[ItemEditorFont]);
    settings.F3_Font = settingOf(m_fonts[TemplateManagerFont], m_colours[TemplateManagerFont]);
    settings.TabStop = m_tabStop;
}

void CodeFieldSettings::apply(const std::array<QFont, 2> &fonts,
                              const std::array<qint32, 2> &colours, int tabStop)
{
    m_fonts = fonts;
    m_colours = colours;
    m_tabStop = tabStop;
    for (auto &[field, role] : m_fields)
        if (field)
            applyTo(*field, role);
    Q_EMIT changed();
}

void CodeFieldSettings::attach(CodeField *field, FontRole role)
{
    // Entries of destroyed fields are dropped before adding, so the list does not grow as fields
    // come and go. field must not be null, since it is dereferenced and styled right away.
    std::erase_if(m_fields, [](const auto &entry) { return entry.first.isNull(); });
    m_fields.emplace_back(field, role);
    applyTo(*field, role);
}

void CodeFieldSettings::applyTo(CodeField &field, FontRole role) const
{
    field.setFont(m_fonts[role]);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Text, shownColour(m_colours[role]));
    field.setPalette(palette);
    field.setTabStopUnits(m_tabStop);
}

QString CodeFieldSettings::describe(const QFont &font)
{
    return QFontInfo(font).family() + QStringLiteral(", ") + QString::number(font.pointSize())
           + QStringLiteral(" Punkte");
}

QFont CodeFieldSettings::fontOf(const FontSetting &setting)
{
    QFont font = QFontDatabase::hasFamily(setting.Name)
                     ? QFont(setting.Name)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (setting.Size > 0)
        font.setPointSize(setting.Size);
    font.setBold(setting.Bold);
    font.setItalic(setting.Italic);
    font.setUnderline(setting.Underline);
    font.setStrikeOut(setting.StrikeOut);
    return font;
}

FontSetting CodeFieldSettings::settingOf(const QFont &font, qint32 colour)
{
    FontSetting setting;
    setting.Name = QFontInfo(font).family();
    setting.Size = font.pointSize();
    setting.Color = colour;
    setting.Bold = font.bold();
    setting.Italic = font.italic();
    setting.Underline = font.underline();
    setting.StrikeOut = font.strikeOut();
    return setting;
}

} // namespace lexora
